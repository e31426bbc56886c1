// What the fuzz targets share: a private scratch directory, the input written
// to a file there, and the run of one input under a ProgError hook, after
// which every global the program keeps between commands is back at rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fuzz {

// Once per process: quiet settings, the hook, one builder thread, standard
// output to /dev/null (set VEK2_FUZZ_VERBOSE=1 to keep it) and the scratch
// directory.
void Init();

// The scratch directory of this process (no trailing slash).
const std::string &Dir();

// Writes the bytes to the file name in the scratch directory; returns its path.
std::string WriteInput(const char *name, const uint8_t *data, size_t size);

// Runs the body. A fatal error (ProgError) is an ordinary end: the body stops
// there, and either way the level, the texture lists, the WAD files and the
// master directory are released, the BSP lists emptied, and every block of
// the program's heap that the body left behind is given back. Returns false
// when the body ended through ProgError.
bool Run(const std::function<void()> &body);

// The message of the last fatal error.
const std::string &LastError();

// Splits the input at the first occurrence of the separator: the part before
// goes to first, the rest to second (all of it to first when there is none).
void Split(const uint8_t *data, size_t size, const std::string &separator, std::string *first,
           std::string *second);

}  // namespace fuzz
