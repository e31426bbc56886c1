// The input script of headless runs, read through the keyboard and the mouse
// driver as the program reads them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mousedrv.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/childtest.h"
#include "tests/support/testutil.h"
#include "tests/support/wadimage.h"

namespace {

// TearDown loads a null script, which, as ScriptFromTheEnvironment shows, takes the script from
// VEK2_INPUT instead, so lines left over by a test do not reach the next one.
class Script : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VEK2_VIDEO", "headless", 1);
    ScreenOpen(SCR_VGA, SCR_VGAHI);
    ASSERT_EQ(ScreenResult(), SCR_OK);
  }
  void TearDown() override {
    ScriptLoadText(nullptr);
    ScreenClose();
  }
};

// Names are matched ignoring case, Shift+m and Shift+M give the same code, surrounding spaces are
// ignored, and in Alt++ the second plus is the key; a modifier in the line also sets the shift
// state read after the key.
TEST_F(Script, KeyNamesGiveBiosCodesAndShiftStates) {
  struct Case {
    const char *line;
    uint16_t code;
    uint8_t shift;
  } cases[] = {
      {"key q", 0x1071, 0},          {"key Q", 0x1051, 0},           {"key +", 0x0D2B, 0},
      {"key #", 0x0423, 0},          {"key 3", 0x0433, 0},           {"key Enter", KEY_ENTER, 0},
      {"key esc", KEY_ESC, 0},       {"key Tab", KEY_TAB, 0},        {"key Shift+Tab", KEY_SHIFT_TAB, SHIFT_LEFT},
      {"key Backspace", KEY_BACKSPACE, 0}, {"key Space", KEY_SPACE, 0}, {"key Up", KEY_UP, 0},
      {"key Down", KEY_DOWN, 0},     {"key Left", KEY_LEFT, 0},      {"key Right", KEY_RIGHT, 0},
      {"key PgUp", KEY_PGUP, 0},     {"key PgDn", KEY_PGDN, 0},      {"key Home", KEY_HOME, 0},
      {"key End", KEY_END, 0},       {"key Ins", KEY_INS, 0},        {"key Del", KEY_DEL, 0},
      {"key F1", KEY_F1, 0},         {"key F10", KEY_F10, 0},        {"key Alt+F", 0x2100, SHIFT_ALT},
      {"key alt+x", 0x2D00, SHIFT_ALT}, {"key Shift+M", 0x324D, SHIFT_LEFT}, {"key Shift+m", 0x324D, SHIFT_LEFT},
      {"key Ctrl+C", 0x2E03, SHIFT_CTRL}, {"key Alt+1", 0x7800, SHIFT_ALT}, {"key Shift+F1", 0x5400, SHIFT_LEFT},
      {"key Ctrl+Home", 0x7700, SHIFT_CTRL}, {"key Shift+G", 0x2247, SHIFT_LEFT}, {"  key   <  ", 0x333C, 0},
      {"key Alt++", 0x8300, SHIFT_ALT},
  };
  for (const Case &c : cases) {
    ScriptLoadText((std::string(c.line) + "\n").c_str());
    // KeyWaiting is checked first, so the key is known to be waiting before the blocking read.
    ASSERT_TRUE(KeyWaiting()) << c.line;
    EXPECT_EQ(ReadKey(), c.code) << c.line;
    EXPECT_EQ(ShiftState(), c.shift) << c.line;
  }
}

TEST_F(Script, EventsAreTakenInOrder) {
  ScriptLoadText(
      "# a comment, then a blank line\n"
      "\n"
      "idle 2\n"
      "key a\n"
      "mouse 10 20 1\n"
      "key b\n"
      "idle 0\n"
      "mouse 30 40\n"
      "mouse 50 60 2\n"
      "type x y\n"
      "key Shift+c\n");
  // Without a nomouse line the driver is reported present (0xFFFF, against 0 in the next test) and
  // the pointer starts at x 320, half of the 640-pixel width.
  ASSERT_EQ(MouseDriverReset(), 0xFFFF);
  int x, y, b;
  // Each poll with nothing waiting uses up one step of an idle line; the mouse read in between
  // takes nothing from it, so idle 2 covers this poll and the one at the next check.
  EXPECT_FALSE(KeyWaiting());  // idle 2
  MouseDriverRead(&x, &y, &b);  // nothing to take: the reset position
  EXPECT_EQ(x, 320);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_TRUE(KeyWaiting());   // a key is seen ...
  EXPECT_TRUE(KeyWaiting());   // ... and not taken by a test
  EXPECT_EQ(ReadKey() & 0xFF, 'a');
  // A mouse line blocks the keys behind it until the mouse driver reads it, so polling reports no
  // key here.
  EXPECT_FALSE(KeyWaiting());  // the mouse line comes first (a driver reads it)
  MouseDriverRead(&x, &y, &b);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(b, 1);
  MouseDriverRead(&x, &y, &b);  // the key line is not a mouse line: nothing changes
  EXPECT_EQ(b, 1);
  EXPECT_EQ(ReadKey() & 0xFF, 'b');
  // A blocking read takes the mouse lines on its way to the next key.
  EXPECT_EQ(ReadKey() & 0xFF, 'x');
  MouseDriverRead(&x, &y, &b);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(b, 2);
  // type gives one key per character, the space between x and y included, and no shift state.
  EXPECT_EQ(ReadKey(), 0x3920);  // type keeps the spaces
  EXPECT_EQ(ReadKey() & 0xFF, 'y');
  EXPECT_EQ(ShiftState(), 0);
  EXPECT_EQ(ReadKey(), 0x2E43);
  EXPECT_EQ(ShiftState(), SHIFT_LEFT);
}

// With nomouse there is no driver to read mouse lines, so key polling skips them and reaches the
// z.
TEST_F(Script, WithoutADriverKeyTestsPassMouseLines) {
  ScriptLoadText("nomouse\nmouse 1 2 1\nmouse 3 4\nkey z\n");
  EXPECT_EQ(MouseDriverReset(), 0);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKey() & 0xFF, 'z');
}

// A key's modifier lasts only until the next event is taken: the mouse read clears Shift, and the
// idle poll clears Alt.
TEST_F(Script, ShiftFromAKeyEndsWithTheNextEvent) {
  ScriptLoadText("key Shift+M\nmouse 5 5 0\nkey Alt+E\nidle 1\nkey q\n");
  MouseDriverReset();
  EXPECT_EQ(ReadKey(), 0x324D);
  EXPECT_EQ(ShiftState(), SHIFT_LEFT);
  int x, y, b;
  MouseDriverRead(&x, &y, &b);
  EXPECT_EQ(ShiftState(), 0);
  EXPECT_EQ(ReadKey(), 0x1200);
  EXPECT_EQ(ShiftState(), SHIFT_ALT);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(ShiftState(), 0);
}

// scrolllock lines set or clear a bit that is combined with the modifiers of later key lines.
TEST_F(Script, ScrollLockTakesEffectWhenReached) {
  // The shift state read with a key reflects the scroll lock lines before it.
  ScriptLoadText("key a\nscrolllock on\nkey Shift+b\nscrolllock off\nkey c\n");
  ReadKey();
  EXPECT_EQ(ShiftState(), 0);
  ReadKey();
  EXPECT_EQ(ShiftState(), SHIFT_SCROLLLOCK | SHIFT_LEFT);
  ReadKey();
  EXPECT_EQ(ShiftState(), 0);
}

// A snap is written when input reaches its line, using the palette in force at that moment.
TEST_F(Script, SnapWritesTheScreenThroughThePalette) {
  const std::string dir = testutil::MakeTempDir("snap");
  const std::string first = dir + "/first.png", second = dir + "/second.png";
  ScriptLoadText(("idle 1\nsnap " + first + "\nkey a\nsnap " + second + "\nidle 1\n").c_str());
  ScreenSetColor(14);
  ScreenBar(10, 20, 29, 39);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_FALSE(testutil::FileExists(first));  // not reached yet: the idle line comes first
  // This poll takes the snap line on its way to key a, so the first file now exists.
  EXPECT_TRUE(KeyWaiting());
  ASSERT_TRUE(testutil::FileExists(first));
  ReadKey();
  uint8_t dac[768] = {};
  // Colour 14 becomes 63, 32, 1, which scale to 255, 129 and 4; the next poll passes the second
  // snap and stops at the idle line.
  dac[14 * 3] = 63, dac[14 * 3 + 1] = 32, dac[14 * 3 + 2] = 1;
  ScreenSetPalette(dac);
  EXPECT_FALSE(KeyWaiting());

  testutil::SnapImage img;
  auto read = [&](const std::string &path) { return img.Load(path) && img.w == 640 && img.h == 480; };
  ASSERT_TRUE(read(first));
  // Pixels are stored row by row, three bytes each, in a 640-pixel-wide image.
  auto at = [&](int x, int y, int k) { return img.rgb[(size_t(y) * 640 + size_t(x)) * 3 + size_t(k)]; };
  EXPECT_EQ(at(10, 20, 0), 255);  // the yellow of VGA
  EXPECT_EQ(at(29, 39, 1), 255);
  EXPECT_EQ(at(29, 39, 2), 85);
  // x 30 is just past the bar's right edge, 10..29.
  EXPECT_EQ(at(30, 39, 0), 0);
  ASSERT_TRUE(read(second));
  EXPECT_EQ(at(15, 25, 0), 255);  // 63 * 255 / 63
  EXPECT_EQ(at(15, 25, 1), 32 * 255 / 63);
  EXPECT_EQ(at(15, 25, 2), 4);
}

TEST_F(Script, ScriptFromTheEnvironment) {
  const std::string path = testutil::MakeTempDir("script") + "/in.txt";
  // Lines ending in CR LF are accepted, as the keys read below show.
  testutil::WriteFile(path, "type hi\r\nkey Enter\r\n");
  setenv("VEK2_INPUT", path.c_str(), 1);
  ScriptLoadText(nullptr);
  EXPECT_TRUE(ScriptActive());
  EXPECT_EQ(ReadKey(), 0x2368);
  EXPECT_EQ(ReadKey(), 0x1769);
  EXPECT_EQ(ReadKey(), KEY_ENTER);
  // In text mode the keys come from the script too.
  ScreenClose();
  ScriptLoadText("key y\n");
  EXPECT_EQ(ReadKey(), 0x1579);
  // Removed before TearDown, whose null load would otherwise read this file again.
  unsetenv("VEK2_INPUT");
}

// Running out of input is fatal in all three ways: a read after the last key, a polling loop after
// its idle steps, and a headless run with no script at all.
TEST_F(Script, DryScriptEndsTheProgram) {
  EXPECT_FATAL(
      {
        ScriptLoadText("key a\nidle 1\n");
        ReadKey();
        ReadKey();
      },
      "input script ended");
  EXPECT_FATAL(
      {
        ScriptLoadText("idle 3\n");
        for (;;) KeyWaiting();  // a polling loop never hangs
      },
      "input script ended");
  EXPECT_FATAL(
      {
        unsetenv("VEK2_INPUT");
        ScriptLoadText(nullptr);  // headless without a script: no input at all
        ReadKey();
      },
      "input script ended");
}

TEST_F(Script, BadLinesAreRefused) {
  const char *bad[] = {"key",      "key Shift+", "key F13x", "key Ctrl+1", "mouse 1",  "mouse 1 2 3 4",
                       "mouse a b", "idle -1",   "idle",     "scrolllock maybe", "snap", "jump 5"};
  for (const char *line : bad)
    EXPECT_FATAL(ScriptLoadText(line), "invalid line 1 in the input script") << line;
  EXPECT_FATAL(
      {
        setenv("VEK2_INPUT", "/nonexistent/script.txt", 1);
        ScriptLoadText(nullptr);
        KeyWaiting();
      },
      "cannot open the input script \"/nonexistent/script.txt\"");
}

}  // namespace

namespace {

// The real program reads the pager's key from the script in text mode, and a
// dry script ends it with status 5.
TEST(ScriptRun, PagerKeysComeFromTheScript) {
  using namespace testutil;
  // The child runs headless with its keys from keys.txt; a status of 5 marks a run ended by a dry
  // script.
  const std::string dir = MakeTempDir("scriptrun");
  MiniIwad({"MAP01", "MAP02", "MAP03", "MAP04", "MAP05"}).Write(dir + "/DOOM2.WAD", "IWAD");
  WriteFile(dir + "/keys.txt", "# the listing stops once and is aborted\nkey q\n");
  const std::map<std::string, std::string> env{{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir + "/keys.txt"}};
  RunResult r = RunVek2(dir, {"+reminder1"}, "M\nQ\n", env);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string prompt = "[Q to abort, any other key to continue]";
  // Searching again from one past the first prompt finds nothing, so the prompt was shown at most
  // once.
  EXPECT_EQ(r.out.find(prompt, r.out.find(prompt) + 1), std::string::npos);  // one stop only

  WriteFile(dir + "/keys.txt", "# nothing\n");
  r = RunVek2(dir, {"+reminder1"}, "M\nQ\n", env);
  EXPECT_EQ(r.status, 5);
  EXPECT_NE(r.out.find("input script ended"), std::string::npos) << r.out;
}

}  // namespace
