// The prompt's WAD utilities against the real game data (freedoom2.wad):
// listings, a dump, one-lump round trips, building whole WAD files.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "tests/vek2_test.h"

using namespace testutil;
using vt::Vek2;

namespace {

class Freedoom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(FileExists(Freedoom2())) << Freedoom2();
    game_ = new vt::Wad(vt::ReadWad(Freedoom2()));
  }
  static void TearDownTestSuite() {
    delete game_;
    game_ = nullptr;
  }
  void SetUp() override { dir_ = MakeTempDir("freedoom"); }
  testutil::RunResult Run(const std::vector<std::string> &extra, const std::string &input) {
    std::vector<std::string> args = {"+reminder1", "-w", Freedoom2()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Vek2(dir_, args, input);
  }
  static const vt::Lump &GameLump(const std::string &name) {
    for (auto &l : game_->lumps)
      if (l.name == name) return l;
    throw std::runtime_error("no lump " + name);
  }
  static vt::Wad *game_;
  std::string dir_;
};

vt::Wad *Freedoom::game_ = nullptr;

std::string Format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *fmt, ...) {
  char buf[512];
  va_list args;
  va_start(args, fmt);
  vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

std::string Banner(const std::string &out) { return out.substr(0, out.find("Warning:")); }

}  // namespace

TEST_F(Freedoom, WadsMasterAndListIntoFiles) {
  std::string path = Freedoom2();
  auto r = Run({}, "W\nM MASTER.TXT\nL " + path + " LIST.TXT\nQ\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto outs = vt::Commands(r.out);
  ASSERT_EQ(outs.size(), 5u);
  EXPECT_EQ(outs[1], Format("%-20s  IWAD  (Main wad file)\n", path.c_str()));

  std::string banner = Banner(r.out);
  std::string master = banner +
                       "The Master Directory\n====================\n\n"
                       "NAME____  FILE________________  SIZE__  START____\n";
  std::string list = banner + "WAD File Directory\n==================\n\n" +
                     Format("Wad File: %s\n\n", path.c_str()) +
                     "NAME____  SIZE__  START____  END______\n";
  for (auto &l : game_->lumps) {
    master += Format("%-8s  %-20s  %6d  x%08x\n", l.name.c_str(), path.c_str(), l.size, l.start);
    list += Format("%-8s  %6d  x%08x  x%08x\n", l.name.c_str(), l.size, l.start,
                   uint32_t(l.start) + uint32_t(l.size) - 1u);
  }
  EXPECT_EQ(ReadFile(dir_ + "/MASTER.TXT"), master + "\nEnd of file.\n");
  EXPECT_EQ(ReadFile(dir_ + "/LIST.TXT"), list + "\nEnd of file.\n");
}

TEST_F(Freedoom, DumpOfAShortLump) {
  const vt::Lump &lump = GameLump("DPPISTOL");  // 18 bytes
  ASSERT_EQ(lump.size, 18);
  auto r = Run({}, "D dppistol\nQ\n");
  ASSERT_EQ(r.status, 0);
  std::string expected = "Contents of entry DPPISTOL (size = 18 bytes):\n";
  for (size_t off = 0; off < lump.data.size(); off += 16) {
    expected += Format("%04X: ", unsigned(off));
    std::string chars;
    for (size_t i = off; i < off + 16 && i < lump.data.size(); i++) {
      expected += Format(" %02X", lump.data[i]);
      chars += lump.data[i] < 32 ? ' ' : char(lump.data[i]);
    }
    expected += "   " + chars + "\n";
  }
  EXPECT_EQ(vt::Commands(r.out)[1], expected);
}

TEST_F(Freedoom, SaveExtractInsertRoundTrips) {
  auto r = Run({}, "X PLAYPAL PAL.RAW\nI PAL.RAW PLAYPAL\nS playpal s.wad\nX demo1 demo1.lmp\n"
                   "R PLAYPAL.WAD\nX PLAYPAL PAL2.RAW\nM M.TXT\nQ\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const vt::Lump &pal = GameLump("PLAYPAL");
  EXPECT_EQ(ReadBytes(dir_ + "/PAL.RAW"), pal.data);
  EXPECT_EQ(ReadBytes(dir_ + "/demo1.lmp"), GameLump("DEMO1").data);
  EXPECT_EQ(ReadBytes(dir_ + "/PLAYPAL.WAD"), ReadBytes(dir_ + "/s.wad"));
  vt::Wad one = vt::ReadWad(dir_ + "/s.wad");
  ASSERT_EQ(one.lumps.size(), 1u);
  EXPECT_EQ(one.kind, "PWAD");
  EXPECT_EQ(one.lumps[0].name, "PLAYPAL");
  EXPECT_EQ(one.lumps[0].start, 28);
  EXPECT_EQ(one.lumps[0].data, pal.data);
  EXPECT_NE(r.out.find("Loading patch WAD file: PLAYPAL.WAD...\n   [Updating entry PLAYPAL]\n"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(dir_ + "/PAL2.RAW"), pal.data);
  EXPECT_NE(ReadFile(dir_ + "/M.TXT").find(Format("%-8s  %-20s  %6d  x%08x\n", "PLAYPAL",
                                                 "PLAYPAL.WAD", pal.size, 28)),
            std::string::npos);
}

TEST_F(Freedoom, BuildAndGroupWithTwoPatchFiles) {
  // Two patch files that both replace MAP01; the first also replaces the
  // palette and adds a lump, the second replaces a demo.
  WadBuilder p1, p2;
  p1.Add("MAP01");
  p2.Add("MAP01");
  for (auto *name : kLevelLumps) {
    p1.Add(name, Bytes(12, 1));
    p2.Add(name, vt::Range(20, 2));
  }
  p1.Add("PLAYPAL", vt::Range(768, 3)).Add("NEWLUMP1", vt::Range(5, 4));
  p2.Add("DEMO1", vt::Range(99, 5));
  p1.Write(dir_ + "/P1.WAD", "PWAD");
  p2.Write(dir_ + "/P2.WAD", "PWAD");
  vt::Wad w1 = vt::ReadWad(dir_ + "/P1.WAD"), w2 = vt::ReadWad(dir_ + "/P2.WAD");

  // What the master directory holds, entry by entry, in order.
  std::vector<std::pair<vt::Lump, bool>> merged;  // lump, from a patch file
  for (size_t i = 0; i < game_->lumps.size(); i++) {
    const vt::Lump &g = game_->lumps[i];
    if (i <= 10)
      merged.emplace_back(w2.lumps[i], true);  // freedoom2.wad begins with MAP01's group
    else if (g.name == "PLAYPAL")
      merged.emplace_back(w1.lumps[11], true);
    else if (g.name == "DEMO1")
      merged.emplace_back(w2.lumps[11], true);
    else
      merged.emplace_back(g, false);
  }
  ASSERT_EQ(game_->lumps[0].name, "MAP01");
  merged.emplace_back(w1.lumps[12], true);

  auto r = Run({"-file", "P1.WAD", "P2.WAD"}, "G GROUP.WAD\nB ALL.WAD\nW\nQ\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto outs = vt::Commands(r.out);
  ASSERT_EQ(outs.size(), 5u);
  EXPECT_EQ(outs[1].rfind("Building a compound Patch Wad file \"GROUP.WAD\".\nSize: 0K\r", 0), 0u);
  EXPECT_EQ(outs[2].rfind("Building a new Main Wad file \"ALL.WAD\" (size approx 14000K)\n", 0), 0u);
  EXPECT_NE(outs[2].find("Outputting directory 3600...\r"), std::string::npos);
  EXPECT_EQ(outs[2].substr(outs[2].size() - 29), std::string(28, ' ') + "\r");
  EXPECT_EQ(outs[3], Format("%-20s  IWAD  (Main wad file)\n", Freedoom2().c_str()) +
                         "P1.WAD                PWAD  (Patch wad file for Doom II map 01)\n"
                         "P2.WAD                PWAD  (Patch wad file for Doom II map 01)\n");

  auto check = [&](const std::string &file, const char *kind, bool patchesOnly) {
    SCOPED_TRACE(file);
    vt::Wad built = vt::ReadWad(dir_ + "/" + file);
    EXPECT_EQ(built.kind, kind);
    size_t k = 0;
    int64_t offset = 12;
    for (auto &m : merged) {
      if (patchesOnly && !m.second) continue;
      ASSERT_LT(k, built.lumps.size());
      const vt::Lump &b = built.lumps[k++];
      ASSERT_EQ(b.name, m.first.name) << k;
      ASSERT_EQ(b.data, m.first.data) << b.name;
      EXPECT_EQ(b.start, m.first.start == 0 ? 0 : offset) << b.name;
      offset += b.size;
    }
    EXPECT_EQ(k, built.lumps.size());
    EXPECT_EQ(built.dirStart, offset);
    EXPECT_EQ(ReadBytes(dir_ + "/" + file).size(), size_t(offset) + 16 * k);
  };
  check("GROUP.WAD", "PWAD", true);
  check("ALL.WAD", "IWAD", false);
  std::remove((dir_ + "/ALL.WAD").c_str());
}
