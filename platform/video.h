// The display back ends. With VEK2_VIDEO=headless there is no window at all;
// otherwise the screen is shown in an SDL window, scaled by a whole factor
// and letterboxed when the window is resized. The window is also where keys,
// the mouse and the wheel come from in graphics mode.
#pragma once

#include <cstdint>
#include <vector>

// ---- The display ----------------------------------------------------------------
// Opens (or, after ScreenClose with keepWindow, reuses) the display for a
// screen of that size. False on failure, with VideoErrorText() saying why.
bool VideoOpen(int width, int height);
const char *VideoErrorText();
// Closes the display; with keepWindow the window stays for the next
// VideoOpen, which must follow at once.
void VideoClose(bool keepWindow);
// True while an SDL window is open.
bool VideoHasWindow();
uint32_t VideoWindowID();  // SDL's number of the window, 0 when there is none
// Shows the screen in the window when it changed since it was last shown.
void VideoPresent();
// What the window shows now, as rows of RGB bytes (screenshots, tests).
bool VideoReadWindow(std::vector<uint8_t> &rgb, int *width, int *height);

// ---- Input of the window (SDL back end) -------------------------------------
// Takes the window's pending events; with waitMs > 0 and nothing pending,
// waits that long for one. Presents the screen first when it changed.
void VideoPoll(int waitMs);
bool VideoKeyWaiting();          // polls; a key from the window is waiting
uint16_t VideoReadKey();         // waits for a key from the window and takes it
uint8_t VideoShiftState();       // the BIOS shift-state byte of the window's keys
// The pointer in framebuffer pixels (clamped to the screen) and the button
// word (1 left, 2 right, 4 middle). A press and a release are each reported
// by one read at least, even when both came between two reads: the press by
// one read (at the place where it happened), the release by a later one.
void VideoMouse(int *x, int *y, int *buttons);
// The pointer is over the picture of the window and the window has the
// keyboard; true when there is no window.
bool VideoPointerInside();
void VideoWarpMouse(int x, int y);
void VideoShowCursor(bool visible);  // applied at the next poll

// ---- Geometry of the window (exposed for tests) -------------------------------
struct VideoRect {
  int x, y, w, h;
};
// The whole scale factor of a new window: the setting (VEK2_SCALE) when it is
// a number from 1 to 16, else the largest factor that fits the desktop, at
// least 1.
int ChooseWindowScale(int desktopW, int desktopH, int width, int height, const char *setting);
// Where a screen of width x height is shown in a window of winW x winH: the
// largest whole factor that fits, centred; a window smaller than the screen
// shows it shrunk to fit, keeping its shape.
VideoRect LetterboxRect(int winW, int winH, int width, int height);
// The screen pixel under a point of the window's drawing area, clamped to
// the screen.
void WindowToScreen(const VideoRect &r, int width, int height, int wx, int wy, int *sx, int *sy);
// The point of the drawing area at the centre of a screen pixel.
void ScreenToWindow(const VideoRect &r, int width, int height, int sx, int sy, int *wx, int *wy);

// ---- Keys of the window as BIOS key codes ---------------------------------------
// Fed with the window's key events in order. Key codes are those of a PC BIOS
// with a US keyboard (scan code * 256 + ASCII); the character of a printable
// key comes from the text the desktop's keyboard layout produced for it, when
// it sends one, so that the letters typed are those on the keys.
void BiosKeyDown(int sdlScancode, bool numLock, bool capsLock);
void BiosKeyUp(int sdlScancode);
void BiosTextInput(const char *utf8);
void BiosEndOfEvents();  // no text followed the last key: it is taken as is
void BiosPushKey(uint16_t code);
bool BiosKeyAvailable();
uint16_t BiosTakeKey();
uint8_t BiosShiftState();
void BiosKeyboardReset();  // no keys queued and none held (Scroll Lock stays)
void BiosReleaseKeys();    // no keys held (the window lost the keyboard)
