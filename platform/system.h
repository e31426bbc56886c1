// Odds and ends of the operating system.
#pragma once

#include <cstdint>

// True when VEK2_VIDEO=headless: no window, input from the VEK2_INPUT script,
// no tones, delays return at once.
bool IsHeadless();

// The current local time as the 24-character text "Www Mmm dd hh:mm:ss yyyy".
void LocalTimeText(char out[25]);

// Free memory for the editor's info bar: the allocator's remaining budget
// under VEK2_HEAP_LIMIT, else what the system reports, capped at 2^32 - 1.
uint32_t FreeMemoryBytes();
