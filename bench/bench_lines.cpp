// Drawing a whole map: 10,000 lines at random positions into a 640x480 frame
// and showing it, headless and in a window (SDL's offscreen driver).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "gfx/gfx.h"
#include "platform/screen.h"
#include "platform/video.h"

namespace {

struct MapLine {
  int16_t x1, y1, x2, y2;
};

// Map lines whose ends fall anywhere on the screen at a scale of 1/8
// (map units -2560 to 2559 across, -1920 to 1919 down), or, with spread 3,
// also up to a screen's width and height beyond it on every side.
std::vector<MapLine> RandomLines(int spread) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> x(-2560 * spread, 2559 * spread), y(-1920 * spread, 1919 * spread);
  std::vector<MapLine> lines(10000);
  for (MapLine &l : lines) l = {int16_t(x(rng)), int16_t(y(rng)), int16_t(x(rng)), int16_t(y(rng))};
  return lines;
}

bool Open(bool headless) {
  if (headless) {
    setenv("VEK2_VIDEO", "headless", 1);
  } else {
    unsetenv("VEK2_VIDEO");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("VEK2_SCALE", "1", 0);
  }
  ScreenOpen(ScreenInstallDriver("VESA"), 2);
  if (ScreenResult() != SCR_OK) return false;
  GfxMode = -2, ScrMaxX = 639, ScrMaxY = 479, ScrCenterX = 319, ScrCenterY = 239;
  Scale = 0.125f, OrigX = 0, OrigY = 0;
  return true;
}

void DrawLines(benchmark::State &state, bool headless, int spread) {
  if (!Open(headless)) {
    state.SkipWithError(VideoErrorText());
    return;
  }
  const std::vector<MapLine> lines = RandomLines(spread);
  int colour = 0;
  for (auto _ : state) {
    ScreenClear();
    SetColor(++colour & 15);
    for (const MapLine &l : lines) DrawMapLine(l.x1, l.y1, l.x2, l.y2);
    VideoPresent();
    benchmark::DoNotOptimize(ScreenPixels()[0]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
  ScreenClose();
}

void BM_MapLinesHeadless(benchmark::State &state) { DrawLines(state, true, 1); }
void BM_MapLinesHeadlessMostlyOffScreen(benchmark::State &state) { DrawLines(state, true, 3); }
void BM_MapLinesWindow(benchmark::State &state) { DrawLines(state, false, 1); }

void BM_PresentOnly(benchmark::State &state) {
  if (!Open(false)) {
    state.SkipWithError(VideoErrorText());
    return;
  }
  for (auto _ : state) {
    ScreenPutPixel(0, 0, 1);
    VideoPresent();
  }
  ScreenClose();
}

}  // namespace

BENCHMARK(BM_MapLinesHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLinesHeadlessMostlyOffScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLinesWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
