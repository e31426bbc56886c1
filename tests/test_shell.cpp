// Start-up: the command line, the configuration file, the log, fatal errors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "memory/memory.h"
#include "shell/vek2.h"
#include "tests/vek2_test.h"

using namespace testutil;
using vt::Vek2;

namespace {

// Describes one run. args holds the command-line arguments, except in the configuration tests,
// where args[0] is the whole text of the INI file. expected holds substrings of standard output,
// status the exit status, and absent the substrings that must not appear.
struct OptionCase {
  std::vector<std::string> args;
  std::vector<std::string> expected;  // in this order in standard output
  int status;
  std::vector<std::string> absent = {};
};

// Each search starts just past the end of the previous match, so the strings must occur in the
// given order without overlapping. With out "AB" and expected {"B", "A"}, the search for A starts
// at 2 and fails. ASSERT_NE returns from the helper at the first miss, before pos could be
// advanced from npos.
void ExpectInOrder(const std::string &out, const std::vector<std::string> &expected) {
  size_t pos = 0;
  for (auto &e : expected) {
    size_t at = out.find(e, pos);
    ASSERT_NE(at, std::string::npos) << "missing, or out of order: [" << e << "]\n" << out;
    pos = at + e.size();
  }
}

// The top and bottom border of the start-up reminder box, used to tell whether that box was
// printed.
const char *const kBox = "*----------------------------------------------------------------------------*\n";

}  // namespace

// Option names match regardless of case, and '+' reverses a boolean option. -file takes every
// following word up to the next option. Numbers are read as DecimalValue reads them, so 70000
// becomes 4464. Patch WAD names are echoed as given but upper-cased in the missing-file warning.
// Any bad argument ends the run with status 5.
TEST(CommandLine, OptionsAndTheirMessages) {
  std::string dir = vt::DirWithMiniIwad("cmdline");
  const std::vector<OptionCase> cases = {
      {{"-DeBuG"}, {"Debug mode ON.\n"}, 0},
      {{"-d", "+d"}, {"Debug mode ON.\n", "Debug mode OFF.\n"}, 0},
      {{"-debug", "-qq", "+sb", "-c"},
       {"Debug mode ON.\n", "Quieter mode ON.\n", "Mouse buttons restored.\n",
        "Alternate Things color set.\n"},
       0},
      {{"-file", "a.wad", "b.wad", "-q"},
       {"Patch WAD file: a.wad.\n", "Patch WAD file: b.wad.\n", "Quiet mode ON.\n",
        "Warning: patch WAD file \"A.WAD\" doesn't exist.  Ignored.\n",
        "Warning: patch WAD file \"B.WAD\" doesn't exist.  Ignored.\n"},
       0},
      {{"-file", "-q"}, {"Quiet mode ON.\n"}, 0, {"Patch WAD file"}},
      {{"+pw", "one two.wad"}, {"Patch WAD file: one two.wad.\n"}, 0},
      {{"-z", "12x"}, {"Initial zoom factor: 12.\n"}, 0},
      {{"-z", "abc"}, {"Initial zoom factor: 0.\n"}, 0},
      {{"-zoom", "70000"}, {"Initial zoom factor: 4464.\n"}, 0},
      {{"+Z", "  -3"}, {"Initial zoom factor: -3.\n"}, 0},
      {{"-sf", "5", "-scrollpixels", "3", "-v", "4"},
       {"Split factor: 5.\n", "Map scroll pixels: 3.\n", "Default video mode: 4.\n"},
       0},
      {{"-bgi", "VGA256", "-ceilheight", "200"},
       {"Default video driver: VGA256.\n", "Default ceiling height: 200.\n"},
       0},
      {{"-CONFIG", "x.ini"},
       {"Warning: Configuration file not found (VEK2.INI)\n", "Config file: x.ini.\n"},
       0},
      {{"+reminder1"}, {"Loading main WAD file: DOOM2.WAD...\n"}, 0, {kBox, "reminder"}},
      {{"-reminder1", "-s0", "+i"}, {"Select 0 by default.\n", "Info bar hidden.\n", kBox}, 0},
      {{"foo"}, {"\nProgram Error: *** options must start with '-' or '+' ***\n"}, 5},
      {{"-nope"}, {"\nProgram Error: *** invalid argument: \"-nope\" ***\n"}, 5},
      {{"+?"}, {"invalid argument: \"+?\""}, 5},
      {{"-"}, {"invalid argument: \"-\""}, 5},
      {{"-w"}, {"\nProgram Error: *** missing argument after \"-w\" ***\n"}, 5},
      {{"-d", "-config"}, {"Debug mode ON.\n", "missing argument after \"-config\""}, 5},
      {{"-file"}, {"missing argument after \"-file\""}, 5},
      {{"+pwad"}, {"missing argument after \"+pwad\""}, 5},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.args[0]);
    auto r = Vek2(dir, c.args);
    EXPECT_EQ(r.status, c.status) << r.out;
    ExpectInOrder(r.out, c.expected);
    for (auto &a : c.absent) EXPECT_EQ(r.out.find(a), std::string::npos) << a;
    // A command-line error must stop the program before the main WAD is loaded.
    if (c.status == 5) {
      EXPECT_EQ(r.out.find("Loading main WAD"), std::string::npos);
    }
  }
}

// Usage is printed and the run ends with status 0 as soon as -?, -h or -HELP is read. Options
// before it still take effect. The word after it is never parsed, since "nonsense" would otherwise
// fail with status 5.
TEST(CommandLine, UsageEndsTheRun) {
  std::string dir = vt::DirWithMiniIwad("usage");
  for (const char *arg : {"-?", "-h", "-HELP"}) {
    auto r = Vek2(dir, {"-d", arg, "nonsense"});
    EXPECT_EQ(r.status, 0) << arg;
    ExpectInOrder(r.out, {"Debug mode ON.\n", "Usage:\n", "VEK2 [-w <main_wad_file>]",
                          "Default is DOOM.WAD\n",
                          "Put a '+' instead of a '-' before boolean options to reverse their "
                          "effect.\n"});
    EXPECT_EQ(r.out.find("Loading"), std::string::npos);
  }
}

// With no arguments and no INI file, the program prints its banner, warns that the configuration
// is missing, shows the reminder box, loads DOOM2.WAD, prints the prompt and says goodbye, writing
// nothing to standard error.
TEST(StartUp, DefaultsBannerWarningAndReminder) {
  std::string dir = vt::DirWithMiniIwad("defaults");
  auto r = Vek2(dir, {});
  EXPECT_EQ(r.status, 0);
  ExpectInOrder(r.out, {"VEK 2", "Warning: Configuration file not found (VEK2.INI)\n", std::string("\n") + kBox,
                        "| Welcome to VEK 2!  This is a powerful utility", kBox,
                        "\nLoading main WAD file: DOOM2.WAD...\n", "\n[? for help]> \n",
                        "Goodbye...\n"});
  EXPECT_TRUE(r.err.empty()) << r.err;
}

// Keys and boolean words ignore case, spaces and tabs around '=' and CRLF line ends are accepted,
// and blank and '#' lines are skipped. A value with a trailing space is rejected. Each bad line
// ends the run with status 5.
TEST(ConfigFile, LinesAndTheirEffects) {
  std::string dir = vt::DirWithMiniIwad("config");
  const std::vector<OptionCase> cases = {
      {{"debug=yes\n"}, {"Debug mode ON.\n"}, 0},
      {{"# a comment\n\nDebug = ON\n"}, {"Debug mode ON.\n"}, 0},
      {{"debug = TRUE\r\nexpert\t=\t1\r\nquiet = off\r\n"},
       {"Debug mode ON.\n", "Expert mode ON.\n", "Quiet mode OFF.\n"},
       0},
      {{"  zoom =12x\nfloorheight = -8\n"},
       {"Initial zoom factor: 12.\n", "Default floor height: -8.\n"},
       0},
      {{"walltexture = STARTAN3\nmain = other.wad\n"},
       {"Default wall texture: STARTAN3.\n", "Main WAD file: other.wad.\n",
        "error opening \"other.wad\""},
       5},
      {{"pwad = my level.wad\n"},
       {"Patch WAD file: my level.wad.\n",
        "Warning: patch WAD file \"MY LEVEL.WAD\" doesn't exist.  Ignored.\n"},
       0},
      {{"file = a.wad  b.wad\n"}, {"Patch WAD file: a.wad.\n", "Patch WAD file: b.wad.\n"}, 0},
      {{"reminder1 = no\n"}, {"Loading main WAD"}, 0, {kBox}},
      {{"config = other.ini\n"}, {"Config file: other.ini.\n", "Loading main WAD"}, 0},
      {{"x"}, {"Loading main WAD"}, 0},  // one character without a line end: skipped
      {{"debug yes\n"}, {"\nProgram Error: *** invalid line in VEK2.INI (no '=') ***\n"}, 5},
      {{"debug\n"}, {"\nProgram Error: *** invalid line in VEK2.INI (ends prematurely) ***\n"}, 5},
      {{"debug \n"}, {"invalid line in VEK2.INI (no '=')"}, 5},
      {{"   \n"}, {"invalid line in VEK2.INI (ends prematurely)"}, 5},
      {{"d = yes\n"}, {"\nProgram Error: *** Invalid option in VEK2.INI: \"d\" ***\n"}, 5},
      {{"\xff\xfe = 1\n"}, {"Invalid option in VEK2.INI: \"\xff\xfe\""}, 5},
      {{"debug = maybe\n"},
       {"\nProgram Error: *** invalid value for option debug: \"maybe\" ***\n"},
       5},
      {{"debug = yes \n"}, {"invalid value for option debug: \"yes \""}, 5},
      // A line over 1023 characters is read as two: here a comment, then a
      // line holding only a key.
      {{"#" + std::string(1022, 'c') + "xyz\n"}, {"invalid line in VEK2.INI (ends prematurely)"}, 5},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.args[0]);
    // The case's text becomes the INI file, rewritten before each run so that no case sees another
    // case's settings.
    WriteFile(dir + "/vek2.ini", c.args[0]);
    auto r = Vek2(dir, {});
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_EQ(r.out.find("Configuration file not found"), std::string::npos);
    ExpectInOrder(r.out, c.expected);
    for (auto &a : c.absent) EXPECT_EQ(r.out.find(a), std::string::npos) << a;
  }
}

// The file named by -config replaces VEK2.INI, whose zoom of 1 never appears. Its settings print
// before those of the command line, so -z 5 wins over the file's zoom of 3.
TEST(ConfigFile, NamedByConfigAndOverriddenByTheCommandLine) {
  std::string dir = vt::DirWithMiniIwad("config2");
  WriteFile(dir + "/VEK2.INI", "zoom = 1\n");
  WriteFile(dir + "/mine.ini", "zoom = 3\npwad = first.wad\n");
  auto r = Vek2(dir, {"-pw", "second.wad", "-config", "mine.ini", "-z", "5"});
  EXPECT_EQ(r.status, 0);
  // The file's patch WAD is opened before the command line's.
  ExpectInOrder(r.out, {"Initial zoom factor: 3.\n", "Patch WAD file: first.wad.\n",
                        "Patch WAD file: second.wad.\n", "Config file: mine.ini.\n",
                        "Initial zoom factor: 5.\n", "\"FIRST.WAD\" doesn't exist",
                        "\"SECOND.WAD\" doesn't exist"});
  EXPECT_EQ(r.out.find("zoom factor: 1."), std::string::npos);
}

// The first run logs a welcome line and an end line. The second, fed a command on standard input,
// fails with status 5 and appends its welcome and the error text, so the log grows across runs.
TEST(Log, TimeStampedLinesAndTheFatalError) {
  std::string dir = vt::DirWithMiniIwad("log");
  auto r = Vek2(dir, {"-d"});
  ASSERT_EQ(r.status, 0);
  r = Vek2(dir, {"-d"}, "R DOOM2.WAD\n");
  ASSERT_EQ(r.status, 5);
  std::string log = ReadFile(dir + "/VEK2.LOG");
  // Matches a three-letter day and month, the day of the month padded with a space, hh:mm:ss and a
  // four-digit year.
  const std::string stamp = R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4})";
  std::regex expected(stamp + ": Welcome to VEK 2!\n" + stamp + ": The end!\n\n\n" + stamp +
                      ": Welcome to VEK 2!\n"
                      "\nProgram Error: \\*\\*\\* \"DOOM2.WAD\" is not a patch WAD file \\*\\*\\*\n");
  // regex_match requires the whole log to match, so any extra or missing line fails.
  EXPECT_TRUE(std::regex_match(log, expected)) << log;

  // Without -d nothing is logged.
  Vek2(dir, {});
  // A run without -d must leave the log unchanged byte for byte.
  EXPECT_EQ(ReadFile(dir + "/VEK2.LOG"), log);
}

TEST(Log, UnopenableLogOnlyWarns) {
  std::string dir = vt::DirWithMiniIwad("nolog");
  // A directory named VEK2.LOG cannot be opened as the log file, which forces the warning path.
  // The run still ends with status 0.
  ASSERT_EQ(mkdir((dir + "/VEK2.LOG").c_str(), 0755), 0);
  auto r = Vek2(dir, {"-d"});
  EXPECT_EQ(r.status, 0);
  ExpectInOrder(r.out, {"Debug mode ON.\n", "Warning: Could not open log file \"VEK2.LOG\"\n*---"});
}

// AppendItemToList returns the list, which may have moved, so the result is always stored back. A
// null list starts a new one, an empty string is kept as an item, and a null pointer ends the
// array.
TEST(AppendItemToList, GrowsANullTerminatedListOfCopies) {
  char **list = nullptr;
  char item[] = "first";
  list = AppendItemToList(list, item);
  item[0] = 'F';  // the list keeps its own text
  list = AppendItemToList(list, "second");
  list = AppendItemToList(list, "");
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list[0], "first");
  EXPECT_STREQ(list[1], "second");
  EXPECT_STREQ(list[2], "");
  EXPECT_EQ(list[3], nullptr);
  // The copies are released one by one with FreeMemory, and then the array itself.
  for (char **item = list; *item; item++) FreeMemory(*item);
  FreeMemory(list);
}

// DecimalValue skips leading blanks, takes one sign and stops at the first non-digit. It keeps the
// value modulo 65536 as a signed 16-bit number: 70000 - 65536 = 4464, 32768 wraps to -32768 and
// -32769 to 32767. A blank between the sign and the digits gives 0.
TEST(DecimalValue, ReadsLikeAtoiKeepingTheLow16Bits) {
  const std::pair<const char *, int> cases[] = {
      {"12", 12},     {"12x", 12},      {"abc", 0},       {"", 0},        {"  \t-7", -7},
      {"+9", 9},      {"- 9", 0},       {"70000", 4464},  {"32768", -32768},
      {"-32769", 32767}, {"9999999999", int16_t(uint16_t(9999999999ull % 65536))},
  };
  for (auto &c : cases) EXPECT_EQ(DecimalValue(c.first), c.second) << c.first;
}
