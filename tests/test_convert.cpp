// Converting first-Doom levels: the texture translation on its own, and
// levels of freedoom1.wad, cut into patch WADs, read by the real binary with
// freedoom2.wad, mapped onto chosen slots, gathered into one patch WAD, read
// back and played.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "editor/edit.h"
#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"

using namespace testutil;
namespace fs = std::filesystem;

namespace {

// ---- One texture field -----------------------------------------------------------

std::string Converted(const char *field8) {
  char name[8];
  memcpy(name, field8, 8);
  ConvertTexture(name);
  return std::string(name, 8);
}

std::string Field(const std::string &text) {
  std::string f = text;
  f.resize(8, '\0');
  return f;
}

TEST(ConvertTexture, TranslatesWholeNamesOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {Field("STARTAN1"), Field("STARTAN2")},
      {Field("-"), Field("-")},
      {Field("COMPTILE"), Field("COMPBLUE")},
      {Field("ASHWALL"), Field("ASHWALL2")},     // 7 characters, then the terminator
      {Field("ASHWALL2"), Field("ASHWALL2")},    // a Doom II name
      {Field("ashwall"), Field("ashwall")},      // case matters
      {Field("LITE3"), Field("LITE3")},
      {Field("LITE96"), Field("LITE3")},         // padded with NULs behind the shorter name
      {Field("SKULWALL"), Field("SKSPINE1")},    // 8 characters, no terminator
      {Field("COMP2"), Field("COMPTALL")},
      {Field("COMP21"), Field("COMP21")},        // a longer name is another name
      // What follows the terminator is no part of the name.
      {std::string("LITE2\0XY", 8), Field("LITE3")},
  };
  for (const Case &c : cases) EXPECT_EQ(Converted(c.in.data()), c.out) << c.in.c_str();
}

// ---- Levels of freedoom1.wad --------------------------------------------------------

// The translation table, as the Doom II names for the first-Doom ones.
const std::map<std::string, std::string> &Table() {
  static const std::map<std::string, std::string> table = {
      {"COMPTILE", "COMPBLUE"}, {"AASTINKY", "ASHWALL2"}, {"ASHWALL", "ASHWALL2"},
      {"BLODGR1", "BROWNHUG"},  {"BLODGR2", "BROWNHUG"},  {"BLODGR3", "BROWNHUG"},
      {"BLODGR4", "BROWNHUG"},  {"BRNBIGC", "BRNSMALC"},  {"BRNBIGL", "BRNSMALL"},
      {"BRNBIGR", "BRNSMALR"},  {"BRNPOIS2", "BRNPOIS"},  {"BROVINE", "BROVINE2"},
      {"BROWNWEL", "BROWNHUG"}, {"CEMPOIS", "CEMENT6"},   {"COMP2", "COMPTALL"},
      {"COMPOHSO", "COMPBLUE"}, {"COMPUTE1", "COMPSTA1"}, {"COMPUTE2", "COMPSTA2"},
      {"COMPUTE3", "COMPTALL"}, {"DOORHI", "DOOR3"},      {"GRAYDANG", "GRAYBIG"},
      {"ICKDOOR1", "DOOR1"},    {"ICKWALL6", "ICKWALL7"}, {"LITE2", "LITE3"},
      {"LITE4", "LITE3"},       {"LITE96", "LITE3"},      {"LITEBLU2", "LITEBLU1"},
      {"LITEBLU3", "LITEBLU1"}, {"LITEBLU4", "LITE5"},    {"LITEMET", "LITE5"},
      {"LITERED", "LITE5"},     {"LITESTON", "LITE5"},    {"MIDVINE1", "MIDGRATE"},
      {"MIDVINE2", "MIDGRATE"}, {"NUKESLAD", "NUKEPOIS"}, {"PLANET1", "COMPSTA1"},
      {"REDWALL1", "REDWALL"},  {"SKINBORD", "SKINCUT"},  {"SKINTEK1", "SKINSCAB"},
      {"SKINTEK2", "SKINSYMB"}, {"SKULWAL3", "SKSPINE1"}, {"SKULWALL", "SKSPINE1"},
      {"SLADRIP1", "SLADPOIS"}, {"SLADRIP2", "SLADPOIS"}, {"SLADRIP3", "SLADPOIS"},
      {"STARTAN1", "STARTAN2"}, {"STONGARG", "STONE5"},   {"STONPOIS", "SLADPOIS"},
      {"SP_DUDE3", "SP_DUDE8"}, {"SP_DUDE6", "SP_DUDE5"}, {"SP_ROCK2", "SP_ROCK1"},
      {"TEKWALL1", "TEKGREN1"}, {"TEKWALL2", "TEKGREN2"}, {"TEKWALL3", "TEKGREN3"},
      {"TEKWALL4", "TEKGREN4"}, {"TEKWALL5", "TEKGREN5"}, {"WOODSKUL", "WOODGARG"},
  };
  return table;
}

// The SIDEDEFS lump with every texture field translated by the table.
Bytes Translated(Bytes sides, int *changed) {
  for (size_t s = 0; s + 30 <= sides.size(); s += 30)
    for (size_t f : {4, 12, 20}) {
      std::string name(reinterpret_cast<const char *>(&sides[s + f]), 8);
      name = name.substr(0, name.find('\0'));
      auto it = Table().find(name);
      if (it == Table().end()) continue;
      std::string to = Field(it->second);
      memcpy(&sides[s + f], to.data(), 8);
      ++*changed;
    }
  return sides;
}

std::string Freedoom1() { return "/usr/share/games/doom/freedoom1.wad"; }

std::vector<std::string> TemporaryFiles(const std::string &dir) {
  std::vector<std::string> found;
  for (const auto &e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.rfind("$TMP$", 0) == 0) found.push_back(name);
  }
  return found;
}

struct Convert : ::testing::Test {
  std::string dir;
  void SetUp() override {
    if (!FileExists(Freedoom1()) || !FileExists(Freedoom2()))
      GTEST_SKIP() << "freedoom1.wad and freedoom2.wad are not installed";
    dir = MakeTempDir("convert");
  }
  const savecheck::WadImage &Doom1() {
    static savecheck::WadImage wad(Freedoom1());
    return wad;
  }

  // A patch WAD holding these level groups of freedoom1.wad, in order, and
  // the extra lumps after them.
  void CutPatch(const std::string &name, const std::vector<std::string> &markers,
                const std::vector<std::string> &extra = {}) {
    WadBuilder b;
    for (const std::string &m : markers) {
      int at = Doom1().Find(m);
      ASSERT_GE(at, 0) << m;
      b.Add(m);
      for (int k = 1; k <= 10; k++)
        b.Add(Doom1().dir.at(size_t(at + k)).name, Doom1().Lump(at + k));
    }
    for (const std::string &e : extra) b.Add(e, Bytes{1, 2, 3});
    b.Write(dir + "/" + name, "PWAD");
  }

  RunResult Run(const std::vector<std::string> &args, const std::string &prompt,
                const std::string &script) {
    WriteFile(dir + "/script.txt", "nomouse\n" + script);
    std::vector<std::string> all = {"+reminder1", "-w", Freedoom2()};
    all.insert(all.end(), args.begin(), args.end());
    return RunVek2(dir, all, prompt,
                   {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir + "/script.txt"}});
  }

  // The converted level group of the slot in the built file: the first-Doom
  // level's lumps, byte for byte, but for the translated wall textures; and
  // the level consistent as a whole.
  void ExpectConverted(const savecheck::WadImage &out, const std::string &slot,
                       const std::string &from) {
    SCOPED_TRACE(slot + " from " + from);
    for (const std::string &fault : savecheck::CheckLevel(out, slot)) ADD_FAILURE() << fault;
    int o = out.Find(slot), i = Doom1().Find(from);
    ASSERT_GE(o, 0);
    EXPECT_EQ(out.dir.at(size_t(o)).size, 0u);
    for (int k = 1; k <= 10; k++) {
      Bytes want = Doom1().Lump(i + k);
      if (kLevelLumps[k - 1] == std::string("SIDEDEFS")) {
        int changed = 0;
        want = Translated(want, &changed);
        EXPECT_GT(changed, 0);
      }
      EXPECT_TRUE(out.Lump(o + k) == want) << kLevelLumps[k - 1];
    }
  }
};

// E1M1 alone, given with -pw: the slot is chosen by name and the proposed
// output name taken; nothing temporary remains.
TEST_F(Convert, OneLevelAtStartUp) {
  CutPatch("E1M1.WAD", {"E1M1"});
  RunResult r = Run({"-pw", "e1m1.wad"}, "W\nQ\n", "type MAP05\nkey Enter\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("   [Updating level MAP05]\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("E1M1]"), std::string::npos) << "the marker keeps its first-Doom name";
  EXPECT_NE(r.out.find("Loading patch WAD file: $TMP$1.WAD...\n"), std::string::npos);
  EXPECT_NE(r.out.find("Building a compound Patch Wad file \"OUTPUT.WAD\".\n"), std::string::npos);
  EXPECT_EQ(r.out.find("$TMP$1.WAD  "), std::string::npos) << "temporary files are not listed";

  savecheck::WadImage out(dir + "/OUTPUT.WAD");
  EXPECT_EQ(out.kind, "PWAD");
  ASSERT_EQ(out.dir.size(), 11u);
  ExpectConverted(out, "MAP05", "E1M1");
  EXPECT_TRUE(TemporaryFiles(dir).empty());
}

// E1M1 and E1M2 read with R: the chooser comes twice, each time proposing
// the tens digit of the last slot with units 1, and Esc takes the proposal.
TEST_F(Convert, TwoLevelsReadAtThePrompt) {
  struct Case {
    std::string keys;                 // the two choosers
    std::vector<std::string> slots;   // the slots of E1M1 and E1M2
  } cases[] = {
      {"key Esc\nkey Esc\n", {"MAP01", "MAP01"}},  // the second replaces the first
      {"type MAP12\nkey Enter\nkey Esc\n", {"MAP12", "MAP11"}},
      {"type MAP32\nkey Enter\ntype MAP07\nkey Enter\n", {"MAP32", "MAP07"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    dir = MakeTempDir("convert");
    CutPatch("E1M12.WAD", {"E1M1", "E1M2"});
    RunResult r = Run({}, "R e1m12.wad\nQ\n", c.keys + "key Enter\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Loading patch WAD file: $TMP$1.WAD...\n"), std::string::npos);
    EXPECT_NE(r.out.find("Loading patch WAD file: $TMP$2.WAD...\n"), std::string::npos);
    EXPECT_EQ(r.out.find("$TMP$3"), std::string::npos);
    savecheck::WadImage out(dir + "/OUTPUT.WAD");
    if (c.slots[0] == c.slots[1]) {
      ASSERT_EQ(out.dir.size(), 11u);
      ExpectConverted(out, c.slots[1], "E1M2");
    } else {
      ASSERT_EQ(out.dir.size(), 22u);
      ExpectConverted(out, c.slots[0], "E1M1");
      ExpectConverted(out, c.slots[1], "E1M2");
    }
    EXPECT_TRUE(TemporaryFiles(dir).empty());
  }
}

// A whole episode onto MAP01 to MAP09, gathered into one file and played.
TEST_F(Convert, WholeEpisodePlays) {
  std::vector<std::string> markers;
  std::string keys;
  for (int m = 1; m <= 9; m++) {
    markers.push_back("E1M" + std::to_string(m));
    keys += "type " + MapName(m) + "\nkey Enter\n";
  }
  CutPatch("EPISODE1.WAD", markers);
  RunResult r = Run({}, "R episode1.wad\nQ\n", keys + "type E1.WAD\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.out;
  savecheck::WadImage out(dir + "/E1.WAD");
  ASSERT_EQ(out.dir.size(), 99u);
  for (int m = 1; m <= 9; m++) ExpectConverted(out, MapName(m), markers[size_t(m - 1)]);
  EXPECT_TRUE(TemporaryFiles(dir).empty());

#ifndef NDEBUG
  GTEST_SKIP() << "played in the optimised build only";
#endif
  std::string missing = savecheck::EngineMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  std::vector<std::string> results =
      savecheck::PlayLevels({{dir + "/E1.WAD", 1}, {dir + "/E1.WAD", 2}}, dir, 210);
  for (const std::string &res : results) EXPECT_EQ(res, "");
}

// The compound file never replaces a file unasked: the proposal passes over
// names that exist, an open file is refused, and an existing one is replaced
// only after a yes. The first patch file stays open for its other lump.
TEST_F(Convert, OutputNameNeverOverwritesUnasked) {
  CutPatch("E1M1.WAD", {"E1M1"}, {"VEKNOTE"});
  CutPatch("E1M2.WAD", {"E1M2"});
  WriteFile(dir + "/OUTPUT.WAD", "mine");
  WriteFile(dir + "/MINE.WAD", "mine");
  std::string keys = "key Enter\n";                        // E1M1 onto MAP01
  keys += "type e1m1.wad\nkey Enter\nkey Space\n";         // open: refused
  keys += "type mine.wad\nkey Enter\nkey n\n";             // exists: no
  keys += "type mine.wad\nkey Enter\nkey y\n";             // exists: yes
  keys += "type MAP02\nkey Enter\n";                       // E1M2 onto MAP02
  keys += "key Esc\n";                                     // the proposal: OUTPUT1.WAD
  RunResult r = Run({}, "R e1m1.wad\nR e1m2.wad\nQ\n", keys);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadFile(dir + "/OUTPUT.WAD"), "mine");
  savecheck::WadImage mine(dir + "/MINE.WAD");
  ASSERT_EQ(mine.dir.size(), 12u);
  ExpectConverted(mine, "MAP01", "E1M1");
  EXPECT_EQ(mine.dir.at(11).name, "VEKNOTE");
  EXPECT_EQ(savecheck::WadImage(dir + "/E1M1.WAD").dir.at(0).name, "E1M1")
      << "the file itself is not renamed";
  // The second build gathers everything that patch files supply.
  savecheck::WadImage second(dir + "/OUTPUT1.WAD");
  ASSERT_EQ(second.dir.size(), 23u);
  ExpectConverted(second, "MAP01", "E1M1");
  ExpectConverted(second, "MAP02", "E1M2");
  EXPECT_TRUE(TemporaryFiles(dir).empty());
}

// Temporary files: a name that exists already is passed over and left
// alone; those made are deleted when the program ends by a fatal error too.
TEST_F(Convert, TemporaryFilesGoEvenOnAFatalError) {
  CutPatch("E1M1.WAD", {"E1M1"});
  WriteFile(dir + "/$TMP$1.WAD", "mine");
  // The script ends while the output name is asked.
  RunResult r = Run({"-pw", "e1m1.wad"}, "Q\n", "key Enter\n");
  EXPECT_EQ(r.status, 5) << r.out;
  EXPECT_NE(r.out.find("Loading patch WAD file: $TMP$2.WAD...\n"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(dir + "/$TMP$1.WAD"), "mine");
  EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{"$TMP$1.WAD"});
  EXPECT_FALSE(FileExists(dir + "/OUTPUT.WAD"));
}

// A first-Doom level group that the file cuts short is converted as it
// stands when the file ends, so that nothing is left waiting for a later
// read or edit: the E command after it edits the level normally.
TEST_F(Convert, LevelCutShortIsConvertedAtTheEnd) {
  WadBuilder b;
  int at = Doom1().Find("E1M1");
  b.Add("E1M1");
  for (int k = 1; k <= 3; k++) b.Add(Doom1().dir.at(size_t(at + k)).name, Doom1().Lump(at + k));
  b.Write(dir + "/CUT.WAD", "PWAD");
  RunResult r = Run({}, "R cut.wad\nE 1\nQ\n", "key Enter\nkey Enter\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Loading patch WAD file: $TMP$1.WAD...\n"), std::string::npos);
  EXPECT_EQ(r.out.find("$TMP$2"), std::string::npos) << "E converted once more";
  savecheck::WadImage out(dir + "/OUTPUT.WAD");
  ASSERT_EQ(out.dir.size(), 11u);
  int changed = 0;
  EXPECT_TRUE(out.LevelLump("MAP01", "SIDEDEFS") ==
              Translated(Doom1().LevelLump("E1M1", "SIDEDEFS"), &changed));
  EXPECT_TRUE(TemporaryFiles(dir).empty());
}

// A patch WAD without first-Doom levels converts nothing and asks nothing.
TEST_F(Convert, NoFirstDoomLevelNothingToBuild) {
  savecheck::WadImage doom2(Freedoom2());
  WadBuilder b;
  int at = doom2.Find("MAP03");
  b.Add("MAP03");
  for (int k = 1; k <= 10; k++) b.Add(doom2.dir.at(size_t(at + k)).name, doom2.Lump(at + k));
  b.Add("E1M10", Bytes{1});  // five characters: not a first-Doom marker
  b.Write(dir + "/MAP03.WAD", "PWAD");
  RunResult r = Run({"-pw", "map03.wad"}, "R map03.wad\nQ\n", "");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("   [Adding new entry E1M10]\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Building a compound"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("graphics"), std::string::npos) << r.out;
  EXPECT_FALSE(FileExists(dir + "/OUTPUT.WAD"));
}

}  // namespace
