// The signals that ask the program to stop (interrupt, termination, and the
// hang-up of a closed terminal). While they are caught, the handler only
// notes the signal; the program acts on it at its next safe point, a test for
// a key, where the callback runs in the ordinary flow of the program.
#pragma once

// Catches SIGINT, SIGTERM and SIGHUP from now on; atSafePoint runs at the
// next safe point after one arrived, with the signal's number.
void CatchStopSignals(void (*atSafePoint)(int sig));
// Gives the three signals their earlier handling back.
void ReleaseStopSignals();
// Runs the callback when a signal arrived since it was caught.
void StopSignalSafePoint();
