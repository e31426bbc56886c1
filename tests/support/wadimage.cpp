/*
 * Reads a WAD through savecheck::WadImage, keeping its bytes and a name-to-(start, size) directory
 * that Lump copies from and PaletteRgb indexes into; SnapImage decodes a PNG into packed RGB bytes
 * that At reads per pixel.
 */
#include "tests/support/wadimage.h"

#include <png.h>

#include <cstring>

#include "tests/support/savecheck.h"

namespace testutil {

WadLumps::WadLumps(const std::string &path) {
  savecheck::WadImage image(path);
  for (const savecheck::WadImage::Entry &e : image.dir)
    dir.emplace(e.name, std::make_pair(size_t(e.start), size_t(e.size)));
  data = std::move(image.data);
}

Bytes WadLumps::Lump(const std::string &name) const {
  auto it = dir.find(name);
  // A lump whose extent runs past the data comes back empty, like a missing one.
  if (it == dir.end() || it->second.first + it->second.second > data.size()) return {};
  auto first = data.begin() + long(it->second.first);
  return Bytes(first, first + long(it->second.second));
}

uint32_t WadLumps::PaletteRgb(int index) const {
  size_t p = dir.at("PLAYPAL").first + 3 * size_t(index);
  uint32_t c = 0;
  // Each byte drops to 6 bits and is rescaled to 0..255, e.g. 0x80 → 32 → 32*255/63 = 129.
  for (size_t k = 0; k < 3; k++) c = c << 8 | uint32_t((data[p + k] >> 2) * 255 / 63);
  return c;
}

bool SnapImage::Load(const std::string &path) {
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(img));
  // A row stride of 0 means packed rows of 3*width bytes, which At relies on.
  if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return false;
  w = int(img.width), h = int(img.height);
  return true;
}

uint32_t SnapImage::At(int x, int y) const {
  // Outside the image, 0xFFFFFFFF is returned, which no 0xRRGGBB value can equal.
  if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFF;
  size_t p = (size_t(y) * size_t(w) + size_t(x)) * 3;
  return uint32_t(rgb[p]) << 16 | uint32_t(rgb[p + 1]) << 8 | rgb[p + 2];
}

}  // namespace testutil
