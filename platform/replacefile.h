// Writing a file so that a failure never destroys what was there: the new
// contents go to a fresh file beside the target, which replaces the target
// only once it is complete. Where the file system allows it the fresh file
// has no name until then, so a program that ends or is killed on the way
// leaves nothing behind. (A file that replaces another is named for an
// instant before it is moved into place; a kill in that instant leaves the
// complete file under a hidden name, removed by the next replacement in
// that directory.)
#pragma once

#include <cstdio>
#include <string>

// The path that the DOS name target stands for, with symbolic links of its
// last component followed: the file that a write through a link replaces,
// so that the link itself stays a link.
std::string FinalFileName(const char *target);

// Creates a new, empty file in the directory of FinalFileName(target) and
// opens it for writing in binary mode. Returns the stream, or null. The file
// is unnamed where the file system has unnamed files (tempName is then
// empty); otherwise it is a hidden file whose path is left in tempName and
// which is removed should the program end before ReplaceFileWith. A target
// that exists but is no regular file (a device, a pipe) is opened itself.
FILE *CreateFileBeside(const char *target, std::string *tempName);

// Flushes the finished file (to the disk when it replaces an existing file),
// closes it, gives it the permissions
// that the target has (or a new file would get) and puts it in the target's
// place in one step. Returns 0 on success; on failure the new file is
// removed and the target is left as it was.
int ReplaceFileWith(FILE *file, const std::string &tempName, const char *target);

// Makes backup a second name of the file at path (a hard link), replacing an
// older backup; where the file system has no links, backup becomes a copy,
// written beside it and moved into place. Returns 0 on success, else -1 with
// errno set; *deleteFailed tells that an older backup could not be removed.
int BackupFile(const std::string &path, const std::string &backup, bool *deleteFailed);
