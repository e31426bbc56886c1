// Files under DOS names: each path component is matched ignoring case when the
// exact name does not exist, and both '\' and '/' separate directories.
#pragma once

#include <cstdio>

// fopen() with DOS name resolution. A mode with 't' or without 'b' is text
// mode: carriage returns before line feeds are dropped when reading.
FILE *OpenFile(const char *name, const char *mode);
int DeleteFile(const char *name);                       // 0 on success
int RenameFile(const char *from, const char *to);       // 0 on success
