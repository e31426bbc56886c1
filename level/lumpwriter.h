// Writing a saved level's patch WAD: the lumps back to back from offset 12,
// each recorded for the directory that ends the file; and what the user
// sees meanwhile: the progress panels and the warnings about limits of the
// file formats.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "wad/wads.h"

class LumpWriter {
 public:
  explicit LumpWriter(FILE *file) : file_(file) {}
  FILE *File() const { return file_; }
  // Writes a whole lump.
  void Write(const char *name, const void *data, int32_t size);
  // Copies size bytes from offset start of stream as the lump name.
  void Copy(const char *name, FILE *stream, int32_t start, int32_t size);
  // Copies a master entry's lump from the file that supplies it.
  void Copy(const char *name, const MasterDirEntry *e);
  // A lump written piece by piece between Begin and End.
  void Begin(const char *name);
  void End(int32_t size);
  // Writes the directory and points the header at it.
  void Finish();

 private:
  FILE *file_;
  int32_t offset_ = 12;
  std::vector<WadDirEntry> dir_;
};

// The progress panels of a rebuild: a raised box at top with the title, and
// a meter in it.
void ShowSavePanel(int16_t top, const char *title);
void ShowSaveMeter(int16_t top, float value);
// Tells the user about a part of the level that the file cannot hold.
void WarnWhileSaving(const char *line1, const char *line2);

// REJECT, all zero (every sector can see every other), and the BLOCKMAP of
// the level as it is in memory; with the progress panels when shown is set.
void WriteReject(LumpWriter &out, bool shown);
void WriteBlockMap(LumpWriter &out, bool shown);
