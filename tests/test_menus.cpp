// Numbered and pull-down menus driven by input scripts: placement, labels,
// hot keys, keyboard movement and the mouse.
#include "tests/menus_fixture.h"
#include "ui/menus.h"

namespace {

const char *kItems[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo",    "Foxtrot",
                        "Golf",  "Hotel", "India",   "Juliett", "Kilo", "Lima"};

int NumberedMenu(int16_t x0, int16_t y0, int16_t n) {
  return DisplayMenuArray(x0, y0, "Choose one", n, nullptr, kItems, nullptr);
}

// Four items, the last one disabled.
int FileMenu(int16_t x0, int16_t y0) {
  return PullDownMenu(x0, y0, "Open level", 111, 'O', 1, "Save", 222, 'S', 1, "Save as...", 333,
                      'A', 6, "Quit", -1, 'Q', -1, nullptr);
}

using MenuTest = ScreenTest;

TEST_F(MenuTest, NumberedMenuIsCentredWithLabels) {
  Keys("idle 1\nkey Up\nkey Esc");
  EXPECT_EQ(NumberedMenu(-1, -1, 12), 0);
  // 8 columns of text (the title overhangs by two), 53 pixels of labels and
  // margins: 117 x 148 pixels, centred on 639 x 479.
  EXPECT_TRUE(RaisedBoxAt(261, 165, 378, 313));
  EXPECT_TRUE(TextAt(271, 173, "Choose one", YELLOW));
  EXPECT_TRUE(TextAt(271, 189, "1", WHITE));
  EXPECT_TRUE(TextAt(287, 189, "- Alpha", BLACK));  // highlighted first, then left by Up
  EXPECT_TRUE(TextAt(271, 269, "9", WHITE));
  EXPECT_TRUE(TextAt(271, 279, "A", WHITE));
  EXPECT_TRUE(TextAt(287, 279, "- Juliett", BLACK));
  EXPECT_TRUE(TextAt(271, 299, "C", WHITE));
  EXPECT_TRUE(TextAt(287, 299, "- Lima", WHITE));  // Up on the first item wraps to the last
}

TEST_F(MenuTest, NumberedMenuKeys) {
  struct Case {
    int16_t n;
    const char *script;
    int result;
  } cases[] = {
      {12, "key a", 10},
      {12, "key A", 10},
      {12, "key c", 12},
      {12, "key d\nkey Esc", 0},  // no item D: beeps and stays open
      {12, "key 9", 9},
      {12, "key Up\nkey Enter", 12},
      {12, "key End\nkey Down\nkey Enter", 1},
      {12, "key Down\nkey Down\nkey Enter", 3},
      {12, "key Home\nkey Enter", 1},
      {12, "key PgDn\nkey PgDn\nkey PgDn\nkey Enter", 12},
      {12, "key End\nkey PgUp\nkey Enter", 7},
      {12, "key Down\nkey PgUp\nkey Enter", 1},
      {12, "key x\nkey 0\nkey Space\nkey F1\nkey Enter", 1},
      {12, "key Esc", 0},
      {3, "key 4\nkey a\nkey 3", 3},  // labels of missing items do nothing
  };
  for (const Case &c : cases) {
    Keys(c.script);
    EXPECT_EQ(NumberedMenu(10, 10, c.n), c.result) << c.n << " items: " << c.script;
  }
}

TEST_F(MenuTest, PullDownMenuFlushRightWithHotKeys) {
  Keys("idle 1\nkey Down\nkey Esc");
  EXPECT_EQ(FileMenu(ScrMaxX, 20), 0);
  // 10 columns + 19 pixels, moved left to end at the screen's last column.
  EXPECT_TRUE(RaisedBoxAt(540, 20, 639, 72));
  EXPECT_TRUE(TextAt(550, 28, "O", WHITE));
  EXPECT_TRUE(TextAt(558, 28, "pen level", BLACK));
  EXPECT_TRUE(TextAt(558, 38, "ave", WHITE));  // highlighted
  EXPECT_TRUE(TextAt(550, 48, "Save ", BLACK));
  EXPECT_TRUE(TextAt(590, 48, "a", WHITE));  // the sixth character
  EXPECT_TRUE(TextAt(598, 48, "s...", BLACK));
  EXPECT_TRUE(TextAt(550, 58, "Quit", DARKGRAY));
}

TEST_F(MenuTest, PullDownMenuKeys) {
  struct Case {
    const char *script;
    int result;
  } cases[] = {
      {"key s", 222},
      {"key S", 222},
      {"key a", 333},   // fewer than 10 items: letters are hot keys
      {"key q", -1},    // a disabled item is still chosen
      {"key 2", 222},   // number labels work too
      {"key x\nkey Esc", 0},
      {"key Up\nkey Enter", -1},
      {"key Down\nkey Enter", 222},
  };
  for (const Case &c : cases) {
    Keys(c.script);
    EXPECT_EQ(FileMenu(100, 20), c.result) << c.script;
  }
}

TEST_F(MenuTest, LetterLabelsComeBeforeHotKeysFromTenItems) {
  auto menu = [] {
    return PullDownMenu(10, 10, "Alpha", 1, 'A', 1, "Bravo", 2, 'B', 1, "3", 3, 'C', 1, "4", 4,
                        'D', 1, "5", 5, 'E', 1, "6", 6, 'F', 1, "7", 7, 'G', 1, "8", 8, 'H', 1,
                        "9", 9, 'I', 1, "Ten", 10, 'T', 1, nullptr);
  };
  Keys("key a");
  EXPECT_EQ(menu(), 10);
  Keys("key b");  // no eleventh item: the hot keys decide
  EXPECT_EQ(menu(), 2);
}

// The menu at (100, 100) without a title: 51 x 42 pixels, rows of 10 pixels
// from y = 108.
TEST_F(MenuTest, PullDownMenuMouse) {
  struct Case {
    const char *script;
    int result;
  } cases[] = {
      {"mouse 120 119 1\nmouse 120 119 0", 222},                  // click on the second item
      {"mouse 120 99 1\nmouse 120 99 0", 111},                    // 9 pixels above the rows
      {"mouse 120 98 0\nmouse 120 98 1\nmouse 120 98 0", 0},      // 10 pixels above
      {"mouse 120 119 1\nmouse 120 80 1\nmouse 120 80 0", 0},     // dragged above
      {"mouse 120 119 1\nmouse 120 150 1\nmouse 120 150 0", 0},   // dragged below
      {"mouse 120 119 1\nmouse 300 60 1\nmouse 300 60 0", 222},   // dragged sideways
      {"mouse 151 129 1\nmouse 151 129 0", 333},                  // the box's right edge
      {"mouse 120 139 1\nmouse 120 139 0", -1},                   // the disabled item
      {"mouse 120 119 2", 0},                                     // right button
      {"mouse 120 119 3", 0},
      {"mouse 120 129 0\nkey Enter", 111},  // moving without a button selects nothing
      // A click that never reaches the box chooses nothing. When it is the
      // click that opened the menu (on its title, left of the box) the menu
      // stays open for the next click; any later one closes the menu.
      {"mouse 300 300 0\nmouse 300 300 1\nmouse 300 300 0", 0},
      {"mouse 90 5 1\nmouse 90 5 0\nmouse 120 119 1\nmouse 120 119 0", 222},
      {"mouse 90 5 1\nmouse 90 5 0\nidle 3\nkey Down\nkey Enter", 222},
      {"mouse 90 5 1\nmouse 90 5 0\nmouse 300 300 1\nmouse 300 300 0", 0},
      {"mouse 90 5 1\nmouse 120 129 1\nmouse 120 129 0", 333},  // pressed on the title, dragged in
  };
  for (const Case &c : cases) {
    WithMouse(c.script);
    const int visibility = MouseDriverVisibility();
    EXPECT_EQ(PullDownMenu(100, 100, "Open", 111, 'O', 1, "Save", 222, 'S', 1, "Edit", 333, 'E',
                           1, "Quit", -1, 'Q', -1, nullptr),
              c.result)
        << c.script;
    EXPECT_EQ(MouseDriverVisibility(), visibility) << c.script;
  }
  EXPECT_EQ(PointerX, 120);
  EXPECT_EQ(PointerY, 129);
}

TEST_F(MenuTest, HighlightFollowsTheDraggedPointer) {
  // A titled menu's rows start 16 pixels lower: y = 124 here.
  WithMouse("mouse 120 124 1\nmouse 120 144 1\nmouse 400 144 1\nmouse 400 144 0");
  EXPECT_EQ(NumberedMenu(100, 100, 4), 3);
  EXPECT_TRUE(TextAt(126, 124, "- Alpha", BLACK));
  EXPECT_TRUE(TextAt(126, 144, "- Charlie", WHITE));
}

}  // namespace
