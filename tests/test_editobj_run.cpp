// The object editing dialogs through the real binary: Enter on the selection
// (or the current object) in the editor, F2, and the saved file read back,
// on a small built room and on MAP01 of freedoom2.wad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"

using namespace testutil;
using savecheck::WadImage;

namespace {

struct ThingRec {
  int x, y, angle, type, when;
};
struct LineRec {
  int start, end, flags, type, tag, side1, side2;
};
struct SideRec {
  int xOffset, yOffset;
  std::string upper, lower, normal;
  int sector;
};

std::string Name8(const Bytes &b, size_t off) {
  std::string s(reinterpret_cast<const char *>(&b[off]), 8);
  return s.substr(0, s.find('\0'));
}

std::vector<ThingRec> Things(const Bytes &b) {
  std::vector<ThingRec> v;
  for (size_t o = 0; o + 10 <= b.size(); o += 10)
    v.push_back({GetS16(b, o), GetS16(b, o + 2), GetS16(b, o + 4), GetS16(b, o + 6),
                 GetS16(b, o + 8)});
  return v;
}
std::vector<LineRec> Lines(const Bytes &b) {
  std::vector<LineRec> v;
  for (size_t o = 0; o + 14 <= b.size(); o += 14)
    v.push_back({GetS16(b, o), GetS16(b, o + 2), GetS16(b, o + 4), GetS16(b, o + 6),
                 GetS16(b, o + 8), GetS16(b, o + 10), GetS16(b, o + 12)});
  return v;
}
std::vector<SideRec> Sides(const Bytes &b) {
  std::vector<SideRec> v;
  for (size_t o = 0; o + 30 <= b.size(); o += 30)
    v.push_back({GetS16(b, o), GetS16(b, o + 2), Name8(b, o + 4), Name8(b, o + 12),
                 Name8(b, o + 20), GetS16(b, o + 28)});
  return v;
}

// The selection of the edit mode's objects, by number: J jumps, M marks.
// The newest mark heads the list, so the last number is the first object.
std::string Mark(const std::vector<int> &objects) {
  std::string s;
  for (int n : objects) s += "key J\ntype " + std::to_string(n) + "\nkey Enter\nkey M\n";
  return s;
}
// The current object alone.
std::string Jump(int n) { return "key J\ntype " + std::to_string(n) + "\nkey Enter\n"; }

class EditRun : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir("editobjrun"); }

  // Opens MAP01 of the main WAD, runs the keys, saves with F2 into MAP01.WAD
  // (answering yes to the rebuild question, which must then come) and leaves.
  WadImage EditAndSave(const std::vector<std::string> &args, const std::string &keys,
                       bool rebuild) {
    WriteFile(dir_ + "/script.txt",
              "nomouse\n" + keys + "key F2\nkey Enter\n" + (rebuild ? "key y\n" : "") + "key Q\n");
    std::vector<std::string> all = {"+reminder1"};
    all.insert(all.end(), args.begin(), args.end());
    RunResult r = RunVek2(dir_, all, "E 1\nQ\n",
                          {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir_ + "/script.txt"}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return WadImage(dir_ + "/MAP01.WAD");
  }
  std::string dir_;
};

// ---- A small room ----------------------------------------------------------------

// A 256-unit square room, lines 0-3 one-sided and impassable, line 4 a
// diagonal without sidedefs; eight things for the starts, two of them with
// the deaf and multi-player bits.
class RoomRun : public EditRun {
 protected:
  void SetUp() override {
    EditRun::SetUp();
    WadBuilder iwad = MiniIwad({});
    Bytes things, lines, sides, vertexes, sectors;
    const int types[8] = {1, 2, 3, 4, 11, 11, 11, 11};
    const int when[8] = {9, 23, 7, 7, 7, 7, 7, 7};
    for (int i = 0; i < 8; i++)
      for (int v : {32 + 16 * i, 64, 90, types[i], when[i]}) Put16(things, v);
    const int corner[4][2] = {{0, 0}, {0, 256}, {256, 256}, {256, 0}};
    for (int i = 0; i < 4; i++) {
      Put16(vertexes, corner[i][0]);
      Put16(vertexes, corner[i][1]);
      for (int v : {i, (i + 1) % 4, 1, 0, 0, i, -1}) Put16(lines, v);
      Put16(sides, 0);
      Put16(sides, 0);
      for (const char *tex : {"-", "-", "STARTAN3"}) PutName(sides, tex);
      Put16(sides, 0);
    }
    for (int v : {0, 2, 1, 0, 0, -1, -1}) Put16(lines, v);
    Put16(sectors, 0);
    Put16(sectors, 128);
    PutName(sectors, "FLOOR4_8");
    PutName(sectors, "CEIL3_5");
    for (int v : {160, 0, 0}) Put16(sectors, v);
    iwad.Add("MAP01");
    iwad.Add("THINGS", things).Add("LINEDEFS", lines).Add("SIDEDEFS", sides);
    iwad.Add("VERTEXES", vertexes).Add("SEGS").Add("SSECTORS").Add("NODES");
    iwad.Add("SECTORS", sectors).Add("REJECT").Add("BLOCKMAP");
    iwad.Write(dir_ + "/doom2.wad", "IWAD");
  }
  WadImage Save(const std::string &keys, bool rebuild = false) {
    return EditAndSave({}, keys, rebuild);
  }
};

TEST_F(RoomRun, ThreeThingsTurnedEast) {
  WadImage w = Save(Mark({0, 1, 2}) + "key Enter\nkey 2\nkey 3\n");
  std::vector<ThingRec> t = Things(w.LevelLump("MAP01", "THINGS"));
  ASSERT_EQ(t.size(), 8u);
  for (int i = 0; i < 8; i++) EXPECT_EQ(t[size_t(i)].angle, i < 3 ? 0 : 90) << i;
}

TEST_F(RoomRun, AGroupOfThingsKeepsItsShape) {
  // Things 0 and 3 stand at x 32 and 80; 3, marked last, is the first: the
  // group moves by 100 - 80.
  WadImage w = Save(Mark({0, 3}) + "key Enter\nkey 4\ntype 100\nkey Enter\n");
  std::vector<ThingRec> t = Things(w.LevelLump("MAP01", "THINGS"));
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[0].x, 52);
  EXPECT_EQ(t[3].x, 100);
  EXPECT_EQ(t[1].x, 48);
  EXPECT_EQ(t[0].y, 64);
}

TEST_F(RoomRun, SkillsKeepTheDeafAndMultiPlayerBits) {
  // "D3, D45" on when 9 and 23, then the deaf bit toggled on both.
  WadImage w = Save(Mark({0, 1}) + "key Enter\nkey 3\nkey 6\nkey Enter\nkey 3\nkey 8\n");
  std::vector<ThingRec> t = Things(w.LevelLump("MAP01", "THINGS"));
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[0].when, 6);
  EXPECT_EQ(t[1].when, 30);
  EXPECT_EQ(t[2].when, 7);
}

TEST_F(RoomRun, MovedVerticesRebuildTheNodes) {
  WadImage w = Save("key V\n" + Mark({0, 1}) + "key Enter\nkey 1\ntype 32\nkey Enter\n", true);
  for (const std::string &fault : savecheck::CheckLevel(w, "MAP01")) ADD_FAILURE() << fault;
  const Bytes v = w.LevelLump("MAP01", "VERTEXES");
  ASSERT_GE(v.size(), 16u);
  EXPECT_EQ(GetS16(v, 0), 32);
  EXPECT_EQ(GetS16(v, 4), 32);
  EXPECT_EQ(GetS16(v, 6), 256);
  EXPECT_EQ(GetS16(v, 8), 256);
  EXPECT_FALSE(w.LevelLump("MAP01", "SSECTORS").empty());  // the room had none
}

TEST_F(RoomRun, AddASecondSideDef) {
  // Line 4, marked last, has no sidedef: the item reads "Add a 2nd SideDef".
  // It gets a first side; line 0, one-sided and impassable, becomes
  // two-sided with both middle textures cleared.
  WadImage w = Save("key L\n" + Mark({0, 4}) + "key Enter\nkey 3\n", true);
  for (const std::string &fault : savecheck::CheckLevel(w, "MAP01")) ADD_FAILURE() << fault;
  std::vector<LineRec> l = Lines(w.LevelLump("MAP01", "LINEDEFS"));
  std::vector<SideRec> s = Sides(w.LevelLump("MAP01", "SIDEDEFS"));
  ASSERT_EQ(l.size(), 5u);
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(l[4].side1, 4);
  EXPECT_EQ(l[4].side2, -1);
  EXPECT_EQ(l[4].flags, 1);
  EXPECT_EQ(l[0].side1, 0);
  EXPECT_EQ(l[0].side2, 5);
  EXPECT_EQ(l[0].flags, 4);
  EXPECT_EQ(s[0].normal, "-");
  EXPECT_EQ(s[5].normal, "-");
  EXPECT_EQ(s[1].normal, "STARTAN3");
  EXPECT_EQ(s[4].sector, 0);
  EXPECT_EQ(l[1].flags, 1);
  EXPECT_EQ(l[1].side2, -1);
}

TEST_F(RoomRun, SectorTypeFromTheFifteenthItem) {
  WadImage w = Save("key S\n" + Jump(0) + "key Enter\nkey 6\nkey F\n" + "key Enter\nkey 7\ntype 5\nkey Enter\n");
  const Bytes s = w.LevelLump("MAP01", "SECTORS");
  ASSERT_EQ(s.size(), 26u);
  EXPECT_EQ(GetS16(s, 22), 16);  // type
  EXPECT_EQ(GetS16(s, 24), 5);   // tag
  EXPECT_EQ(GetS16(s, 20), 160);
}

// ---- MAP01 of freedoom2.wad ------------------------------------------------------

class FreedoomRun : public EditRun {
 protected:
  void SetUp() override {
    EditRun::SetUp();
    if (!FileExists(Freedoom2())) GTEST_SKIP() << "no " << Freedoom2();
    WadImage game(Freedoom2());
    lines_ = Lines(game.LevelLump("MAP01", "LINEDEFS"));
    sides_ = Sides(game.LevelLump("MAP01", "SIDEDEFS"));
    sectors_ = game.LevelLump("MAP01", "SECTORS");
    vertexes_ = game.LevelLump("MAP01", "VERTEXES");
    for (size_t i = 0; i < lines_.size(); i++) {
      if (lines_[i].side2 < 0 && oneSided_ < 0) oneSided_ = int(i);
      if (lines_[i].side2 >= 0 && twoSided_ < 0) twoSided_ = int(i);
    }
    ASSERT_GE(oneSided_, 0);
    ASSERT_GE(twoSided_, 0);
  }
  WadImage Save(const std::string &keys, bool rebuild = false) {
    return EditAndSave({"-w", Freedoom2()}, keys, rebuild);
  }
  std::vector<LineRec> lines_;
  std::vector<SideRec> sides_;
  Bytes sectors_, vertexes_;
  int oneSided_ = -1, twoSided_ = -1;
};

TEST_F(FreedoomRun, ChoosersChangeOnlyWhatIsChosen) {
  // A wall texture and a floor chosen; an upper texture and a ceiling chooser
  // cancelled.
  const int side = lines_[size_t(oneSided_)].side1;
  const std::string wall = sides_[size_t(side)].normal == "BIGDOOR1" ? "BIGDOOR2" : "BIGDOOR1";
  const std::string flat = Name8(sectors_, 4) == "FLAT1" ? "FLAT5" : "FLAT1";
  WadImage w = Save("key L\n" + Jump(oneSided_) + "key Enter\nkey 2\nkey 1\ntype " + wall +
                    "\nkey Enter\n" + "key Enter\nkey 2\nkey 2\nkey Esc\n" + "key S\n" + Jump(0) +
                    "key Enter\nkey 3\ntype " + flat + "\nkey Enter\n" +
                    "key Enter\nkey 4\nkey Esc\n");
  std::vector<SideRec> s = Sides(w.LevelLump("MAP01", "SIDEDEFS"));
  ASSERT_EQ(s.size(), sides_.size());
  for (size_t i = 0; i < s.size(); i++) {
    EXPECT_EQ(s[i].normal, int(i) == side ? wall : sides_[i].normal) << i;
    EXPECT_EQ(s[i].upper, sides_[i].upper) << i;
  }
  Bytes want = sectors_;
  for (size_t k = 0; k < 8; k++) want[4 + k] = k < flat.size() ? uint8_t(flat[k]) : 0;
  EXPECT_EQ(w.LevelLump("MAP01", "SECTORS"), want);
  // Nothing of the geometry changed: the BSP data is the game's.
  WadImage game(Freedoom2());
  EXPECT_EQ(w.LevelLump("MAP01", "NODES"), game.LevelLump("MAP01", "NODES"));
}

TEST_F(FreedoomRun, SecondSideDefsOfAMixedSelection) {
  // The two-sided line, marked last, is the first: "Edit the 2nd SideDef"
  // reaches its second side and the one-sided line's only side.
  WadImage w = Save("key L\n" + Mark({oneSided_, twoSided_}) +
                    "key Enter\nkey 3\nkey 4\ntype 8\nkey Enter\n");
  std::vector<SideRec> s = Sides(w.LevelLump("MAP01", "SIDEDEFS"));
  ASSERT_EQ(s.size(), sides_.size());
  const int a = lines_[size_t(oneSided_)].side1, b1 = lines_[size_t(twoSided_)].side1,
            b2 = lines_[size_t(twoSided_)].side2;
  for (size_t i = 0; i < s.size(); i++) {
    const bool edited = int(i) == a || int(i) == b2;
    EXPECT_EQ(s[i].xOffset, edited ? 8 : sides_[i].xOffset) << i;
  }
  EXPECT_EQ(s[size_t(b1)].xOffset, sides_[size_t(b1)].xOffset);
}

// A vertex moved one unit by the dialog: the level is rebuilt and plays.
TEST_F(FreedoomRun, MovedVertexPlaysInChocolateDoom) {
  const int x = GetS16(vertexes_, 0);
  WadImage w = Save("key V\n" + Jump(0) + "key Enter\nkey 1\ntype " + std::to_string(x + 1) +
                        "\nkey Enter\n",
                    true);
  for (const std::string &fault : savecheck::CheckLevel(w, "MAP01")) ADD_FAILURE() << fault;
  EXPECT_EQ(GetS16(w.LevelLump("MAP01", "VERTEXES"), 0), x + 1);
#ifndef NDEBUG
  GTEST_SKIP() << "played in the optimised build only";
#endif
  std::string missing = savecheck::EngineMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  std::vector<std::string> results = savecheck::PlayLevels({{dir_ + "/MAP01.WAD", 1}}, dir_, 140);
  for (const std::string &r : results) EXPECT_EQ(r, "");
}

}  // namespace
