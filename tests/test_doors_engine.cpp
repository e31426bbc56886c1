// A door, a lift and a room made in the real binary from a plain corridor of
// rooms, saved with F2 and read back; then played in chocolate-doom by a demo
// that can only reach the exit switch through the opened door and up the
// lowered lift.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"

using namespace testutil;

namespace {

// Five sectors in a row along y = 0 to 128, each bounded north and south by
// one-sided walls: 0 A (x 0-256, the start), 1 D (256-272, to become the
// door), 2 B (272-528), 3 L (528-592, to become the lift), 4 C (592-848,
// floor 64, with the exit switch on its east wall). The dividers between
// them put D on the second side of the line at x = 256 and on the first of
// the one at x = 272, and L on the first side of the line at x = 528 and on
// the second of the one at x = 592, so that both operations turn a line.
const int kX[6] = {0, 256, 272, 528, 592, 848};

Bytes Corridor(Bytes *things) {
  Bytes lines, sides, vertexes, sectors;
  for (int x : kX) {
    Put16(vertexes, x);
    Put16(vertexes, 0);
    Put16(vertexes, x);
    Put16(vertexes, 128);
  }
  auto south = [](int i) { return 2 * i; };
  auto north = [](int i) { return 2 * i + 1; };
  int nsides = 0;
  auto side = [&](int sector, const char *upper, const char *normal) {
    Put16(sides, 0);
    Put16(sides, 0);
    PutName(sides, upper);
    PutName(sides, "-");
    PutName(sides, normal);
    Put16(sides, sector);
    return nsides++;
  };
  auto line = [&](int v1, int v2, int flags, int type, int s1, int s2) {
    for (int v : {v1, v2, flags, type, 0, s1, s2}) Put16(lines, v);
  };
  const char *wall[5] = {"STARTAN3", "-", "STARTAN3", "-", "STARTAN3"};
  for (int s = 0; s < 5; s++) {
    line(south(s + 1), south(s), 1, 0, side(s, "-", wall[s]), -1);
    line(north(s), north(s + 1), 1, 0, side(s, "-", wall[s]), -1);
  }
  line(south(0), north(0), 1, 0, side(0, "-", "STARTAN3"), -1);
  line(north(5), south(5), 1, 11, side(4, "-", "SW1STARG"), -1);  // exit switch
  {
    const int a = side(0, "-", "-"), b = side(1, "-", "-");
    line(north(1), south(1), 4, 0, a, b);  // A | D, running south
  }
  {
    const int a = side(1, "-", "-"), b = side(2, "-", "-");
    line(north(2), south(2), 4, 0, a, b);  // D | B
  }
  {
    const int a = side(3, "-", "-"), b = side(2, "-", "-");
    line(south(3), north(3), 4, 0, a, b);  // L | B, running north
  }
  {
    const int a = side(4, "STARTAN3", "-"), b = side(3, "-", "-");
    line(south(4), north(4), 4, 0, a, b);  // C | L
  }
  for (int s = 0; s < 5; s++) {
    Put16(sectors, s == 4 ? 64 : 0);
    Put16(sectors, s == 4 ? 192 : 128);
    PutName(sectors, "FLOOR4_8");
    PutName(sectors, "CEIL3_5");
    for (int v : {192, 0, 0}) Put16(sectors, v);
  }
  // Player 1 facing east, the other starts beside it.
  const int starts[8][3] = {{1, 64, 64},  {2, 64, 32},   {3, 64, 96},   {4, 128, 64},
                            {11, 160, 32}, {11, 160, 96}, {11, 200, 32}, {11, 200, 96}};
  for (auto &t : starts)
    for (int v : {t[1], t[2], 0, t[0], 7}) Put16(*things, v);

  WadBuilder w;
  w.Add("MAP01").Add("THINGS", *things).Add("LINEDEFS", lines).Add("SIDEDEFS", sides);
  w.Add("VERTEXES", vertexes).Add("SEGS").Add("SSECTORS").Add("NODES");
  w.Add("SECTORS", sectors).Add("REJECT").Add("BLOCKMAP");
  return w.Build("PWAD");
}

struct LineRec {
  int v1, v2, flags, type, tag, s1, s2;
};
LineRec LineAt(const Bytes &lines, int i) {
  const size_t o = 14 * size_t(i);
  return {GetS16(lines, o),     GetS16(lines, o + 2),  GetS16(lines, o + 4), GetS16(lines, o + 6),
          GetS16(lines, o + 8), GetS16(lines, o + 10), GetS16(lines, o + 12)};
}
std::string Texture(const Bytes &sides, int sd, int which) {  // 0 upper, 1 lower, 2 normal
  const size_t o = 30 * size_t(sd) + 4 + 8 * size_t(which);
  std::string name(sides.begin() + long(o), sides.begin() + long(o) + 8);
  return name.substr(0, name.find('\0'));
}

// Runs forward and presses use once at each of the given tics.
Bytes DoorAndLiftDemo(int tics, const std::vector<int> &use) {
  Bytes d = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  for (int t = 0; t < tics; t++) {
    bool pressed = false;
    for (int u : use) pressed |= u == t;
    d.push_back(50);
    d.push_back(0);
    d.push_back(0);
    d.push_back(pressed ? 2 : 0);
  }
  d.push_back(0x80);
  return d;
}

TEST(DoorsEngine, DoorAndLiftMadeInTheEditorOpenAndMove) {
  const std::string dir = MakeTempDir("doorsengine");
  Bytes things;
  const Bytes level = Corridor(&things);
  WriteFile(dir + "/CORRIDOR.WAD", std::string(level.begin(), level.end()));

  // The door from sector 1 and the lift from sector 3, each picked by
  // jumping to it; then a 256 x 128 room with F9 200 units north of the
  // lift; saved with the nodes rebuilt.
  std::string keys = "nomouse\nkey 1\nkey S\n";
  keys += "key J\ntype 1\nkey Enter\nidle 2\nkey F8\nkey 3\n";
  keys += "key J\ntype 3\nkey Enter\nidle 2\nkey F8\nkey 4\n";
  for (int i = 0; i < 10; i++) keys += "key Up\n";
  keys += "idle 2\nkey F9\nkey 1\nkey Enter\nkey Enter\n";
  keys += "key F2\nkey Enter\nkey y\nkey Q\n";
  WriteFile(dir + "/script.txt", keys);
  const Bytes main = ReadBytes(Freedoom2());
  if (main.empty()) GTEST_SKIP() << "freedoom2.wad is not installed";
  RunResult r = RunVek2(dir, {"+reminder1", "-w", Freedoom2(), "-pw", "CORRIDOR.WAD"}, "E 1\nQ\n",
                        {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir + "/script.txt"}});
  ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0) << r.err;

  // The level is saved back into the file it came from.
  savecheck::WadImage saved(dir + "/CORRIDOR.WAD");
  for (const std::string &fault : savecheck::CheckLevel(saved, "MAP01")) ADD_FAILURE() << fault;
  const Bytes lines = saved.LevelLump("MAP01", "LINEDEFS");
  const Bytes sides = saved.LevelLump("MAP01", "SIDEDEFS");
  const Bytes sectors = saved.LevelLump("MAP01", "SECTORS");
  ASSERT_EQ(lines.size(), 14u * (16 + 4));
  ASSERT_EQ(sectors.size(), 26u * 6);
  auto sectorOf = [&](int sd) { return GetS16(sides, 30 * size_t(sd) + 28); };
  // The door: both dividers type 1 with the door behind their second side.
  for (int l : {12, 13}) {
    const LineRec d = LineAt(lines, l);
    EXPECT_EQ(d.type, 1) << l;
    EXPECT_EQ(d.flags, 4) << l;
    EXPECT_EQ(sectorOf(d.s2), 1) << l;
    EXPECT_EQ(Texture(sides, d.s1, 0), "BIGDOOR2") << l;
  }
  EXPECT_EQ(Texture(sides, LineAt(lines, 2).s1, 2), "DOORTRAK");
  EXPECT_EQ(LineAt(lines, 2).flags, 17);
  EXPECT_EQ(GetS16(sectors, 26 + 2), 0);  // closed
  // The lift: tag 1, floor 64; switched from B, walked over towards C.
  const LineRec fromB = LineAt(lines, 14), toC = LineAt(lines, 15);
  EXPECT_EQ(fromB.type, 62);
  EXPECT_EQ(sectorOf(fromB.s1), 2);
  EXPECT_EQ(Texture(sides, fromB.s1, 1), "SHAWN2");
  EXPECT_EQ(toC.type, 88);
  EXPECT_EQ(sectorOf(toC.s1), 3);
  EXPECT_EQ(fromB.tag, 1);
  EXPECT_EQ(toC.tag, 1);
  EXPECT_EQ(GetS16(sectors, 3 * 26), 64);
  EXPECT_EQ(GetS16(sectors, 3 * 26 + 24), 1);
  // The new room: four lines, clockwise around a sector of its own.
  for (int l = 16; l < 20; l++) EXPECT_EQ(sectorOf(LineAt(lines, l).s1), 5) << l;

#ifndef NDEBUG
  GTEST_SKIP() << "played in the optimised build only";
#endif
  const std::string missing = savecheck::EngineMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  // The player runs east; use at tic 20 opens the door (the player stands at
  // it), use at 100 lowers the lift; the lift brings the player up to C,
  // whose east wall is used from tic 300 on. Only an exit reaches the
  // intermission that -statdump records, and leaving out either of the first
  // two presses must keep the player from it.
  struct Run {
    const char *name;
    bool door, lift, exits;
  } runs[] = {{"both", true, true, true}, {"nodoor", false, true, false},
              {"nolift", true, false, false}};
  for (const Run &run : runs) {
    std::vector<int> use;
    if (run.door) use.push_back(20);
    if (run.lift) use.push_back(100);
    for (int t = 300; t < 420; t += 10) use.push_back(t);
    const Bytes demo = DoorAndLiftDemo(450, use);
    const std::string name = run.name;
    WriteFile(dir + "/" + name + ".lmp", std::string(demo.begin(), demo.end()));
    const std::string cmd =
        "cd '" + dir + "' && env HOME='" + dir +
        "' SDL_AUDIODRIVER=dummy PATH=\"$PATH:/usr/games\" xvfb-run -a -s '-screen 0 640x480x24' "
        "timeout 60 chocolate-doom -iwad '" + Freedoom2() +
        "' -file CORRIDOR.WAD -nosound -nogui -width 320 -height 200 -timedemo " + name +
        ".lmp -statdump " + name + ".txt > " + name + ".log 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = ReadFile(dir + "/" + name + ".log");
    ASSERT_NE(log.find("timed 450 gametics"), std::string::npos)
        << name << " did not play through (rc " << rc << "):\n" << log;
    const std::string stats = ReadFile(dir + "/" + name + ".txt");
    EXPECT_EQ(stats.find("MAP01") != std::string::npos, run.exits) << name << ":\n" << stats;
  }
}

}  // namespace
