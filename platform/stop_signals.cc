#include "platform/stop_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>

#include "platform/private_dir.h"

namespace platform {
namespace {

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
  signalFd_ = ::signalfd(-1, &set, SFD_CLOEXEC);
  quitFd_ = ::eventfd(0, EFD_CLOEXEC);
  watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals() {
  const uint64_t one = 1;
  if (::write(quitFd_, &one, sizeof one) < 0) {
    // The watcher cannot be told; it ends with the process.
    watcher_.detach();
  } else {
    watcher_.join();
  }
  ::close(signalFd_);
  ::close(quitFd_);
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

void StopSignals::ignoreStops() { ignoring_ = true; }

void StopSignals::watch() {
  pollfd fds[2] = {{signalFd_, POLLIN, 0}, {quitFd_, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    signalfd_siginfo info;
    if (::read(signalFd_, &info, sizeof info) != sizeof info) continue;
    const int signal = static_cast<int>(info.ssi_signo);
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      if (ignoring_) continue;
      for (const std::string& path : paths_) removeWhileWorking(path);
      paths_.clear();
      if (!onStop_) ::_exit(128 + signal);
    }
    onStop_(signal);
  }
}

}  // namespace platform
