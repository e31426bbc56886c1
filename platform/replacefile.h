// Writing a file so that a failure never destroys what was there: the new
// contents go to a fresh file beside the target, which replaces the target
// only once it is complete.
#pragma once

#include <cstdio>
#include <string>

// Creates a new, empty file in the directory that the DOS name target
// resolves to, exclusively, and opens it for writing in binary mode. Returns
// the stream and leaves the new file's path in tempName, or null.
FILE *CreateFileBeside(const char *target, std::string *tempName);

// Flushes the finished file to the disk, closes it, gives it the permissions
// that the target has (or a new file would get) and moves it over the target
// in one step. Returns 0 on success; on failure the file is closed and the
// target is left as it was.
int ReplaceFileWith(FILE *file, const std::string &tempName, const char *target);
