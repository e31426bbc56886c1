// Temporary files that no other program or run can share, and that leave
// nothing behind: a fresh file in the system's temporary directory, created
// exclusively and unlinked at once, so that it lives only while it is open.
#pragma once

#include <cstddef>
#include <cstdio>

// Creates a new, empty file whose name begins with prefix, in TMPDIR (or /tmp
// when TMPDIR is unset or empty), readable and writable by the user only,
// removes its name again and opens it for writing and reading in binary
// mode. On success returns the stream and leaves the path it had in name
// (for messages). Returns null when the path does not fit in namesize (name
// is then empty) or the file cannot be created (name then holds the pattern
// that was tried).
FILE *CreateTempFile(const char *prefix, char *name, size_t namesize);
