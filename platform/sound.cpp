// The PC speaker as a square wave through SDL audio. The device is opened on
// the first tone; when none opens, or in headless mode, tones are silent.
// Failing to sound is never an error.
#include "platform/sound.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/sdl.h"
#include "platform/system.h"
#include "platform/video.h"

namespace {

constexpr int kRate = 22050;
constexpr int16_t kAmplitude = 4000;

SDL_AudioDeviceID device = 0;
bool tried = false;
std::atomic<unsigned> toneFrequency{0};
double phase = 0;  // position within one period, 0..1; owned by the callback

void FillAudio(void *, Uint8 *stream, int len) {
  auto *out = reinterpret_cast<int16_t *>(stream);
  int count = len / int(sizeof(int16_t));
  unsigned freq = toneFrequency.load();
  if (freq == 0 || freq >= unsigned(kRate / 2)) {
    for (int i = 0; i < count; i++) out[i] = 0;
    return;
  }
  double step = double(freq) / kRate;
  for (int i = 0; i < count; i++) {
    out[i] = phase < 0.5 ? kAmplitude : int16_t(-kAmplitude);
    phase += step;
    if (phase >= 1.0) phase -= 1.0;
  }
}

void CloseAudio() {
  if (device) SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The sound libraries below SDL write their complaints about missing sound
// hardware straight to the standard error stream. A machine without sound is
// no error here, so that stream leads nowhere while the device is looked for.
class QuietStderr {
 public:
  QuietStderr() {
    fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr &) = delete;
  QuietStderr &operator=(const QuietStderr &) = delete;

 private:
  int saved_;
};

bool OpenAudio() {
  if (tried) return device != 0;
  tried = true;
  QuietStderr quiet;
  if (!LoadSdl() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = FillAudio;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  atexit(CloseAudio);
  return true;
}

}  // namespace

void ToneOn(unsigned frequency) {
  if (IsHeadless() || !OpenAudio()) return;
  toneFrequency = frequency;
  SDL_PauseAudioDevice(device, 0);
}

void ToneOff() {
  toneFrequency = 0;
  if (device) SDL_PauseAudioDevice(device, 1);
}

void DelayMs(unsigned milliseconds) {
  if (IsHeadless()) return;
  VideoPresent();  // what was drawn before the pause is seen during it
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SleepSeconds(unsigned seconds) {
  if (IsHeadless()) return;
  VideoPresent();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
}
