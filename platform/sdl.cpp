#define VEK2_SDL_LOADER
#include "platform/sdl.h"

#include <dlfcn.h>

#include <string>

SdlApi sdlApi;

namespace {

// The library that Debian's libsdl2 package installs, by its soname.
constexpr const char *kLibrary = "libSDL2-2.0.so.0";

std::string loadError;

}  // namespace

bool LoadSdl() {
  static int state = 0;  // 0 not tried, 1 loaded, -1 failed
  if (state != 0) return state > 0;
  state = -1;
  // Kept for the rest of the run: SDL's threads and exit handlers need it.
  void *lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char *why = dlerror();
    loadError = why ? why : std::string("cannot load ") + kLibrary;
    return false;
  }
  SdlApi api{};
#define VEK2_SDL_FIND(f)                                                            \
  api.f = reinterpret_cast<decltype(api.f)>(dlsym(lib, #f));                       \
  if (!api.f) {                                                                      \
    loadError = std::string(kLibrary) + " has no " #f;                               \
    return false;                                                                    \
  }
  VEK2_SDL_FUNCTIONS(VEK2_SDL_FIND)
#undef VEK2_SDL_FIND
  sdlApi = api;
  state = 1;
  return true;
}

const char *SdlLoadError() { return loadError.c_str(); }
