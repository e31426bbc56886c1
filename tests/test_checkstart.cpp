// The starting positions asked about before a save: which question comes,
// and what each answer means.
#include <cstring>
#include <string>
#include <vector>

#include "editor/editobj.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "tests/menus_fixture.h"
#include "tests/test_objects_level.h"

namespace {

struct CheckStartTest : ScreenTest {
  void TearDown() override {
    objtest::ClearLevel();
    Expert = 0;
  }

  // The Confirm box of the two lines is on the screen.
  static ::testing::AssertionResult Asked(const std::string &line1, const std::string &line2) {
    int w = std::max<int>({46, int(line1.size()), int(line2.size())});
    int x = (ScrMaxX - (8 * w + 22)) / 2, y = (ScrMaxY - 53) / 2;
    auto first = TextAt(x + 10, y + 8, line1, WHITE);
    if (!first) return first;
    return TextAt(x + 10, y + 18, line2, WHITE);
  }
};

const char *const kNoPlayer1 = "Warning: there is no player 1 starting point!  DOOM will crash if";
const char *const kNoPlayer1b = "you play with this level.  Do you really want to save it?";
const char *const kMultib =
    "use this level for multi-player games.  Press Y to return to the editor.";
const char *const kDeathb =
    "starting points to play DeathMatch games.  Press Y to return to the editor.";

TEST_F(CheckStartTest, QuestionsAndAnswers) {
  struct Case {
    std::vector<int> types;
    int expert;
    const char *keys;  // the answer, or "" when nothing is asked
    int result;
    std::string line1, line2;
  } cases[] = {
      // No player 1: asked even of an expert; yes saves.
      {{}, 0, "key y", 1, kNoPlayer1, kNoPlayer1b},
      {{2, 3, 4, 11, 11, 11, 11}, 1, "key n", 0, kNoPlayer1, kNoPlayer1b},
      {{2, 3, 4}, 0, "key Y", 1, kNoPlayer1, kNoPlayer1b},
      // An expert is asked nothing more.
      {{1}, 1, "", 1, "", ""},
      // The lowest missing player is named; yes goes back to the editor.
      {{1, 3}, 0, "key y", 0,
       "Warning: there is no player 2 starting point.  You will not be able to", kMultib},
      {{1, 2, 3, 11, 11, 11, 11}, 0, "key n", 1,
       "Warning: there is no player 4 starting point.  You will not be able to", kMultib},
      // Too few deathmatch starts, in its three wordings.
      {{1, 2, 3, 4}, 0, "key Enter", 1,
       "Warning: there are no DeathMatch starting points.  You need at least four", kDeathb},
      {{4, 3, 11, 2, 1}, 0, "key y", 0,
       "Warning: there is only one DeathMatch starting point.  You need at least four", kDeathb},
      {{1, 2, 3, 4, 11, 11, 11}, 0, "key n", 1,
       "Warning: there are only 3 DeathMatch starting points.  You need at least four", kDeathb},
      // Everything there: no question.
      {{1, 2, 3, 4, 11, 11, 11, 11, 5}, 0, "", 1, "", ""},
  };
  for (const Case &c : cases) {
    SetUp();
    objtest::ClearLevel();
    for (int type : c.types) objtest::AddThing(0, 0, type);
    Expert = int16_t(c.expert);
    // The F1 after the answer must still be waiting: exactly one key was read.
    Keys(std::string(c.keys) + "\nkey F1\n");
    EXPECT_EQ(CheckStartingPos(), c.result) << c.line1;
    EXPECT_EQ(ReadKey(), KEY_F1) << c.line1;
    if (!c.line1.empty()) {
      EXPECT_TRUE(Asked(c.line1, c.line2));
    }
  }
}

}  // namespace
