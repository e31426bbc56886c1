// Files under DOS names: each path component is matched ignoring case when the
// exact name does not exist, and both '\' and '/' separate directories.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// fopen() with DOS name resolution. A mode with 't' or without 'b' is text
// mode: carriage returns before line feeds are dropped when reading. A
// directory is never opened.
FILE *OpenFile(const char *name, const char *mode);
int DeleteFile(const char *name);                       // 0 on success
int RenameFile(const char *from, const char *to);       // 0 on success
// Gives the file a second name (a hard link); 0 on success. Fails where the
// second name exists or the file system has no links.
int LinkFile(const char *from, const char *to);

// The path that a DOS name stands for: '\' becomes '/', and every component
// that does not exist under its exact name takes the name of an entry of its
// directory that matches it ignoring case. Components without any match are
// kept as written (so a file to be created gets the name as given).
std::string ResolveFileName(const char *name);

// The line that the user typed last, before the program upper-cased it. A
// name that equals one of its words ignoring case stands for that word, so
// that a file created from a typed name carries the name as it was typed;
// looking up existing files still ignores case.
void NoteTypedText(const char *line);

// True when the name resolves to the very file that the stream has open
// (same device and inode), whatever the spelling of the name.
bool IsSameFile(const char *name, FILE *stream);

// A range of a file: size bytes from offset from.
struct FilePiece {
  int64_t from;
  int64_t size;
};

// Copies the pieces of the source file, one after another, to the
// destination from offset to on: the pieces are written straight from the
// source mapped into memory, a large window at a time. Neither stream's
// position or buffer is used: flush the destination first and seek both
// afterwards. 0 when done, -1 when the source ended early or could not be
// read, -2 when writing failed.
int CopyFilePieces(FILE *dest, int64_t to, FILE *source, const FilePiece *pieces, size_t count);

// The same copy for a source that cannot be mapped: the source is read in
// large windows (the few bytes between neighbouring pieces read and
// dropped), each written as one block.
int CopyFilePiecesByReading(FILE *dest, int64_t to, FILE *source, const FilePiece *pieces,
                            size_t count);
