#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What a stop by the user (Ctrl-C, a closed terminal, kill) does while a
// front door works: SIGINT, SIGTERM and SIGHUP are taken by a watcher thread
// instead of ending the process wherever it is. The watcher removes the
// paths that the work registered (a work folder, an output under its work
// name), then either ends the process with 128 + the signal's number, as a
// shell reports a process that the signal ended, or, when a stop handler is
// given, calls it and lets the program end its own way.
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

  // A file or folder removed when a stop comes (see removeTree).
  void removeOnStop(const std::string& path);
  void forget(const std::string& path);

  // Runs `step` with stops held back: a stop that comes meanwhile is acted
  // on only after it, so that a step such as putting the finished output in
  // place, or making a work folder and registering it, is done whole or not
  // at all. The step may call removeOnStop and forget.
  void uninterrupted(const std::function<void()>& step);

  // From now on a stop is let pass: the work is done and in place, and the
  // command is about to end with its own status. Call it in the step that
  // put the result in place.
  void ignoreStops();

 private:
  void watch();

  std::recursive_mutex mutex_;
  std::vector<std::string> paths_;
  Handler onStop_;
  bool ignoring_ = false;
  int signalFd_ = -1;
  int quitFd_ = -1;
  std::thread watcher_;
};

}  // namespace platform
