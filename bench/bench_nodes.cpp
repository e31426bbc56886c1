// Node builder speed: rebuilds the nodes of every level of a WAD file
// (freedoom2.wad by default) with the program's builder and with zdbsp, and
// prints the time of each level, the totals and their ratio.
//
//   bench_nodes [wad] [runs]
//
// The program's time covers what saving spends on the BSP data: making the
// seg list, building the tree, and releasing it again. zdbsp is run on the
// whole WAD once per run with an empty BLOCKMAP and the REJECT left alone
// (-b -E), so that it too builds little but the nodes; its time per level is
// the one it prints, which also covers reading and writing the level in
// memory. Each figure is the best of the runs; the program's builder is
// timed with all the processor's threads and with one. The last column is
// the time of the program's BLOCKMAP.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "level/levels.h"
#include "level/nodes.h"
#include "memory/memory.h"

namespace {

struct MapData {
  std::string name;
  std::vector<Vertex> vertexes;
  std::vector<LineDef> lineDefs;
  int sideDefs = 0;
};

uint32_t Get32(const std::vector<uint8_t> &b, size_t o) { return uint32_t(GetLE32(&b[o])); }
int16_t Get16(const std::vector<uint8_t> &b, size_t o) { return GetLE16(&b[o]); }

// The levels of the WAD, their unused vertices dropped as the editor does.
std::vector<MapData> ReadMaps(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> wad((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<MapData> maps;
  if (wad.size() < 12) return maps;
  uint32_t n = Get32(wad, 4), dir = Get32(wad, 8);
  auto name = [&](uint32_t i) {
    std::string s;
    for (int k = 0; k < 8 && wad[dir + 16 * i + 8 + k]; k++) s += char(wad[dir + 16 * i + 8 + k]);
    return s;
  };
  for (uint32_t i = 0; i + 10 < n; i++) {
    std::string nm = name(i);
    if (nm.size() != 5 || nm.compare(0, 3, "MAP") != 0) continue;
    std::map<std::string, std::vector<uint8_t>> lumps;
    for (uint32_t k = i + 1; k <= i + 10; k++) {
      uint32_t start = Get32(wad, dir + 16 * k), size = Get32(wad, dir + 16 * k + 4);
      lumps[name(k)].assign(wad.begin() + start, wad.begin() + start + size);
    }
    MapData m;
    m.name = nm;
    const auto &ld = lumps["LINEDEFS"], &vx = lumps["VERTEXES"];
    std::vector<int> mark(vx.size() / 4, -1);
    for (size_t o = 0; o + 14 <= ld.size(); o += 14) {
      mark[uint16_t(Get16(ld, o))] = 0;
      mark[uint16_t(Get16(ld, o + 2))] = 0;
    }
    for (size_t v = 0; v < mark.size(); v++)
      if (mark[v] == 0) {
        mark[v] = int(m.vertexes.size());
        m.vertexes.push_back(Vertex{Get16(vx, 4 * v), Get16(vx, 4 * v + 2)});
      }
    for (size_t o = 0; o + 14 <= ld.size(); o += 14) {
      LineDef l{int16_t(mark[uint16_t(Get16(ld, o))]), int16_t(mark[uint16_t(Get16(ld, o + 2))]),
                0, 0, 0, Get16(ld, o + 10), Get16(ld, o + 12)};
      m.sideDefs += (l.sideDef1 >= 0) + (l.sideDef2 >= 0);
      m.lineDefs.push_back(l);
    }
    maps.push_back(m);
  }
  return maps;
}

void FreeTree(Node *n) {
  if (!n) return;
  FreeTree(n->node1);
  FreeTree(n->node2);
  FreeMemory(n);
}

// Seconds for one build of the level's BSP data, and the seg count; the
// BLOCKMAP's seconds in blockmap.
double BuildOnce(const MapData &m, int *segs, double *blockmap) {
  NumVertexes = int16_t(m.vertexes.size());
  Vertexes = static_cast<Vertex *>(GetFarMemory(m.vertexes.size() * sizeof(Vertex)));
  std::copy(m.vertexes.begin(), m.vertexes.end(), Vertexes);
  NumLineDefs = int16_t(m.lineDefs.size());
  LineDefs = static_cast<LineDef *>(GetFarMemory(m.lineDefs.size() * sizeof(LineDef)));
  std::copy(m.lineDefs.begin(), m.lineDefs.end(), LineDefs);
  NumSideDefs = int16_t(m.sideDefs);

  auto t0 = std::chrono::steady_clock::now();
  int32_t count;
  Seg *list = MakeSegList(&count);
  Node *root = nullptr;
  int16_t child;
  CreateNodes(&root, &child, list);
  *segs = NumSegs;
  for (Seg *s = Segs; s;) {
    Seg *next = s->next;
    FreeFarMemory(s);
    s = next;
  }
  for (SSector *s = SSectors; s;) {
    SSector *next = s->next;
    FreeMemory(s);
    s = next;
  }
  FreeTree(root);
  auto t1 = std::chrono::steady_clock::now();
  MapMinX = MapMinY = 32767;
  MapMaxX = MapMaxY = -32767;
  for (const Vertex &v : m.vertexes) {
    MapMinX = std::min(MapMinX, v.x);
    MapMaxX = std::max(MapMaxX, v.x);
    MapMinY = std::min(MapMinY, v.y);
    MapMaxY = std::max(MapMaxY, v.y);
  }
  auto t2 = std::chrono::steady_clock::now();
  int32_t words;
  FreeFarMemory(MakeBlockMap(&words, nullptr));
  *blockmap = std::chrono::duration<double>(std::chrono::steady_clock::now() - t2).count();
  Segs = LastSeg = nullptr;
  SSectors = LastSSector = nullptr;
  NumSegs = NumSSectors = 0;
  FreeFarMemory(Vertexes);
  FreeFarMemory(LineDefs);
  Vertexes = nullptr;
  LineDefs = nullptr;
  NumVertexes = NumLineDefs = 0;
  return std::chrono::duration<double>(t1 - t0).count();
}

// zdbsp's time for each level, from one run over the whole WAD; empty when
// zdbsp cannot be run.
std::map<std::string, double> RunZdbsp(const std::string &wad) {
  std::map<std::string, double> times;
  char tmpl[] = "/tmp/bench_nodes.XXXXXX";
  if (!mkdtemp(tmpl)) return times;
  std::string dir = tmpl, out = dir + "/out.wad", log = dir + "/log.txt";
  std::string cmd = "zdbsp -b -E -o '" + out + "' '" + wad + "' > '" + log + "' 2>&1";
  int rc = std::system(cmd.c_str());
  if (rc == 0) {
    std::ifstream f(log);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::replace(text.begin(), text.end(), '\r', '\n');
    std::istringstream lines(text);
    std::string line, current;
    while (std::getline(lines, line)) {
      size_t a = line.find("----");
      if (a != std::string::npos) {
        size_t b = line.find("----", a + 4);
        if (b != std::string::npos) current = line.substr(a + 4, b - a - 4);
        continue;
      }
      double secs;
      if (!current.empty() && line.find("seconds.") != std::string::npos &&
          std::sscanf(line.c_str(), " %lf seconds.", &secs) == 1) {
        times[current] = secs;
        current.clear();
      }
    }
  }
  std::remove(out.c_str());
  std::remove(log.c_str());
  rmdir(dir.c_str());
  return times;
}

}  // namespace

int main(int argc, char **argv) {
  std::string wad = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom2.wad";
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::vector<MapData> maps = ReadMaps(wad);
  if (maps.empty()) {
    std::fprintf(stderr, "no levels in %s\n", wad.c_str());
    return 1;
  }
  std::map<std::string, double> ours, single, theirs, blocks;
  std::map<std::string, int> segs;
  for (int r = 0; r < runs; r++) {
    for (const MapData &m : maps) {
      int s;
      double bm;
      SetNodesThreads(0, 0);
      double t = BuildOnce(m, &s, &bm);
      segs[m.name] = s;
      if (!ours.count(m.name) || t < ours[m.name]) ours[m.name] = t;
      if (!blocks.count(m.name) || bm < blocks[m.name]) blocks[m.name] = bm;
      SetNodesThreads(1, 0);
      t = BuildOnce(m, &s, &bm);
      if (!single.count(m.name) || t < single[m.name]) single[m.name] = t;
    }
    for (auto &kv : RunZdbsp(wad))
      if (!theirs.count(kv.first) || kv.second < theirs[kv.first]) theirs[kv.first] = kv.second;
  }
  std::printf("%-6s %7s %10s %10s %10s %7s %12s\n", "level", "segs", "vek2 ms", "1 thread",
              "zdbsp ms", "ratio", "blockmap ms");
  double totalOurs = 0, totalSingle = 0, totalTheirs = 0, totalBlocks = 0;
  for (const MapData &m : maps) {
    double a = ours[m.name] * 1000, one = single[m.name] * 1000;
    double b = theirs.count(m.name) ? theirs[m.name] * 1000 : 0;
    totalOurs += a;
    totalSingle += one;
    totalTheirs += b;
    double bm = blocks[m.name] * 1000;
    totalBlocks += bm;
    if (b > 0)
      std::printf("%-6s %7d %10.2f %10.2f %10.2f %7.2f %12.2f\n", m.name.c_str(), segs[m.name], a,
                  one, b, a / b, bm);
    else
      std::printf("%-6s %7d %10.2f %10.2f %10s %7s %12.2f\n", m.name.c_str(), segs[m.name], a, one,
                  "-", "-", bm);
  }
  if (totalTheirs > 0)
    std::printf("%-6s %7s %10.2f %10.2f %10.2f %7.2f %12.2f\n", "total", "", totalOurs,
                totalSingle, totalTheirs, totalOurs / totalTheirs, totalBlocks);
  else
    std::printf("%-6s %7s %10.2f %10.2f %10s %7s %12.2f   (zdbsp not found: apt-get install zdbsp)\n",
                "total", "", totalOurs, totalSingle, "-", "-", totalBlocks);
  return 0;
}
