#include "platform/stop_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/private_dir.h"

namespace platform {
namespace {

// How long the work has to see the flag and end its own way. Its loops look
// at the flag between steps of a few milliseconds; what takes longer (the
// removal of a large work folder) is finished by the watcher.
constexpr int kGraceMs = 300;

sigset_t stopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// Removes what the work still writes into: the path is first renamed aside,
// so that the work, which names it by its path, can add nothing more to it;
// what a call already under way adds is caught by trying again.
void removeWhileWorking(const std::string& path) {
  std::string gone = path + ".stopped";
  if (::rename(path.c_str(), gone.c_str()) != 0) gone = path;
  for (int attempt = 0; attempt < 20 && !removeTree(gone); ++attempt) {
    ::usleep(1000);
  }
}

}  // namespace

StopSignals::StopSignals(Handler onStop) : onStop_(std::move(onStop)) {
  const sigset_t set = stopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signalFd_.reset(::signalfd(-1, &set, SFD_CLOEXEC));
  quitFd_.reset(::eventfd(0, EFD_CLOEXEC));
  watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals() {
  const uint64_t one = 1;
  if (::write(quitFd_.get(), &one, sizeof one) < 0) {
    // The watcher cannot be told; it ends with the process.
    watcher_.detach();
  } else {
    watcher_.join();
  }
  const sigset_t set = stopSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void StopSignals::removeOnStop(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  paths_.push_back(path);
}

void StopSignals::forget(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}

void StopSignals::uninterrupted(const std::function<void()>& step) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  step();
}

void StopSignals::complete(const std::function<void()>& step) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  flag_.throwIfRaised();
  step();
  ignoring_ = true;
}

void StopSignals::handleStops(Handler onStop) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  onStop_ = std::move(onStop);
}

int StopSignals::nextSignal(int timeoutMs) {
  pollfd fds[2] = {{signalFd_.get(), POLLIN, 0}, {quitFd_.get(), POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, 2, timeoutMs);
    if (ready < 0) continue;
    if (ready == 0) return kNone;
    if (fds[1].revents != 0) return kQuit;
    signalfd_siginfo info;
    if (::read(signalFd_.get(), &info, sizeof info) == sizeof info) {
      return static_cast<int>(info.ssi_signo);
    }
  }
}

void StopSignals::endNowUnlessDone() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (ignoring_) return;
  for (const std::string& path : paths_) removeWhileWorking(path);
  ::_exit(Stopped{flag_.signal()}.status());
}

void StopSignals::watch() {
  for (;;) {
    const int signal = nextSignal(-1);
    if (signal == kQuit) return;
    Handler handler;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      if (ignoring_) continue;
      flag_.raise(signal);
      handler = onStop_;
    }
    if (handler) {
      handler(signal);
      continue;
    }
    // The work ends its own way unless it has not within the grace, or the
    // user stops it again.
    if (nextSignal(kGraceMs) == kQuit) return;
    endNowUnlessDone();
  }
}

}  // namespace platform
