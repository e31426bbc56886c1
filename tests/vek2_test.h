// Helpers for the prompt and WAD tests: running the binary headless, reading
// WAD files back, and cutting the prompt's output into per-command pieces.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"

namespace vt {

using testutil::Bytes;

// The binary in dir, headless (no audio device, no delays).
inline testutil::RunResult Vek2(const std::string &dir, const std::vector<std::string> &args,
                               const std::string &input = "Q\n") {
  return testutil::RunVek2(dir, args, input, {{"VEK2_VIDEO", "headless"}});
}

struct Lump {
  std::string name;
  int32_t start = 0;
  int32_t size = 0;
  Bytes data;
};

struct Wad {
  std::string kind;
  int32_t dirStart = 0;
  std::vector<Lump> lumps;
};

// Reads a WAD file the plain way, independently of the program's reader.
inline Wad ReadWad(const std::string &path) {
  savecheck::WadImage image(path);
  Wad w;
  w.kind = image.kind;
  w.dirStart = int32_t(image.dirStart);
  for (size_t i = 0; i < image.dir.size(); i++) {
    const savecheck::WadImage::Entry &e = image.dir[i];
    w.lumps.push_back(Lump{e.name, int32_t(e.start), int32_t(e.size), image.Lump(int(i))});
  }
  return w;
}

// The output of each command: element 0 is everything before the first
// prompt, element i the output of the i-th command line.
inline std::vector<std::string> Commands(const std::string &out) {
  static const std::string prompt = "\n[? for help]> \n";
  std::vector<std::string> parts;
  size_t pos = 0;
  for (;;) {
    size_t next = out.find(prompt, pos);
    parts.push_back(out.substr(pos, next == std::string::npos ? next : next - pos));
    if (next == std::string::npos) break;
    pos = next + prompt.size();
  }
  return parts;
}

inline std::string Text(const Bytes &b) { return std::string(b.begin(), b.end()); }

inline Bytes Range(size_t n, uint8_t first = 0) {
  Bytes b;
  for (size_t i = 0; i < n; i++) b.push_back(uint8_t(first + i));
  return b;
}

// A scratch directory holding the small main WAD as "doom2.wad" (found as
// DOOM2.WAD whatever the case), with the levels given.
inline std::string DirWithMiniIwad(const std::string &tag,
                                   const std::vector<std::string> &levels = {"MAP01", "MAP02"}) {
  std::string dir = testutil::MakeTempDir(tag);
  testutil::MiniIwad(levels).Write(dir + "/doom2.wad", "IWAD");
  return dir;
}

}  // namespace vt
