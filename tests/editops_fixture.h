// Shared by the tests of the composite edits (doors, lifts, alignment,
// standard objects, the Misc menu, preferences): small levels built in the
// level globals on a headless screen driven by input scripts, and checks of
// the centred message boxes, which stay drawn after the key that closes them.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/script.h"
#include "tests/menus_fixture.h"
#include "tests/support/testutil.h"
#include "tests/test_objects_level.h"
#include "wad/wads.h"

// The level tests on a screen: message boxes stay drawn after their key.
class EditOpsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    objtest::ClearLevel();
    Expert = 0;
  }
  void TearDown() override {
    objtest::ClearLevel();
    Expert = 0;
    ScriptLoadText(nullptr);
  }

  // The last message box, centred: a one-line Notify, or a two-line Confirm.
  static ::testing::AssertionResult Notified(const std::string &line) {
    const int w = std::max(30, int(line.size()));
    return TextAt((639 - (8 * w + 22)) / 2 + 10, (479 - 43) / 2 + 8, line, WHITE);
  }
  static ::testing::AssertionResult Asked(const std::string &line1, const std::string &line2) {
    const int w = std::max({46, int(line1.size()), int(line2.size())});
    const int x = (639 - (8 * w + 22)) / 2 + 10, y = (479 - 53) / 2 + 8;
    const ::testing::AssertionResult first = TextAt(x, y, line1, WHITE);
    return first ? TextAt(x, y + 10, line2, WHITE) : first;
  }
  // True while the script still holds a key: nothing asked for one. (A
  // script that may be used up ends with an idle line, so that the test
  // finds it empty rather than ending the program.)
  static bool KeyLeft() { return ScriptKeyWaiting(false); }
};

// A TEXTURE1 lump of textures with no patches.
inline testutil::Bytes Texture1(const std::vector<std::pair<std::string, int>> &textures) {
  testutil::Bytes b;
  testutil::Put32(b, int64_t(textures.size()));
  for (size_t i = 0; i < textures.size(); i++) testutil::Put32(b, int64_t(4 + 4 * textures.size() + 22 * i));
  for (auto &[name, width] : textures) {
    testutil::PutName(b, name);
    testutil::Put32(b, 0);
    testutil::Put16(b, width);
    testutil::Put16(b, 128);
    testutil::Put32(b, 0);
    testutil::Put16(b, 0);
  }
  return b;
}

// With a main WAD whose TEXTURE1 holds W128 (128 wide), W0 (0 wide) and
// OTHER (64 wide), for the texture widths of the X alignment.
class TexturesOpsTest : public EditOpsTest {
 protected:
  static void SetUpTestSuite() {
    EditOpsTest::SetUpTestSuite();
    const std::string dir = testutil::MakeTempDir("editops");
    testutil::WadBuilder w = testutil::MiniIwad({});
    w.Add("TEXTURE1", Texture1({{"W128", 128}, {"W0", 0}, {"OTHER", 64}}));
    w.Write(dir + "/doom2.wad", "IWAD");
    OpenMainWad((dir + "/doom2.wad").c_str());
  }
  static void TearDownTestSuite() { CloseWadFiles(); }
};
