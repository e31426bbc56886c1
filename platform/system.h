// Odds and ends of the operating system.
#pragma once

#include <cstdint>

// True when VEK2_VIDEO=headless: no window, input from the VEK2_INPUT script,
// no tones, delays return at once.
bool IsHeadless();

// The current local time as the 24-character text "Www Mmm dd hh:mm:ss yyyy".
void LocalTimeText(char out[25]);
