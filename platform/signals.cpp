// Stop signals noted by the handler and acted on at safe points.
#include "platform/signals.h"

#include <csignal>

namespace {

volatile sig_atomic_t Pending = 0;
void (*Callback)(int) = nullptr;
struct sigaction Saved[3];
const int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
bool Caught = false;

// Only an async-signal-safe store happens here.
void Note(int sig) { Pending = sig; }

}  // namespace

void CatchStopSignals(void (*atSafePoint)(int sig)) {
  if (Caught) ReleaseStopSignals();
  Callback = atSafePoint;
  Pending = 0;
  struct sigaction sa {};
  sa.sa_handler = Note;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; i++) sigaction(kSignals[i], &sa, &Saved[i]);
  Caught = true;
}

void ReleaseStopSignals() {
  if (!Caught) return;
  for (int i = 0; i < 3; i++) sigaction(kSignals[i], &Saved[i], nullptr);
  Caught = false;
  Callback = nullptr;
}

void StopSignalSafePoint() {
  if (Pending == 0 || !Callback) return;
  const int sig = Pending;
  Pending = 0;
  void (*cb)(int) = Callback;
  ReleaseStopSignals();
  cb(sig);
}
