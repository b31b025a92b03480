#pragma once

#include <atomic>

// The one sign that the user stopped the work (Ctrl-C, kill, a closed
// terminal). The stop handling raises it; a long loop (the charts of a run,
// the pages of a drawing) looks at it between its steps and ends by throwing
// Stopped, so that the files it made go as the stack unwinds. Reading it is
// one atomic load: cheap enough for every step.
namespace platform {

// Thrown by a stage that saw the flag; caught in the command's main
// (platform/run_command.h), which ends the process with status() as a
// shell reports a process that the signal ended.
struct Stopped {
  int signal;
  int status() const { return 128 + signal; }
};

class StopFlag {
 public:
  // Raised once: a later stop keeps the first signal.
  void raise(int signal) {
    int none = 0;
    signal_.compare_exchange_strong(none, signal, std::memory_order_acq_rel);
  }
  bool raised() const { return signal_.load(std::memory_order_acquire) != 0; }
  // The signal that raised it; 0 while it is not raised.
  int signal() const { return signal_.load(std::memory_order_acquire); }
  // Throws Stopped once the flag is raised.
  void throwIfRaised() const {
    if (const int s = signal()) throw Stopped{s};
  }

 private:
  std::atomic<int> signal_{0};
};

// For a stage that may be run with no stop handling at all.
inline void throwIfStopped(const StopFlag* flag) {
  if (flag) flag->throwIfRaised();
}

}  // namespace platform
