// SDL, loaded when the window or the sound is first wanted rather than at
// start-up: the prompt and the WAD utilities start without SDL and the
// fifty libraries it brings along. The window and sound back ends include
// this header instead of <SDL.h>; their calls of the functions below go
// through the table that LoadSdl fills.
#pragma once

#include <SDL.h>

#define VEK2_SDL_FUNCTIONS(X)                                                                  \
  X(SDL_CloseAudioDevice) X(SDL_CreateRenderer) X(SDL_CreateTexture) X(SDL_CreateWindow)        \
  X(SDL_DestroyRenderer) X(SDL_DestroyTexture) X(SDL_DestroyWindow) X(SDL_GetCurrentVideoDriver) \
  X(SDL_GetDisplayUsableBounds) X(SDL_GetError) X(SDL_GetMouseState) X(SDL_GetRendererOutputSize) \
  X(SDL_GetWindowID) X(SDL_GetWindowSize) X(SDL_InitSubSystem) X(SDL_LockTexture)                \
  X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice) X(SDL_PollEvent) X(SDL_QuitSubSystem)          \
  X(SDL_RenderClear) X(SDL_RenderCopy) X(SDL_RenderPresent) X(SDL_RenderReadPixels)             \
  X(SDL_SetHint) X(SDL_SetRenderDrawColor) X(SDL_ShowCursor) X(SDL_StartTextInput)              \
  X(SDL_UnlockTexture) X(SDL_WaitEventTimeout) X(SDL_WarpMouseInWindow)

struct SdlApi {
#define VEK2_SDL_MEMBER(f) decltype(&::f) f;
  VEK2_SDL_FUNCTIONS(VEK2_SDL_MEMBER)
#undef VEK2_SDL_MEMBER
};
extern SdlApi sdlApi;

// Loads SDL and finds its functions; true when that is done (now or
// before). When it cannot be done, SdlLoadError says why, and nothing of SDL
// may be called.
bool LoadSdl();
const char *SdlLoadError();

#ifndef VEK2_SDL_LOADER
#define SDL_CloseAudioDevice sdlApi.SDL_CloseAudioDevice
#define SDL_CreateRenderer sdlApi.SDL_CreateRenderer
#define SDL_CreateTexture sdlApi.SDL_CreateTexture
#define SDL_CreateWindow sdlApi.SDL_CreateWindow
#define SDL_DestroyRenderer sdlApi.SDL_DestroyRenderer
#define SDL_DestroyTexture sdlApi.SDL_DestroyTexture
#define SDL_DestroyWindow sdlApi.SDL_DestroyWindow
#define SDL_GetCurrentVideoDriver sdlApi.SDL_GetCurrentVideoDriver
#define SDL_GetDisplayUsableBounds sdlApi.SDL_GetDisplayUsableBounds
#define SDL_GetError sdlApi.SDL_GetError
#define SDL_GetMouseState sdlApi.SDL_GetMouseState
#define SDL_GetRendererOutputSize sdlApi.SDL_GetRendererOutputSize
#define SDL_GetWindowID sdlApi.SDL_GetWindowID
#define SDL_GetWindowSize sdlApi.SDL_GetWindowSize
#define SDL_InitSubSystem sdlApi.SDL_InitSubSystem
#define SDL_LockTexture sdlApi.SDL_LockTexture
#define SDL_OpenAudioDevice sdlApi.SDL_OpenAudioDevice
#define SDL_PauseAudioDevice sdlApi.SDL_PauseAudioDevice
#define SDL_PollEvent sdlApi.SDL_PollEvent
#define SDL_QuitSubSystem sdlApi.SDL_QuitSubSystem
#define SDL_RenderClear sdlApi.SDL_RenderClear
#define SDL_RenderCopy sdlApi.SDL_RenderCopy
#define SDL_RenderPresent sdlApi.SDL_RenderPresent
#define SDL_RenderReadPixels sdlApi.SDL_RenderReadPixels
#define SDL_SetHint sdlApi.SDL_SetHint
#define SDL_SetRenderDrawColor sdlApi.SDL_SetRenderDrawColor
#define SDL_ShowCursor sdlApi.SDL_ShowCursor
#define SDL_StartTextInput sdlApi.SDL_StartTextInput
#define SDL_UnlockTexture sdlApi.SDL_UnlockTexture
#define SDL_WaitEventTimeout sdlApi.SDL_WaitEventTimeout
#define SDL_WarpMouseInWindow sdlApi.SDL_WarpMouseInWindow
#endif
