// The headless input script: the input is the script's text, read to its
// end as the editor reads it (key tests, keys, shift states, mouse lines).
#include <string>

#include "fuzz/common.h"
#include "platform/script.h"

namespace {
constexpr int kMaxSteps = 20000;  // idle lines may ask for any number of tests
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  std::string text(reinterpret_cast<const char *>(data), size);
  fuzz::Run([&] {
    ScriptLoadText(text.c_str());
    for (int step = 0; step < kMaxSteps; step++) {
      int x, y, buttons;
      ScriptTakeMouse(&x, &y, &buttons);
      ScriptNoMouse();
      if (ScriptKeyWaiting(step % 2 == 0)) {
        ScriptReadKey();
        ScriptShiftState();
      }
    }
  });
  ScriptLoadText("");
  return 0;
}
