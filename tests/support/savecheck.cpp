/*
 * Checks a saved level by reading its WAD file back and testing the BSP data against the level's
 * own geometry, and plays levels in chocolate-doom under a virtual X server. WadImage parses the
 * header and directory once. CheckLevel finds the level group by its marker, takes the ten lumps
 * by position, and checks segs, sub-sectors, nodes, REJECT and BLOCKMAP in turn. It hands the
 * decoded blockmap lists to CheckBlockLists, which recomputes the blocks each linedef touches
 * using exact integer geometry. PlayLevels writes one demo per level with WalkingDemo, runs a
 * generated shell script, and reads each engine log.
 */
#include "tests/support/savecheck.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>

namespace savecheck {

namespace {

using testutil::GetS16;
int U16(const Bytes &b, size_t off) { return testutil::Get16(b, off); }

// Looks for an executable file of that name in each PATH directory and in /usr/games. PATH
// defaults to /usr/bin:/bin when unset, and empty entries are skipped.
bool OnPath(const std::string &prog) {
  const char *path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  p += ":/usr/games";
  std::istringstream dirs(p);
  std::string d;
  while (std::getline(dirs, d, ':'))
    if (!d.empty() && access((d + "/" + prog).c_str(), X_OK) == 0) return true;
  return false;
}

// Wraps s in single quotes for sh, turning each quote inside it into '\'' (close, escaped quote,
// reopen): it's becomes 'it'\''s'.
std::string Quote(const std::string &s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// ---- The blocks a linedef touches ---------------------------------------------

struct Point {
  int64_t x, y;
};

// Whether the segment a-b meets the closed box x0..x1, y0..y1: their extents
// overlap, and the corners of the box do not all lie strictly on one side of
// the segment's line.
bool SegmentMeetsBox(Point a, Point b, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  // Rejects the pair quickly when their bounding extents do not overlap.
  if (std::max(a.x, b.x) < x0 || std::min(a.x, b.x) > x1 || std::max(a.y, b.y) < y0 ||
      std::min(a.y, b.y) > y1)
    return false;
  int above = 0, below = 0;
  for (Point c : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
    // The sign of the cross product tells which side of the line through a and b the corner lies
    // on. Zero counts as neither side, so a corner lying on the line keeps the segment in.
    const int64_t cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    above += cross > 0;
    below += cross < 0;
  }
  return above < 4 && below < 4;
}

// The block lists against the geometry: block (c, r) covers the 128 x 128
// units from (ox + 128c, oy + 128r) to 127 more in x and y, edges included.
// Every linedef that meets a block must be in its list; a listed linedef must
// come within one unit of the block (the editor finds crossings of the block
// edges in whole units); every linedef lies inside the grid.
std::vector<std::string> CheckBlockLists(int ox, int oy, size_t cols, size_t rows,
                                         const std::vector<std::set<size_t>> &listed,
                                         const Bytes &lineDefs, const Bytes &vertexes) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string &f) {
    // Only the first ten faults are kept, so one bad blockmap cannot flood the report.
    if (faults.size() < 10) faults.push_back(f);
  };
  const size_t nl = lineDefs.size() / 14, nv = vertexes.size() / 4;
  auto ends = [&](size_t l, Point *a, Point *b) {
    // A linedef's start and end vertexes are the first two 16-bit fields of its 14-byte record; a
    // vertex is 4 bytes, x then y. A vertex index past the end makes ends fail, and the first pass
    // skips that linedef.
    size_t va = U16(lineDefs, 14 * l), vb = U16(lineDefs, 14 * l + 2);
    if (va >= nv || vb >= nv) return false;
    *a = {GetS16(vertexes, 4 * va), GetS16(vertexes, 4 * va + 2)};
    *b = {GetS16(vertexes, 4 * vb), GetS16(vertexes, 4 * vb + 2)};
    return true;
  };
  auto block = [&](size_t c, size_t r) {
    return "blockmap block (" + std::to_string(c) + ", " + std::to_string(r) + ") ";
  };
  // The last unit inside the grid: with ox 0 and 3 columns, x runs from 0 to 383.
  const int64_t gridX1 = ox + 128 * int64_t(cols) - 1, gridY1 = oy + 128 * int64_t(rows) - 1;
  for (size_t l = 0; l < nl; l++) {
    Point a, b;
    if (!ends(l, &a, &b)) continue;
    if (std::min(a.x, b.x) < ox || std::max(a.x, b.x) > gridX1 || std::min(a.y, b.y) < oy ||
        std::max(a.y, b.y) > gridY1) {
      fault("linedef " + std::to_string(l) + " lies outside the blockmap");
      continue;
    }
    for (size_t r = 0; r < rows; r++) {
      const int64_t y0 = oy + 128 * int64_t(r);
      // Rows whose y range misses the linedef's y extent are skipped before any column is tested.
      if (y0 > std::max(a.y, b.y) || y0 + 127 < std::min(a.y, b.y)) continue;
      for (size_t c = 0; c < cols; c++) {
        const int64_t x0 = ox + 128 * int64_t(c);
        if (SegmentMeetsBox(a, b, x0, y0, x0 + 127, y0 + 127) && !listed[r * cols + c].count(l))
          fault(block(c, r) + "misses linedef " + std::to_string(l));
      }
    }
  }
  for (size_t r = 0; r < rows; r++)
    for (size_t c = 0; c < cols; c++)
      for (size_t l : listed[r * cols + c]) {
        Point a, b;
        const int64_t x0 = ox + 128 * int64_t(c), y0 = oy + 128 * int64_t(r);
        // Listed indexes are checked against a box grown by one unit on each side, which is the
        // one-unit leeway. A linedef passing at x0 - 1 therefore still counts as touching the
        // block.
        if (l >= nl || !ends(l, &a, &b))
          fault(block(c, r) + "lists " + std::to_string(l) + ", no linedef");
        else if (!SegmentMeetsBox(a, b, x0 - 1, y0 - 1, x0 + 128, y0 + 128))
          fault(block(c, r) + "lists linedef " + std::to_string(l) + ", which does not touch it");
      }
  return faults;
}

}  // namespace

WadImage::WadImage(const std::string &path) : data(testutil::ReadBytes(path)) {
  if (data.size() < 12) return;
  kind.assign(reinterpret_cast<const char *>(data.data()), 4);
  uint32_t count = testutil::Get32(data, 4);
  dirStart = testutil::Get32(data, 8);
  // Entries are read while the count lasts and the whole 16-byte entry fits in the file, so a
  // truncated directory gives a shorter list instead of a read past the data.
  for (uint32_t i = 0; i < count && dirStart + 16 * size_t(i) + 16 <= data.size(); i++) {
    size_t at = dirStart + 16 * size_t(i);
    // Names are eight NUL-padded bytes. strnlen trims at the first NUL, or keeps all eight when
    // there is none.
    std::string name(reinterpret_cast<const char *>(&data[at + 8]), 8);
    name.resize(strnlen(name.c_str(), 8));
    dir.push_back({testutil::Get32(data, at), testutil::Get32(data, at + 4), name});
  }
}

int WadImage::Find(const std::string &name, int from) const {
  for (size_t i = size_t(from); i < dir.size(); i++)
    if (dir[i].name == name) return int(i);
  return -1;
}

Bytes WadImage::Lump(int i) const {
  // at throws for an index outside the directory. A lump whose extent runs past the end of the
  // file comes back empty.
  const Entry &e = dir.at(size_t(i));
  if (size_t(e.start) + e.size > data.size()) return Bytes();
  return Bytes(data.begin() + e.start, data.begin() + e.start + e.size);
}

Bytes WadImage::LevelLump(const std::string &marker, const std::string &name) const {
  int m = Find(marker);
  if (m < 0) return Bytes();
  int i = Find(name, m + 1);
  // Only the ten entries after the marker belong to its group, so a name found farther on (in a
  // later level) gives an empty result.
  return i < 0 || i > m + 10 ? Bytes() : Lump(i);
}

std::vector<std::string> CheckLevel(const WadImage &wad, const std::string &marker) {
  std::vector<std::string> bad;
  auto fail = [&](const std::string &what) {
    // At most 20 faults are kept, each prefixed with the marker.
    if (bad.size() < 20) bad.push_back(marker + ": " + what);
  };
  int m = wad.Find(marker);
  // The marker needs all ten lumps after it in the directory.
  if (m < 0 || size_t(m) + 10 >= wad.dir.size()) {
    fail("level group missing");
    return bad;
  }
  for (int k = 0; k < 10; k++)
    if (wad.dir[size_t(m + 1 + k)].name != testutil::kLevelLumps[k])
      fail("lump " + std::to_string(k) + " misnamed");
  // Misnamed lumps end the check, because the code below picks lumps by position.
  if (!bad.empty()) return bad;
  // Entry m + 1 is THINGS, which is not checked; the others follow the order of kLevelLumps.
  Bytes lineDefs = wad.Lump(m + 2), sideDefs = wad.Lump(m + 3), vertexes = wad.Lump(m + 4);
  Bytes segs = wad.Lump(m + 5), ssectors = wad.Lump(m + 6), nodes = wad.Lump(m + 7);
  Bytes sectors = wad.Lump(m + 8), reject = wad.Lump(m + 9), blockmap = wad.Lump(m + 10);
  // Record sizes in bytes: linedef 14, sidedef 30, vertex 4, seg 12, sub-sector 4, node 28, sector
  // 26. A trailing partial record is ignored.
  size_t nl = lineDefs.size() / 14, nsd = sideDefs.size() / 30, nv = vertexes.size() / 4;
  size_t nseg = segs.size() / 12, nss = ssectors.size() / 4, nn = nodes.size() / 28;
  size_t nsec = sectors.size() / 26;
  auto vx = [&](size_t v) { return GetS16(vertexes, 4 * v); };
  auto vy = [&](size_t v) { return GetS16(vertexes, 4 * v + 2); };

  // Segs: on their linedefs, and chained along each side.
  std::map<std::pair<size_t, int>, std::vector<size_t>> sides;
  for (size_t s = 0; s < nseg; s++) {
    // A seg holds its start and end vertexes at bytes 0 and 2, its linedef at 6, its side (flip)
    // at 8 and its offset at 10.
    size_t a = U16(segs, 12 * s), b = U16(segs, 12 * s + 2), l = U16(segs, 12 * s + 6);
    int flip = GetS16(segs, 12 * s + 8), offset = GetS16(segs, 12 * s + 10);
    if (a >= nv || b >= nv || l >= nl || (flip != 0 && flip != 1)) {
      fail("seg " + std::to_string(s) + " out of range");
      continue;
    }
    size_t la = U16(lineDefs, 14 * l), lb = U16(lineDefs, 14 * l + 2);
    // Side 1 runs from the linedef's end vertex to its start, so the ends are swapped.
    if (flip) std::swap(la, lb);
    if (la >= nv || lb >= nv) {
      fail("linedef " + std::to_string(l) + " out of range");
      continue;
    }
    // Both ends near the side's line and inside its extent: split points are
    // truncated to whole units, so each split may move a piece's end by up to
    // a unit and a half off the line.
    double lx = vx(lb) - vx(la), ly = vy(lb) - vy(la), len = std::hypot(lx, ly);
    for (size_t p : {a, b}) {
      double px = vx(p) - vx(la), py = vy(p) - vy(la);
      // across is the distance from the side's line and along is the projection onto it. For a
      // side of zero length, across is the plain distance to its start.
      double across = len > 0 ? std::fabs(px * ly - py * lx) / len : std::hypot(px, py);
      double along = len > 0 ? (px * lx + py * ly) / len : 0;
      if (across > 4 || along < -4 || along > len + 4)
        fail("seg " + std::to_string(s) + " is off linedef " + std::to_string(l));
    }
    // The field holds the distance modulo 2^16 (segs more than 32767 units
    // from their linedef's start).
    double dist = std::hypot(vx(a) - vx(la), vy(a) - vy(la));
    // The distance and the offset are compared modulo 65536, taking the nearer way round. A seg
    // 40000 units along stores offset -25536; the difference is then 65536, which folds to 0.
    double diff = std::fmod(std::fabs(dist - offset), 65536.0);
    if (std::min(diff, 65536.0 - diff) > 4)
      fail("seg " + std::to_string(s) + " has offset " + std::to_string(offset) + " for " +
           std::to_string(dist));
    sides[{l, flip}].push_back(s);
  }
  for (size_t l = 0; l < nl; l++)
    for (int flip = 0; flip < 2; flip++) {
      // Sidedef indexes sit at byte 10 for side 0 and byte 12 for side 1; a negative index means
      // the side does not exist.
      int sd = GetS16(lineDefs, 14 * l + (flip ? 12 : 10));
      auto it = sides.find({l, flip});
      if (sd < 0) {
        if (it != sides.end()) fail("linedef " + std::to_string(l) + " has segs on a missing side");
        continue;
      }
      if (size_t(sd) >= nsd) fail("linedef " + std::to_string(l) + " has a bad sidedef");
      if (it == sides.end()) {
        fail("side " + std::to_string(flip) + " of linedef " + std::to_string(l) + " has no seg");
        continue;
      }
      size_t from = U16(lineDefs, 14 * l), to = U16(lineDefs, 14 * l + 2);
      if (flip) std::swap(from, to);
      // Follow the chain of shared vertices from the side's start to its end.
      std::vector<size_t> left = it->second;
      size_t at = from;
      // From the side's first vertex, the first remaining seg that starts where the chain stands
      // is taken, and the chain moves to that seg's end. The walk stops when no remaining seg
      // starts there.
      while (!left.empty()) {
        auto next = std::find_if(left.begin(), left.end(),
                                 [&](size_t s) { return size_t(U16(segs, 12 * s)) == at; });
        if (next == left.end()) break;
        at = U16(segs, 12 * *next + 2);
        left.erase(next);
      }
      // Every seg of the side must have been used, and the walk must have ended on the side's last
      // vertex.
      if (!left.empty() || at != to)
        fail("side " + std::to_string(flip) + " of linedef " + std::to_string(l) +
             " is not covered by a chain of segs");
    }

  // Sub-sectors cover the segs in order.
  size_t next = 0;
  for (size_t i = 0; i < nss; i++) {
    size_t count = U16(ssectors, 4 * i), first = U16(ssectors, 4 * i + 2);
    // A level without linedefs has no segs and one empty sub-sector.
    if ((count == 0 && nseg != 0) || first != next)
      fail("sub-sector " + std::to_string(i) + " misplaced");
    // Each sub-sector must start where the previous one ended. Counts 3 and 2 need firsts 0 and 3,
    // and they leave next at 5, which must equal the seg count.
    next = first + count;
  }
  if (next != nseg) fail("sub-sectors do not cover the segs");

  // Nodes: children written before their parents, each used once.
  std::vector<int> ssUsed(nss, 0), nodeUsed(nn, 0);
  for (size_t i = 0; i < nn; i++)
    for (int k = 0; k < 2; k++) {
      // A node's two children are the 16-bit words at bytes 24 and 26.
      size_t child = U16(nodes, 28 * i + 24 + 2 * size_t(k));
      if (child & 0x8000) {
        if ((child & 0x7FFF) >= nss)
          fail("node " + std::to_string(i) + " names sub-sector " + std::to_string(child & 0x7FFF));
        else
          ssUsed[child & 0x7FFF]++;
      } else if (child >= i) {
        fail("node " + std::to_string(i) + " names node " + std::to_string(child));
      } else {
        nodeUsed[child]++;
      }
    }
  // With nodes, each sub-sector must be named by exactly one node child; with no nodes, none may
  // be named.
  for (size_t i = 0; i < nss; i++)
    if (ssUsed[i] != (nn > 0 ? 1 : 0)) fail("sub-sector " + std::to_string(i) + " used " + std::to_string(ssUsed[i]) + " times");
  // The last node is the root, which no node names, so it is left out of this check.
  for (size_t i = 0; i + 1 < nn; i++)
    if (nodeUsed[i] != 1) fail("node " + std::to_string(i) + " used " + std::to_string(nodeUsed[i]) + " times");

  // One bit per ordered pair of sectors, rounded up to whole bytes: 3 sectors need 9 bits, so 2
  // bytes.
  if (reject.size() != (nsec * nsec + 7) / 8) fail("REJECT size " + std::to_string(reject.size()));
  if (blockmap.size() >= 8) {
    // The header words are origin x, origin y, columns and rows; the per-block offsets follow from
    // word 4.
    size_t cols = U16(blockmap, 4), rows = U16(blockmap, 6), words = blockmap.size() / 2;
    std::vector<std::set<size_t>> listed(cols * rows);
    // Offsets count in 16-bit words. Each list must begin with a 0 word, and the first misplaced
    // offset stops the reading of any further lists.
    for (size_t b = 0; b < cols * rows && 4 + b < words; b++) {
      size_t at = U16(blockmap, 8 + 2 * b);
      if (at >= words || U16(blockmap, 2 * at) != 0) {
        fail("blockmap list " + std::to_string(b) + " misplaced");
        break;
      }
      // A list runs until a 0xFFFF word; running off the end of the lump is reported as
      // unterminated.
      for (at++; at < words && U16(blockmap, 2 * at) != 0xFFFF; at++)
        listed[b].insert(size_t(U16(blockmap, 2 * at)));
      if (at >= words) fail("blockmap list " + std::to_string(b) + " unterminated");
    }
    for (const std::string &f : CheckBlockLists(GetS16(blockmap, 0), GetS16(blockmap, 2), cols, rows,
                                                listed, lineDefs, vertexes))
      fail(f);
  } else if (!blockmap.empty()) {
    // A non-empty BLOCKMAP too short for its four header words; an empty one is not checked.
    fail("BLOCKMAP too short");
  }
  return bad;
}

std::string EngineMissing() {
  // The tools are checked in this order, and only the first one missing is reported.
  if (!OnPath("chocolate-doom")) return "chocolate-doom is not installed";
  if (!OnPath("xvfb-run")) return "xvfb-run (package xvfb) is not installed";
  if (!testutil::FileExists(testutil::Freedoom2())) return "freedoom2.wad is not installed";
  return "";
}

Bytes WalkingDemo(int map, int tics) {
  // A 13-byte header with the map number in its fourth byte; after it, each tic adds four bytes.
  Bytes d = {109, 2, 1, uint8_t(map), 0, 0, 0, 0, 0, 1, 0, 0, 0};
  for (int t = 0; t < tics; t++) {
    // Run forward, turning now and then, and strafe a little.
    int phase = (t / 35) % 4;
    d.push_back(uint8_t(int8_t(phase == 3 ? -25 : 50)));
    d.push_back(uint8_t(int8_t(phase == 1 ? 24 : 0)));
    d.push_back(uint8_t(phase == 2 ? 4 : 0));
    d.push_back(0);
  }
  // A single byte after the last tic ends the demo.
  d.push_back(0x80);
  return d;
}

std::vector<std::string> PlayLevels(const std::vector<Play> &plays, const std::string &dir,
                                    int tics) {
  std::vector<std::string> results(plays.size());
  std::ostringstream script;
  // The script stops at once if the folder cannot be entered.
  script << "cd " << Quote(dir) << " || exit 1\n";
  for (size_t i = 0; i < plays.size(); i++) {
    std::string demo = dir + "/demo" + std::to_string(i) + ".lmp";
    Bytes d = WalkingDemo(plays[i].map, tics);
    std::ofstream(demo, std::ios::binary).write(reinterpret_cast<const char *>(d.data()),
                                               std::streamsize(d.size()));
    // Each run is a background subshell under a 60-second timeout. Its engine output, followed by
    // a "status N" line with the exit code, goes to its own log.
    std::string log = dir + "/play" + std::to_string(i) + ".txt";
    // Two at a time, in a small window (drawing it is the slow part).
    script << "(timeout 60 chocolate-doom -iwad " << Quote(testutil::Freedoom2()) << " -file "
           << Quote(plays[i].wad) << " -nosound -nogui -width 320 -height 200 -timedemo "
           << Quote(demo) << " > " << Quote(log) << " 2>&1; echo \"status $?\" >> " << Quote(log)
           << ") &\n";
    // A wait after every second run, and after the last one, keeps at most two engines running at
    // once.
    if (i % 2 == 1 || i + 1 == plays.size()) script << "wait\n";
  }
  std::string scriptPath = dir + "/play.sh";
  testutil::WriteFile(scriptPath, script.str());
  // The whole script runs inside one xvfb-run, with HOME set to dir, a dummy SDL audio driver, and
  // /usr/games added to PATH.
  std::string cmd = "env HOME=" + Quote(dir) + " SDL_AUDIODRIVER=dummy PATH=\"$PATH:/usr/games\" " +
                    "xvfb-run -a -s '-screen 0 640x480x24' sh " + Quote(scriptPath) +
                    " > " + Quote(dir + "/xvfb.txt") + " 2>&1";
  int rc = std::system(cmd.c_str());
  for (size_t i = 0; i < plays.size(); i++) {
    std::string out = testutil::ReadFile(dir + "/play" + std::to_string(i) + ".txt");
    std::string want = "timed " + std::to_string(tics) + " gametics";
    // A level counts as played only when its log holds the engine's timing line for the full demo,
    // for example "timed 700 gametics" for 700 tics. Otherwise the result carries rc, the raw
    // status from system, and the last 2000 characters of the log.
    if (out.find(want) == std::string::npos)
      results[i] = "MAP" + std::to_string(plays[i].map) + " did not play through (xvfb-run " +
                   std::to_string(rc) + "):\n" + out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  }
  return results;
}

}  // namespace savecheck
