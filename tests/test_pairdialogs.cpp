// The two-number dialogs driven by input scripts: two bounded numbers
// (Input2Numbers) and the two vertices of a new linedef (Input2VertexNumbers).
// A field being edited is drawn sunken by the number field itself; the other
// field keeps its raised box, its value dark grey while out of range.
#include <cstring>
#include <string>

#include "editor/editobj.h"
#include "level/levels.h"
#include "tests/menus_fixture.h"

namespace {

using PairDialogTest = ScreenTest;

TEST_F(PairDialogTest, Input2NumbersKeys) {
  struct Case {
    int16_t v1, v2;
    const char *script;
    int result;
    int16_t r1, r2;
  } cases[] = {
      {10, 20, "key Enter\nkey Enter", 1, 10, 20},
      {10, 20, "type 64\nkey Enter\ntype 32\nkey Enter", 1, 64, 32},
      {10, 20, "key Tab\ntype 5\nkey Shift+Tab\ntype 7\nkey Right\nkey Enter", 1, 7, 5},
      // The first value out of range: Enter on the second field beeps until
      // the first is mended.
      {10, 20,
       "type 200\nkey Tab\nkey Enter\nkey Left\nkey Backspace\nkey Enter\nkey Enter", 1, 20, 20},
      {150, 20, "key Right\nkey Enter\nkey Enter\nkey Esc", 0, 150, -32767},
      {10, 20, "key Up\nkey Enter\nkey Enter", 1, 10, 20},  // other keys beep and go on
      {10, 20, "type 64\nkey Esc", 0, -32767, 20},
  };
  for (const Case &c : cases) {
    Keys(c.script);
    int16_t v1 = c.v1, v2 = c.v2;
    EXPECT_EQ(Input2Numbers(10, 10, "width", "height", 100, 50, &v1, &v2), c.result) << c.script;
    EXPECT_EQ(v1, c.r1) << c.script;
    EXPECT_EQ(v2, c.r2) << c.script;
  }
}

TEST_F(PairDialogTest, Input2NumbersLayout) {
  Keys("key Esc");
  int16_t v1 = 10, v2 = 80;
  EXPECT_EQ(Input2Numbers(-1, -1, "width", "height", 100, 50, &v1, &v2), 0);
  const std::string prompt = "Give the width and height for the object:";
  const int w = 8 * int(prompt.size()) + 25;
  const int x = (639 - w) / 2, y = (479 - 75) / 2;
  EXPECT_TRUE(RaisedBoxAt(x, y, x + w, y + 75));
  EXPECT_TRUE(TextAt(x + 10, y + 8, prompt, WHITE));
  EXPECT_TRUE(TextAt(x + 10, y + 26, "width", BLACK));
  EXPECT_TRUE(TextAt(x + 180, y + 26, "height", BLACK));
  EXPECT_TRUE(TextAt(x + 10, y + 58, "(0-100)", BLACK));
  EXPECT_TRUE(TextAt(x + 180, y + 58, "(0-50)", BLACK));
  EXPECT_EQ(Pixel(x + 10, y + 38), DARKGRAY);  // the first field, sunken while edited
  EXPECT_TRUE(TextAt(x + 13, y + 41, "10", WHITE));
  EXPECT_EQ(Pixel(x + 180, y + 38), WHITE);  // the second, raised
  EXPECT_EQ(Pixel(x + 241, y + 51), DARKGRAY);
  EXPECT_TRUE(TextAt(x + 184, y + 41, "80", DARKGRAY));
}

TEST_F(PairDialogTest, Input2VertexNumbersRefusesAnOutOfRangeVertex) {
  const int16_t saved = NumVertexes;
  NumVertexes = 5;
  Keys("key Esc");
  int16_t v1 = 2, v2 = 7;
  EXPECT_EQ(Input2VertexNumbers(10, 10, "Choose the two vertices", &v1, &v2), 0);
  EXPECT_TRUE(TextAt(20, 18, "Choose the two vertices", WHITE));
  EXPECT_TRUE(TextAt(20, 28, "Enter two numbers between 0 and 4:", WHITE));
  EXPECT_TRUE(TextAt(20, 46, "From this Vertex", BLACK));
  EXPECT_TRUE(TextAt(190, 46, "To this Vertex", BLACK));
  EXPECT_EQ(Pixel(190, 58), WHITE);
  EXPECT_EQ(Pixel(251, 71), DARKGRAY);
  EXPECT_TRUE(TextAt(194, 61, "7", DARKGRAY));

  // Enter on the second field is refused until the vertex is mended.
  v1 = 2;
  Keys("key Enter\nkey Enter\nkey Backspace\ntype 3\nkey Enter");
  EXPECT_EQ(Input2VertexNumbers(10, 10, "Choose the two vertices", &v1, &v2), 1);
  EXPECT_EQ(v1, 2);
  EXPECT_EQ(v2, 3);
  NumVertexes = saved;
}

}  // namespace
