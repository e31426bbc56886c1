// Temporary files that no other program or run can share, and that leave
// nothing behind: a fresh file in the system's temporary directory, created
// with no name (or, where the file system cannot, created exclusively and
// unlinked at once), so that it lives only while it is open.
#pragma once

#include <cstddef>
#include <cstdio>

// Creates a new, empty file in TMPDIR (or /tmp when TMPDIR is unset or
// empty), readable and writable by the user only and without a name, and
// opens it for writing and reading in binary mode. On success returns the
// stream and leaves in name the path it is known by in messages (prefix and
// six characters of its own). Returns null when the path does not fit in
// namesize (name is then empty) or the file cannot be created (name then
// holds the pattern that was tried).
FILE *CreateTempFile(const char *prefix, char *name, size_t namesize);
