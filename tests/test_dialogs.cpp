// Dialog boxes driven by input scripts: number fields, the name chooser, the
// file-name box, confirmations and messages. A box is not redrawn after the
// key that closes it, so the screen afterwards shows it as it was just
// before that key.
#include <cstring>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "tests/menus_fixture.h"
#include "ui/menus.h"

namespace {

using DialogTest = ScreenTest;

// Each test feeds a key script through Keys (or WithMouse), calls one dialog function, then checks
// its return value, what it wrote back through its pointer argument, and the pixels and text left
// on the screen via TextAt, Pixel and RaisedBoxAt. Boxes stay drawn after they close, so a test
// calls SetUp between cases when its screen checks must see only the latest box. A test without
// SetUp in its loop checks, after the loop, the box left by the last case. The preview test shares
// the global previewCalls with RecordPreview and clears it before each chooser call.
TEST_F(DialogTest, InputIntegerKeys) {
  struct Case {
    int16_t initial, minv, maxv;
    const char *script;
    uint16_t key;
    int16_t value;
    const char *shown;  // the field just before the last key
    // The colour of the shown text follows the range: 300 and -5 against 0..255 are LIGHTGRAY,
    // in-range values and the bare "-0" are WHITE.
    int colour;
  } cases[] = {
      {10, 0, 255, "type 300\nkey Tab", KEY_TAB, 300, "300", LIGHTGRAY},
      {10, 0, 255, "key -\nkey Tab", KEY_TAB, 0, "-0", WHITE},
      {10, 0, 255, "key -\nkey Backspace\nkey Tab", KEY_TAB, 0, "0", WHITE},
      {10, 0, 255, "type 5\nkey -\nkey Left", KEY_LEFT, -5, "-5", LIGHTGRAY},
      {10, 0, 255, "key Backspace\nkey Up", KEY_UP, 1, "1", WHITE},  // editing keeps the text
      {10, 0, 255, "type 7\nkey Shift+Tab", KEY_SHIFT_TAB, 7, "7", WHITE},
      {10, 0, 255, "key Esc", KEY_ESC, -32767, "10", WHITE},
      {-5, 0, 255, "key Down", KEY_DOWN, -5, "-5", LIGHTGRAY},
      {300, 0, 255, "key Enter\nkey Right", KEY_RIGHT, 300, "300", LIGHTGRAY},
      {10, -32768, 32767, "type 32767\nkey Enter", KEY_ENTER, 3276, "3276", WHITE},
      {10, -32768, 32767, "type 32749\nkey Enter", KEY_ENTER, 32749, "32749", WHITE},
  };
  // SetUp clears the screen for each case. In the full-range cases 32767 loses its last digit and
  // leaves 3276, while 32749 is taken whole.
  for (const Case &c : cases) {
    SetUp();
    Keys(c.script);
    // InputInteger edits value in place; on Esc it is set to -32767, not left at its initial
    // value.
    int16_t value = c.initial;
    // The return is the key that ended the edit, cast to uint16_t to match the KEY_ constants.
    EXPECT_EQ(uint16_t(InputInteger(10, 10, &value, c.minv, c.maxv)), c.key) << c.script;
    EXPECT_EQ(value, c.value) << c.script;
    EXPECT_TRUE(TextAt(13, 13, c.shown, c.colour)) << c.script;
    // The field's frame: dark grey at the top-left corner, white at the bottom-right (71, 23).
    EXPECT_EQ(Pixel(10, 10), DARKGRAY);  // the sunken field
    EXPECT_EQ(Pixel(71, 23), WHITE);
  }
}

TEST_F(DialogTest, InputIntegerValue) {
  struct Case {
    const char *script;
    int16_t result;
  } cases[] = {
      {"type 3\nkey Enter", 3},  // the first key replaces the 10
      {"type 300\nkey Enter\nkey Backspace\nkey Enter", 30},
      {"key Tab\nkey Up\nkey Enter", 10},  // other ending keys beep and go on
      {"key Esc", -32767},
  };
  // No SetUp here, so every box is drawn in the same centred place and the checks below see the
  // last one, the Esc case, still showing 10.
  for (const Case &c : cases) {
    Keys(c.script);
    EXPECT_EQ(InputIntegerValue(-1, -1, 0, 255, 10), c.result) << c.script;
  }
  // The last box, centred: 41 characters of prompt give 353 x 55 pixels.
  EXPECT_TRUE(RaisedBoxAt(143, 212, 496, 267));
  EXPECT_TRUE(TextAt(153, 220, "Enter a decimal number between 0 and 255:", WHITE));
  EXPECT_EQ(Pixel(153, 240), DARKGRAY);
  EXPECT_TRUE(TextAt(156, 243, "10", WHITE));
}

// Typing 300 greys the text; mending it to 30 makes it white again, while Esc returns -32767 and
// leaves "300" grey.
TEST_F(DialogTest, InputIntegerValueOutOfRangeIsGreyUntilMended) {
  Keys("type 300\nkey Enter\nkey Backspace\nkey Enter");
  EXPECT_EQ(InputIntegerValue(-1, -1, 0, 255, 10), 30);
  EXPECT_TRUE(TextAt(156, 243, "30", WHITE));
  Keys("type 300\nkey Esc");
  EXPECT_EQ(InputIntegerValue(-1, -1, 0, 255, 10), -32767);
  EXPECT_TRUE(TextAt(156, 243, "300", LIGHTGRAY));
}

// Seven names in sorted order, matching the count of 7 passed to the chooser; the const_cast only
// fits the char * parameter type.
char *kTextures[] = {const_cast<char *>("AASHITTY"), const_cast<char *>("BIGDOOR1"),
                     const_cast<char *>("BIGDOOR2"), const_cast<char *>("BRICK1"),
                     const_cast<char *>("CRATE1"),   const_cast<char *>("DOOR1"),
                     const_cast<char *>("EXITSIGN")};

TEST_F(DialogTest, NameChooserKeys) {
  struct Case {
    const char *initial, *script, *result;
  } cases[] = {
      {"", "type bi\nkey Tab\nkey Down\nkey Enter", "BIGDOOR2"},
      {"", "type BIG\nkey Enter\nkey Tab\nkey Enter", "BIGDOOR1"},  // Enter needs an exact name
      {"", "type ZZ\nkey Tab\nkey Enter", "EXITSIGN"},
      {"", "type BIGDOOR12\nkey Enter", "BIGDOOR1"},  // no room for the 2
      {"BIGDOOR2", "type B\nkey Tab\nkey Enter", "BIGDOOR1"},
      {"BIGDOOR2", "key Backspace\ntype 1\nkey Enter", "BIGDOOR1"},
      {"AASHITTY", "key Up\nkey Enter", "AASHITTY"},
      {"EXITSIGN", "key Down\nkey Enter", "EXITSIGN"},
      {"CRATE1", "key Home\nkey Enter", "AASHITTY"},
      {"CRATE1", "key End\nkey Enter", "EXITSIGN"},
      {"BRICK1", "key PgUp\nkey Enter", "AASHITTY"},
      {"EXITSIGN", "key PgUp\nkey Enter", "BIGDOOR1"},
      {"AASHITTY", "key PgUp\nkey Enter", "AASHITTY"},
      {"AASHITTY", "key PgDn\nkey Enter", "DOOR1"},
      {"BIGDOOR2", "key PgDn\nkey Enter", "BIGDOOR2"},  // fewer than 5 entries follow
      {"BRICK1", "key Esc", ""},
  };
  for (const Case &c : cases) {
    Keys(c.script);
    // Nine bytes: eight characters and the terminator, so typing BIGDOOR12 keeps BIGDOOR1. PgDn
    // moves 5 entries: from AASHITTY (0) to DOOR1 (5); from BIGDOOR2 (2) index 7 is past the end,
    // so it stays. PgUp from EXITSIGN (6) gives BIGDOOR1 (1).
    char name[9] = {};
    strcpy(name, c.initial);
    InputNameFromList(10, 10, "Wall texture:", 7, kTextures, name);
    EXPECT_STREQ(name, c.result) << c.initial << ": " << c.script;
  }
}

TEST_F(DialogTest, NameChooserShowsTheListFromTheTypedText) {
  struct Case {
    const char *script, *top, *second, *shown;
    int colour;
  } cases[] = {
      {"type BI\nkey Esc", "BIGDOOR1", "BIGDOOR2", "BI", LIGHTGRAY},
      {"type BI\nkey Tab\nkey Esc", "BIGDOOR1", "BIGDOOR2", "BIGDOOR1", WHITE},
      {"type BR\nkey Esc", "BRICK1", "CRATE1", "BR", LIGHTGRAY},
      {"type ZZ\nkey Esc", "EXITSIGN", "        ", "ZZ", LIGHTGRAY},
  };
  for (const Case &c : cases) {
    SetUp();
    Keys(c.script);
    char name[9] = "";
    InputNameFromList(10, 10, "Wall texture:", 7, kTextures, name);
    // List lines are 10 pixels apart. For "ZZ" the list starts at EXITSIGN, the last name, and the
    // line below it is blank.
    EXPECT_TRUE(TextAt(120, 40, c.top, BLACK)) << c.script;
    EXPECT_TRUE(TextAt(120, 50, c.second, BLACK)) << c.script;
    EXPECT_EQ(Pixel(120, 89), LIGHTGRAY);  // the list area holds 5 lines
    EXPECT_TRUE(TextAt(23, 41, c.shown, c.colour)) << c.script;
  }
  EXPECT_TRUE(RaisedBoxAt(10, 10, 184, 95));
  EXPECT_TRUE(TextAt(20, 18, "Wall texture:", WHITE));
  EXPECT_EQ(Pixel(20, 38), DARKGRAY);  // the sunken entry field
  EXPECT_EQ(Pixel(111, 51), WHITE);
}

// One preview callback: its rectangle, the name, and the pixel at its top-left corner before
// RecordPreview painted it.
struct PreviewCall {
  int x1, y1, x2, y2;
  std::string name;
  int cornerBefore;
};
std::vector<PreviewCall> previewCalls;

// Painting the corner LIGHTRED lets the next call's cornerBefore show whether the chooser cleared
// the preview area in between.
void RecordPreview(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char *name) {
  previewCalls.push_back({x1, y1, x2, y2, name, ScreenGetPixel(x1, y1)});
  ScreenPutPixel(x1, y1, LIGHTRED);  // must be cleared before the next call
}

TEST_F(DialogTest, NameChooserPreview) {
  previewCalls.clear();
  Keys("type b\nkey Tab\nkey Enter");
  char name[9] = "DOOR1";
  InputNameFromListWithFunc(10, 10, "Wall texture:", 7, kTextures, 5, name, 64, 80,
                            RecordPreview);
  EXPECT_STREQ(name, "BIGDOOR1");
  // Three calls: the initial DOOR1, the typed "b" shown as "B", and BIGDOOR1 after Tab; the
  // closing Enter adds none.
  ASSERT_EQ(previewCalls.size(), 3u);
  const char *names[] = {"DOOR1", "B", "BIGDOOR1"};
  for (size_t i = 0; i < 3; i++) {
    const PreviewCall &p = previewCalls[i];
    EXPECT_EQ(p.name, names[i]);
    EXPECT_EQ(p.x1, 187);  // beside the list: 10 + 8 * 8 + 113
    EXPECT_EQ(p.y1, 21);
    // The rectangle is 64 x 80 pixels: 187 + 64 - 1 = 250 and 21 + 80 - 1 = 100.
    EXPECT_EQ(p.x2, 250);
    EXPECT_EQ(p.y2, 100);
    EXPECT_EQ(p.cornerBefore, BLACK);
  }
  // Taller than 65 pixels: the box grows to the preview; a white frame
  // below and right of it, dark grey above and left.
  EXPECT_TRUE(RaisedBoxAt(10, 10, 258, 110));
  EXPECT_EQ(Pixel(186, 20), DARKGRAY);
  EXPECT_EQ(Pixel(251, 101), WHITE);
  EXPECT_EQ(Pixel(187, 21), LIGHTRED);

  // Limited to the screen.
  previewCalls.clear();
  Keys("key Esc");
  // Placed at y 420, the 80-pixel preview would run past the screen, so its bottom is held at row
  // 479.
  InputNameFromListWithFunc(10, 420, "Wall texture:", 7, kTextures, 5, name, 64, 80,
                            RecordPreview);
  ASSERT_EQ(previewCalls.size(), 1u);
  EXPECT_EQ(previewCalls[0].y2, 479);
}

TEST_F(DialogTest, FileNameMustBeDos83) {
  struct Case {
    const char *typed, *result;
  } cases[] = {
      {"MAP01.WAD", "MAP01.WAD"},
      {"d:\\dir\\map01.wad", "D:\\DIR\\MAP01.WAD"},
      {"D:/DIR/MAP01.WAD", "D:/DIR/MAP01.WAD"},
      {"12345678.123", "12345678.123"},
      {"LONGFILENAME.WAD", ""},
      {"MAP01.WADX", ""},
      {"123456789", ""},
      {"DIRECTORY\\MAP01.WAD", ""},
      {"C:LEVELS12.WAD", "C:LEVELS12.WAD"},  // the drive is not part of the name
      {"C:LEVELS123.WAD", ""},
  };
  for (const Case &c : cases) {
    // A refused name keeps the box open, so the trailing Esc cancels it and the result is empty.
    // Accepted names are uppercased and keep their slashes. Each path part is checked against
    // eight characters plus a three-character extension, so a nine-character directory fails too.
    Keys(std::string("type ") + c.typed + "\nkey Enter\nkey Esc");
    char path[80] = "";
    InputFileName(10, 10, "Save as:", 79, path);
    EXPECT_STREQ(path, c.result) << c.typed;
  }
}

TEST_F(DialogTest, FileNameKeys) {
  struct Case {
    int16_t maxlen;
    const char *initial, *script, *result;
  } cases[] = {
      {79, "MAP01.WAD", "key Enter", "MAP01.WAD"},
      {79, "MAP01.WAD", "key Backspace\nkey Enter", "MAP01.WA"},
      {79, "MAP01.WAD", "type x\nkey Enter", "X"},
      {79, "MAP01.WAD", "key Esc", ""},
      {79, "", "key Enter", ""},
      {12, "", "type ABCDEFGH.WADXYZ\nkey Enter", "ABCDEFGH.WAD"},
  };
  // The first typed key replaces the initial text (x gives "X"), and maxlen 12 stops input after
  // ABCDEFGH.WAD.
  for (const Case &c : cases) {
    Keys(c.script);
    char path[80] = "";
    strcpy(path, c.initial);
    InputFileName(10, 10, "Save as:", c.maxlen, path);
    EXPECT_STREQ(path, c.result) << c.initial << ": " << c.script;
  }
}

TEST_F(DialogTest, FileNameDisplay) {
  Keys("type LONGFILENAME.WAD\nkey Esc");
  char path[80] = "";
  InputFileName(10, 10, "Save as:", 79, path);
  // The box width 196 - 10 holds 20 visible characters of the field.
  EXPECT_TRUE(RaisedBoxAt(10, 10, 196, 60));  // 20 visible characters
  EXPECT_TRUE(TextAt(20, 18, "Save as:", WHITE));
  EXPECT_EQ(Pixel(20, 38), DARKGRAY);
  EXPECT_EQ(Pixel(185, 51), WHITE);
  EXPECT_TRUE(TextAt(23, 41, "LONGFILENAME.WAD", LIGHTGRAY));

  // Longer than the field: its end behind a double arrow.
  SetUp();
  // The path is uppercased and, being longer than the field, shown as its last 19 characters from
  // x 31.
  Keys("type c:\\levels\\episode1\\map01.wad\nkey Esc");
  InputFileName(10, 10, "Save as:", 79, path);
  const std::string typed = "C:\\LEVELS\\EPISODE1\\MAP01.WAD";
  EXPECT_TRUE(TextAt(31, 41, typed.substr(typed.size() - 19), WHITE));
  const uint8_t *arrow = FontGlyph('<');
  // The '<' glyph is drawn twice, 2 pixels apart, to make the double arrow; each row byte has its
  // leftmost pixel in the high bit.
  for (int row = 0; row < 8; row++) {
    for (int col = 0; col < 8; col++) {
      if (!(arrow[row] & (0x80 >> col))) continue;
      EXPECT_EQ(Pixel(21 + col, 41 + row), WHITE);
      EXPECT_EQ(Pixel(23 + col, 41 + row), WHITE);
    }
  }
}

TEST_F(DialogTest, ConfirmTakesOnlyY) {
  struct Case {
    const char *script;
    int result;
  } cases[] = {
      {"key y", 1}, {"key Y", 1}, {"key Enter", 0}, {"key Esc", 0}, {"key n", 0}, {"key Space", 0},
  };
  for (const Case &c : cases) {
    Keys(c.script);
    EXPECT_EQ(Confirm(10, 10, "Delete these objects?", nullptr), c.result) << c.script;
  }
  // 46 columns at least: the key prompt's length.
  EXPECT_TRUE(RaisedBoxAt(10, 10, 400, 53));
  EXPECT_TRUE(TextAt(20, 18, "Delete these objects?", WHITE));
  EXPECT_TRUE(TextAt(20, 38, "Press Y to confirm, or any other key to cancel", YELLOW));

  SetUp();
  Keys("key y");
  // With two lines the box keeps its height of 53, and the key prompt drops from 28 to 38 pixels
  // below the top.
  EXPECT_EQ(Confirm(-1, -1, "First line", "Second line"), 1);
  EXPECT_TRUE(RaisedBoxAt(124, 213, 514, 266));
  EXPECT_TRUE(TextAt(134, 231, "Second line", WHITE));
  EXPECT_TRUE(TextAt(134, 251, "Press Y to confirm, or any other key to cancel", YELLOW));
}

TEST_F(DialogTest, NotifyWaitsForAKey) {
  Keys("key Esc");
  // Notify reads exactly one key, any key, before it returns.
  Notify(10, 10, "Done.", nullptr);
  EXPECT_TRUE(RaisedBoxAt(10, 10, 272, 53));  // 30 columns at least
  EXPECT_TRUE(TextAt(20, 18, "Done.", WHITE));
  EXPECT_TRUE(TextAt(20, 38, "Press any key to continue...", YELLOW));
}

TEST_F(DialogTest, DisplayMessageClearsTheScreenAndReturns) {
  // DisplayMessage reads no key. The black pixel at (5, 5) shows it cleared the white box drawn
  // just before.
  Keys("");  // no key is read
  SetColor(WHITE);
  DrawScreenBox(0, 0, 20, 20);
  DisplayMessage(-1, -1, "Reading %s...", "MAP01");
  EXPECT_EQ(Pixel(5, 5), BLACK);
  EXPECT_TRUE(RaisedBoxAt(235, 219, 403, 259));
  EXPECT_TRUE(TextAt(255, 236, "Reading MAP01...", BLACK));
}

TEST_F(DialogTest, NotImplemented) {
  Keys("key x");
  NotImplemented();
  EXPECT_TRUE(RaisedBoxAt(140, 220, 500, 260));
  EXPECT_TRUE(TextAt(150, 230, "This function is not implemented... Yet!", RED));
  EXPECT_TRUE(TextAt(150, 245, "Press any key to return to the editor...", YELLOW));
}

// With a mouse, every box hides the pointer while it runs and shows it again.
TEST_F(DialogTest, PointerShownAgainAfterEachBox) {
  // One key per box, in call order: Enter keeps 10, MAP01 then Enter names the file, Y confirms,
  // Enter closes Notify, Enter takes the exact name BRICK1, and Esc closes NotImplemented.
  WithMouse(
      "key Enter\n"
      "type MAP01\nkey Enter\n"
      "key Y\n"
      "key Enter\n"
      "key Enter\n"
      "key Esc");
  // The visibility before any box; each box must leave the driver at this same value.
  const int visibility = MouseDriverVisibility();
  char name[9] = "BRICK1", path[20] = "";
  EXPECT_EQ(InputIntegerValue(-1, -1, 0, 255, 10), 10);
  EXPECT_EQ(MouseDriverVisibility(), visibility);
  InputFileName(-1, -1, "Save as:", 19, path);
  EXPECT_EQ(MouseDriverVisibility(), visibility);
  EXPECT_EQ(Confirm(-1, -1, "Sure?", nullptr), 1);
  EXPECT_EQ(MouseDriverVisibility(), visibility);
  Notify(-1, -1, "Done.", nullptr);
  EXPECT_EQ(MouseDriverVisibility(), visibility);
  InputNameFromList(-1, -1, "Name:", 7, kTextures, name);
  EXPECT_EQ(MouseDriverVisibility(), visibility);
  NotImplemented();
  EXPECT_EQ(MouseDriverVisibility(), visibility);
  DisplayMessage(-1, -1, "Saving...");
  EXPECT_EQ(MouseDriverVisibility(), visibility);
}

}  // namespace
