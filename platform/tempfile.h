// Temporary files that no other program or run can share: a fresh name in the
// system's temporary directory, created exclusively.
#pragma once

#include <cstddef>
#include <cstdio>

// Creates a new, empty file whose name begins with prefix, in TMPDIR (or /tmp
// when TMPDIR is unset or empty), readable and writable by the user only, and
// opens it for writing in binary mode. On success returns the stream and
// leaves the full path in name. Returns null when the path does not fit in
// namesize (name is then empty) or the file cannot be created (name then
// holds the pattern that was tried).
FILE *CreateTempFile(const char *prefix, char *name, size_t namesize);
