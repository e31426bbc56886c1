// Texture and sprite viewer: flats, pictures (patches and sprites) and wall
// textures composed of patches, drawn from the WAD data on every call, and
// the name choosers that show them as a live preview.
//
// Everything here is read from lumps whose contents nobody vouches for, so
// every offset and count taken from a lump is checked against the lump's size
// before it is used: a malformed graphic draws what is sound in it and skips
// the rest.
#include "editor/textures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "memory/memory.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

// A picture column is parsed within this many bytes from its start.
constexpr int32_t kColumnLimit = 512;
// The picture reader keeps this much column data in memory, read at once.
constexpr int32_t kWindowSize = 61440;
// Columns starting this far into the window still have kColumnLimit bytes.
constexpr int32_t kWindowColumns = kWindowSize - kColumnLimit;

constexpr int32_t kFlatSize = 64 * 64;
constexpr int32_t kTextureRecordSize = 22;  // header of a texture record
constexpr int32_t kTexturePatchSize = 10;

// The size of a lump as the directory gives it (never negative).
int32_t LumpSize(const MasterDirEntry *dir) { return std::max<int32_t>(dir->entry.size, 0); }

// Reads size bytes at offset within the lump; the caller keeps the range
// within the lump.
void ReadLump(const MasterDirEntry *dir, int32_t offset, void *addr, int32_t size) {
  int64_t position = int64_t(dir->entry.start) + offset;
  if (position < 0 || position > INT32_MAX)
    ProgError("error reading from \"%s\"", dir->wadFile->fileName);
  BasicWadSeek(dir->wadFile, int32_t(position));
  BasicWadRead(dir->wadFile, addr, size);
}

// Dark grey X across a rectangle: the graphic is not in the WAD files.
void DrawMissingGraphic(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  SetColor(DARKGRAY);
  DrawScreenLine(x0, y0, x1, y1);
  DrawScreenLine(x0, y1, x1, y0);
}

// Draws one picture column from avail bytes at col: pixel r of a post with
// top row t goes to (x, y0 + t + r) when that row is not below y1. Parsing
// stops at the end marker or where a read would pass the bytes available.
void DrawPictureColumn(const uint8_t *col, int32_t avail, int32_t x, int32_t y0, int32_t y1) {
  int mode = ScreenGetWriteMode();
  int32_t pos = 0;
  while (pos + 3 <= avail) {
    int32_t top = col[pos];
    if (top == 255) break;
    int32_t length = col[pos + 1];
    const uint8_t *pixels = col + pos + 3;
    int32_t n = std::min(length, avail - (pos + 3));
    int32_t y = y0 + top;
    int32_t visible = std::min(n, y1 - y + 1);
    // The run of pixels goes to the screen as a one-column block.
    if (visible > 0) ScreenPutBlock(x, y, 1, visible, pixels, mode);
    if (n < length) break;
    pos += 3 + length + 1;
  }
}

// Compares a name given by the caller with an 8-byte name field, ignoring
// case; at most 8 characters count.
bool SameNameIgnoringCase(const char *name, const uint8_t *field) {
  for (int i = 0; i < 8; i++) {
    unsigned char a = static_cast<unsigned char>(name[i]);
    unsigned char b = field[i];
    if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
    if (a != b) return false;
    if (a == 0) return true;
  }
  return true;
}

// Reads a lump through a buffer holding one stretch of it at a time, so that
// many small reads close to each other cost one read of the file.
class LumpReader {
 public:
  explicit LumpReader(const MasterDirEntry *dir) : dir_(dir), size_(LumpSize(dir)) {}
  ~LumpReader() {
    if (buffer_) FreeFarMemory(buffer_);
  }
  LumpReader(const LumpReader &) = delete;
  LumpReader &operator=(const LumpReader &) = delete;

  int32_t Size() const { return size_; }
  // Copies n bytes (at most kChunk) at offset; the range lies within the lump.
  void Read(int32_t offset, void *out, int32_t n) {
    if (offset < start_ || offset + n > start_ + length_) {
      if (!buffer_) buffer_ = static_cast<uint8_t *>(GetFarMemory(kChunk));
      start_ = offset;
      length_ = std::min(kChunk, size_ - offset);
      ReadLump(dir_, start_, buffer_, length_);
    }
    memcpy(out, buffer_ + (offset - start_), size_t(n));
  }

  static constexpr int32_t kChunk = 16384;

 private:
  const MasterDirEntry *dir_;
  int32_t size_;
  uint8_t *buffer_ = nullptr;
  int32_t start_ = 0, length_ = 0;
};

// A texture record found in a TEXTURE lump.
struct TextureRecord {
  const MasterDirEntry *lump;
  int32_t offset;       // of the record within the lump
  int16_t width, height;
  int32_t patches;      // patch entries that lie within the lump
};

// Looks a texture name up, ignoring case, in the TEXTURE lump lumpname.
// Records whose header does not lie within the lump are passed over.
bool FindTextureRecord(const char *lumpname, const char *name, TextureRecord *rec) {
  const MasterDirEntry *dir = FindMasterDir(MasterDir, lumpname);
  if (!dir) return false;
  LumpReader offsets(dir), records(dir);
  int32_t size = offsets.Size();
  if (size < 4) return false;
  uint8_t buf[4];
  offsets.Read(0, buf, 4);
  int32_t count = std::clamp(GetLE32(buf), 0, (size - 4) / 4);
  for (int32_t k = 0; k < count; k++) {
    offsets.Read(4 + 4 * k, buf, 4);
    int32_t offset = GetLE32(buf);
    if (offset < 0 || offset > size - kTextureRecordSize) continue;
    uint8_t header[kTextureRecordSize];
    records.Read(offset, header, kTextureRecordSize);
    if (!SameNameIgnoringCase(name, header)) continue;
    rec->lump = dir;
    rec->offset = offset;
    rec->width = GetLE16(header + 12);
    rec->height = GetLE16(header + 14);
    int32_t patches = std::max<int32_t>(GetLE16(header + 20), 0);
    int32_t room = (size - offset - kTextureRecordSize) / kTexturePatchSize;
    rec->patches = std::min(patches, room);
    return true;
  }
  return false;
}

// The upper-cased name of patch number k of PNAMES; false when there is no
// such patch.
bool GetPatchName(const MasterDirEntry *pnames, int32_t k, char name[9]) {
  if (!pnames || k < 0) return false;
  int32_t size = LumpSize(pnames);
  if (size < 4) return false;
  uint8_t buf[4];
  ReadLump(pnames, 0, buf, 4);
  int32_t count = GetLE32(buf);
  if (k >= count || k > (size - 4) / 8 - 1) return false;
  ReadLump(pnames, 4 + 8 * k, name, 8);
  name[8] = '\0';
  for (int i = 0; i < 8; i++)
    if (name[i] >= 'a' && name[i] <= 'z') name[i] = char(name[i] - 'a' + 'A');
  return true;
}

// The part of the three choosers around the name list: previews are drawn
// in a 256-colour mode, entered when the editor runs in 16 colours; the
// low-resolution modes place the chooser themselves.
void RunChooser(int16_t x0, int16_t y0, int16_t lowresx, int16_t lowresy, const char *prompt,
                int16_t listsize, char **list, int16_t lines, char *name, int16_t width,
                int16_t height,
                void (*preview)(int16_t, int16_t, int16_t, int16_t, const char *)) {
  if (UseMouse) HideMousePointer();
  SwitchToVGA256();
  if (GfxMode > -2) {
    x0 = lowresx;
    y0 = lowresy;
  }
  InputNameFromListWithFunc(x0, y0, prompt, listsize, list, lines, name, width, height, preview);
  SwitchToVGA16();
  if (UseMouse) ShowMousePointer();
}

}  // namespace

void DisplayFloorTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *texname) {
  const MasterDirEntry *dir = FindMasterDir(MasterDir, texname);
  if (!dir) {
    DrawMissingGraphic(x0, y0, x1, y1);
    return;
  }
  uint8_t *pixels = static_cast<uint8_t *>(GetFarMemory(kFlatSize));
  int32_t size = std::min(LumpSize(dir), kFlatSize);
  memset(pixels + size, 0, size_t(kFlatSize - size));
  ReadLump(dir, 0, pixels, size);
  ScreenPutBlock(x0, y0, 64, 64, pixels, SCR_COPY);
  FreeFarMemory(pixels);
}

void DisplayPic(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *picname) {
  if (KeyWaiting()) return;
  const MasterDirEntry *dir = FindMasterDir(MasterDir, picname);
  if (!dir) {
    DrawMissingGraphic(x0, y0, x1, y1);
    return;
  }
  int32_t size = LumpSize(dir);
  if (size < 8) return;
  uint8_t header[8];
  ReadLump(dir, 0, header, 8);
  int32_t width = GetLE16(header);
  // Only the columns of the offset table that lie within the lump exist, and
  // only those up to x1 can show.
  width = std::min(width, (size - 8) / 4);
  int32_t columns = std::min(width, int32_t(x1) - int32_t(x0) + 1);
  if (columns <= 0) return;

  uint8_t *offsets = static_cast<uint8_t *>(GetFarMemory(size_t(columns) * 4));
  ReadLump(dir, 8, offsets, columns * 4);

  // One read brings in the column data from the first column on.
  int32_t first = GetLE32(offsets);
  int32_t windowSize = 0;
  uint8_t *window = nullptr;
  if (first >= 0 && first < size) {
    windowSize = std::min(kWindowSize, size - first);
    window = static_cast<uint8_t *>(GetFarMemory(size_t(windowSize)));
    ReadLump(dir, first, window, windowSize);
  }
  uint8_t single[kColumnLimit];
  for (int32_t i = 0; i < columns; i++) {
    int32_t offset = GetLE32(offsets + 4 * i);
    if (offset < 0 || offset >= size) continue;  // not within the lump
    const uint8_t *col;
    int32_t avail;
    if (window && offset >= first && offset - first < kWindowColumns) {
      col = window + (offset - first);
      avail = std::min(kColumnLimit, windowSize - (offset - first));
    } else {
      avail = std::min(kColumnLimit, size - offset);
      ReadLump(dir, offset, single, avail);
      col = single;
    }
    DrawPictureColumn(col, avail, x0 + i, y0, y1);
  }
  if (window) FreeFarMemory(window);
  FreeFarMemory(offsets);
}

void DisplayWallTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *texname) {
  if (KeyWaiting()) return;
  TextureRecord rec;
  bool found = FindTextureRecord("TEXTURE1", texname, &rec);
  // The size is written under the chooser's name field.
  SetColor(LIGHTGRAY);
  DrawScreenBox(x0 - 171, y0 + 40, x0 - 110, y0 + 50);
  if (!found) return;
  SetColor(BLACK);
  DrawScreenText(x0 - 171, y0 + 40, "%dx%d", rec.width, rec.height);
  if (KeyWaiting()) return;

  // The texture covers width x height pixels from (x0, y0); the patches are
  // drawn relative to that corner, clipped to it.
  if (x1 - x0 + 1 > rec.width) x1 = int16_t(x0 + rec.width - 1);
  if (y1 - y0 + 1 > rec.height) y1 = int16_t(y0 + rec.height - 1);
  if (x1 >= x0 && y1 >= y0) {
    const MasterDirEntry *pnames = FindMasterDir(MasterDir, "PNAMES");
    ScreenSetViewport(x0, y0, x1, y1, true);
    for (int32_t p = 0; p < rec.patches; p++) {
      uint8_t patch[6];
      ReadLump(rec.lump, rec.offset + kTextureRecordSize + p * kTexturePatchSize, patch, 6);
      char name[9];
      if (!GetPatchName(pnames, GetLE16(patch + 4), name)) continue;
      DisplayPic(GetLE16(patch), GetLE16(patch + 2), int16_t(x1 - x0),
                 int16_t(y1 - y0), name);
    }
    ScreenSetViewport(0, 0, ScrMaxX, ScrMaxY, true);
  }
}

void GetWallTextureSize(int16_t *xsize, int16_t *ysize, const char *texname) {
  TextureRecord rec;
  if (FindTextureRecord("TEXTURE1", texname, &rec) ||
      FindTextureRecord("TEXTURE2", texname, &rec)) {
    *xsize = rec.width;
    *ysize = rec.height;
  } else {
    *xsize = -1;
    *ysize = -1;
  }
}

void ChooseFloorTexture(int16_t x0, int16_t y0, const char *prompt, int16_t listsize, char **list,
                        char *name) {
  RunChooser(x0, y0, -1, -1, prompt, listsize, list, 5, name, 64, 64, DisplayFloorTexture);
}

void ChooseWallTexture(int16_t x0, int16_t y0, const char *prompt, int16_t listsize, char **list,
                       char *name) {
  RunChooser(x0, y0, 0, -1, prompt, listsize, list, 11, name, 256, 128, DisplayWallTexture);
}

int SortSprites(const void *a, const void *b) {
  return strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

void ChooseSprite(int16_t x0, int16_t y0, const char *prompt, const char *sname) {
  // The sprites are the entries between the two markers.
  MasterDirEntry *start = FindMasterDir(MasterDir, "S_START");
  MasterDirEntry *end = start ? FindMasterDir(start->next, "S_END") : nullptr;
  if (!end) return;
  int32_t count = 0;
  for (MasterDirEntry *e = start->next; e != end && count < INT16_MAX; e = e->next) count++;
  if (count == 0) return;

  char **list = static_cast<char **>(GetMemory(size_t(count) * sizeof(char *)));
  MasterDirEntry *e = start->next;
  for (int32_t i = 0; i < count; i++, e = e->next) {
    list[i] = static_cast<char *>(GetMemory(9));
    LumpNameText(e->entry.name, list[i]);
  }
  qsort(list, size_t(count), sizeof(char *), SortSprites);

  char name[9];
  memset(name, 0, sizeof name);
  strncpy(name, sname ? sname : list[0], 8);
  RunChooser(x0, y0, 0, -1, prompt, int16_t(count), list, 11, name, 256, 128, DisplayPic);

  for (int32_t i = 0; i < count; i++) FreeMemory(list[i]);
  FreeMemory(list);
}
