// WAD files, the master directory and the WAD utilities of the prompt.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

// One 16-byte directory entry, held in memory as in the file.
struct WadDirEntry {
  int32_t start;   // file offset of the lump's data
  int32_t size;    // size of the lump in bytes
  char name[8];    // NUL-padded; no terminator when 8 characters long
};

// ---- Fields of the file formats: little-endian whatever the host ------------
inline int16_t GetLE16(const uint8_t *b) { return int16_t(uint16_t(b[0] | b[1] << 8)); }
inline int32_t GetLE32(const uint8_t *b) {
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                 uint32_t(b[3]) << 24);
}
inline void PutLE16(uint8_t *b, int16_t v) {
  b[0] = uint8_t(uint16_t(v) & 0xFF);
  b[1] = uint8_t(uint16_t(v) >> 8);
}
inline void PutLE32(uint8_t *b, int32_t v) {
  for (int i = 0; i < 4; i++) b[i] = uint8_t(uint32_t(v) >> (8 * i));
}
// A directory entry as the 16 bytes of the file.
inline void DirEntryToBytes(const WadDirEntry &e, uint8_t b[16]) {
  PutLE32(b, e.start);
  PutLE32(b + 4, e.size);
  memcpy(b + 8, e.name, 8);
}
// A lump name field (NUL-padded, no terminator when 8 characters long) as a
// text of at most 8 characters.
inline void LumpNameText(const char name[8], char out[9]) {
  memcpy(out, name, 8);
  out[8] = '\0';
}

// One open WAD file.
struct WadFileInfo {
  WadFileInfo *next;
  char *fileName;          // the name under which the file was opened
  FILE *stream;            // read position is moved freely by every reader
  char kind[4];            // "IWAD" or "PWAD"
  int32_t dirSize;         // number of directory entries
  int32_t dirStart;        // file offset of the directory
  WadDirEntry *directory;  // the whole directory
};

// One known lump name and the file that currently supplies it.
struct MasterDirEntry {
  MasterDirEntry *next;
  WadFileInfo *wadFile;
  WadDirEntry entry;
};

extern WadFileInfo *WadFileList;   // in opening order; the main WAD first
extern MasterDirEntry *MasterDir;  // the master directory
extern int16_t tempint;            // counter of temporary file names
extern int16_t convflag;           // first-Doom conversion in progress
extern int16_t buildlev;           // a converted level waits for DoBuild

// ---- WAD files and the master directory ------------------------------------
void OpenMainWad(const char *filename);
void OpenPatchWad(const char *filename);
WadFileInfo *BasicWadOpen(const char *filename);
void BasicWadRead(WadFileInfo *wadfile, void *addr, int32_t size);
void BasicWadSeek(WadFileInfo *wadfile, int32_t offset);
// A WAD file opened for reading with a large buffer, or null; closed again
// (buffer and all) with CloseWadStream, which accepts null.
FILE *OpenWadStream(const char *filename);
void CloseWadStream(FILE *stream);
MasterDirEntry *FindMasterDir(MasterDirEntry *from, const char *name);
void CloseWadFiles();
void CloseUnusedWadFiles();
char *GetTemporary();
// Deletes the temporary WAD files that GetTemporary named in this run; done
// when the prompt ends (which also deletes "$TMP$1.WAD" to "$TMP$32.WAD") and
// by ProgError, so that none is left behind.
void DeleteTemporaryFiles();
int Exists(const char *filename);

// ---- The conversion of first-Doom levels --------------------------------------
// The patch reader hands first-Doom levels to the editor through these, which
// the editor installs at start-up (InstallDoom1Conversion).
struct ConversionHandlers {
  // Shows the slot chooser for the level markerName; the digits come in as
  // those of the previous level of the file and go out as the chosen slot.
  void (*chooseSlot)(int16_t *tens, int16_t *units, const char *markerName);
  // Converts the level merged onto the slot and saves it to a temporary file.
  void (*convertLevel)(int16_t tens, int16_t units);
  // Asks for the name of the compound patch file; name holds the proposal
  // and has room for 80 characters.
  void (*askOutputName)(char *name);
};
extern ConversionHandlers Conversion;  // all null until installed
void SetConversionHandlers(const ConversionHandlers &handlers);

// ---- WAD utilities ----------------------------------------------------------
void ListMasterDirectory(FILE *file);
void ListFileDirectory(FILE *file, WadFileInfo *wad);
void DumpDirectoryEntry(FILE *file, const char *entryname);
void SaveDirectoryEntry(FILE *file, const char *entryname);
void SaveEntryToRawFile(FILE *file, const char *entryname);
void SaveEntryFromRawFile(FILE *file, FILE *raw, const char *entryname);
void BuildNewMainWad(const char *filename, int patchonly);
void WriteBytes(FILE *file, const void *addr, int32_t size);
void CopyBytes(FILE *dest, FILE *source, int32_t size);
void DoBuild();
