// The documents that come with the program: the manual covers what the
// program offers, and installing puts the program, its manual page and the
// documents where a package expects them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "shell/vek2.h"
#include "tests/vek2_test.h"

using namespace testutil;

namespace {

std::string Doc(const std::string &name) { return ReadFile(std::string(VEK2_SOURCE_DIR) + "/doc/" + name); }

// Every line of the prompt's own help is in the manual, so a new command
// cannot go undocumented; so is every command-line option and every key of
// VEK2.INI, with the one that silences the reminder box.
TEST(Manual, CoversEveryCommandAndSetting) {
  const std::string manual = Doc("VEK2.TXT");
  ASSERT_FALSE(manual.empty());
  const std::string dir = vt::DirWithMiniIwad("manual");
  const auto r = vt::Vek2(dir, {"+reminder1"}, "?\nQ\n");
  ASSERT_EQ(r.status, 0);
  std::istringstream help(vt::Commands(r.out).at(1));
  int lines = 0;
  for (std::string line; std::getline(help, line); lines++)
    EXPECT_NE(manual.find(line + "\n"), std::string::npos) << line;
  EXPECT_EQ(lines, 16);
  for (const OptionDesc *o = options; o->optType != OPT_END; o++) {
    EXPECT_NE(manual.find("\n  " + std::string(o->longName) + " = "), std::string::npos) << o->longName;
    if (o->shortName) {
      const std::string option = std::string("-").append(o->shortName);
      EXPECT_NE(manual.find(option), std::string::npos) << o->shortName;
    }
  }
  EXPECT_NE(manual.find("reminder1 = 0"), std::string::npos);
  for (const char *part : {"TUTORIAL: YOUR FIRST ROOM", "Shift+Ins", "F10", "Make door from Sector",
                           "Insert a pre-defined object", "Preferences", "Select level to map"})
    EXPECT_NE(manual.find(part), std::string::npos) << part;
  // The documents named by the reminder box exist.
  EXPECT_NE(Doc("README.1ST").find("Revision history"), std::string::npos);
}

TEST(Install, PutsProgramManualPageAndDocuments) {
  const std::string build = std::filesystem::path(VEK2_BINARY).parent_path().string();
  const std::string prefix = MakeTempDir("install") + "/usr";
  const std::string command = "cmake --install '" + build + "' --prefix '" + prefix + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  struct stat st;
  ASSERT_EQ(stat((prefix + "/games/vek2").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(ReadFile(prefix + "/share/man/man6/vek2.6"), Doc("vek2.6"));
  EXPECT_EQ(ReadFile(prefix + "/share/doc/vek2/VEK2.TXT"), Doc("VEK2.TXT"));
  EXPECT_EQ(ReadFile(prefix + "/share/doc/vek2/README.1ST"), Doc("README.1ST"));
}

// The manual page is well-formed: groff reads it without a warning.
TEST(Install, ManualPageHasNoWarnings) {
  if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "no groff";
  const std::string out = MakeTempDir("manpage") + "/warnings.txt";
  const std::string command =
      "groff -man -Tutf8 -ww -z '" + std::string(VEK2_SOURCE_DIR) + "/doc/vek2.6' 2>'" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(out), "");
}

}  // namespace
