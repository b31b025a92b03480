#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/stop_flag.h"
#include "platform/unique_fd.h"

// What a stop by the user (Ctrl-C, a closed terminal, kill) does while a
// front door works: SIGINT, SIGTERM and SIGHUP are taken by a watcher thread
// instead of ending the process wherever it is.
//
// A stop raises the flag (flag()), which the long loops of the work look at
// between their steps: they end by throwing Stopped, their files go as the
// stack unwinds, and the command's main ends with 128 + the signal's number,
// as a shell reports a process that the signal ended. A work that has not
// ended a moment later (a stage that does not look at the flag), or a second
// stop, is ended by the watcher: it removes the paths that the work
// registered (work folders, files under a work name) and ends the process
// with that status. When a stop handler is given, the watcher raises the
// flag and calls the handler instead, and the program ends its own way.
namespace platform {

class StopSignals {
 public:
  using Handler = std::function<void(int signal)>;

  // Blocks the three signals in the calling thread, and so in every thread
  // it makes later, and starts the watcher. Make it before any other thread.
  explicit StopSignals(Handler onStop = {});
  // Stops the watcher and lets the signals through again.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Raised by the first stop that is not let pass.
  const StopFlag& flag() const { return flag_; }

  // A file or folder removed when the watcher ends the work (see
  // removeTree). Register a path in the same uninterrupted step that makes
  // it, so that no stop falls between the two.
  void removeOnStop(const std::string& path);
  void forget(const std::string& path);

  // Runs `step` with stops held back: a stop that comes meanwhile is acted
  // on only after it, so that a step such as making a work file and
  // registering it, or renaming it and forgetting it, is done whole or not
  // at all. The step may call removeOnStop and forget, and may throw.
  void uninterrupted(const std::function<void()>& step);

  // Runs the step that puts the finished work in place (and says so), unless
  // a stop came first: then it throws Stopped and the step is not run. Once
  // the step is done, stops are let pass: the command is about to end with
  // its own status.
  void complete(const std::function<void()>& step);

  // From now on a stop raises the flag and calls `onStop` (see the
  // constructor). Call it in an uninterrupted step that first looks at the
  // flag, so that a stop before it is not missed.
  void handleStops(Handler onStop);

 private:
  void watch();
  // The next signal taken within `timeoutMs` (-1: no limit); kQuit when the
  // watcher is told to end, kNone when the time ran out.
  int nextSignal(int timeoutMs);
  // Removes the registered paths and ends the process, unless the work is
  // done (complete()).
  void endNowUnlessDone();

  static constexpr int kQuit = 0;
  static constexpr int kNone = -1;

  std::recursive_mutex mutex_;
  std::vector<std::string> paths_;
  Handler onStop_;
  bool ignoring_ = false;
  StopFlag flag_;
  UniqueFd signalFd_;
  UniqueFd quitFd_;
  std::thread watcher_;
};

}  // namespace platform
