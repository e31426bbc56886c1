// The PC speaker and delays. Tones are square waves through SDL audio; they are
// silent when no audio device opens, and in headless mode, where delays also
// return at once.
#pragma once

void ToneOn(unsigned frequency);
void ToneOff();
void DelayMs(unsigned milliseconds);
void SleepSeconds(unsigned seconds);
