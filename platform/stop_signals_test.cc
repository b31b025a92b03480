#include "platform/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/console.h"
#include "platform/file_replacement.h"
#include "platform/folder_switch.h"
#include "platform/private_dir.h"
#include "platform/run_command.h"

namespace platform {
namespace {

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The exit status of a child process that runs `body`; -1 when it ended
// another way.
int statusOfChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrivateDir, MadePrivateAndRemovedWhole) {
  std::string path;
  {
    PrivateDir dir("stop-test");
    path = dir.path();
    struct stat info;
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    ::mkdir(dir.file("sub").c_str(), 0700);
    std::ofstream(dir.file("sub/a")) << "a";
    ASSERT_EQ(0, ::symlink("/etc/passwd", dir.file("link").c_str()));
  }
  EXPECT_FALSE(exists(path));
  EXPECT_TRUE(exists("/etc/passwd"));  // a link goes, never its target
}

TEST(StopSignals, StopRemovesTheWorkAndEndsWithTheSignalsStatus) {
  struct Case {
    int signal;
    int status;
  };
  for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143},
                       Case{SIGHUP, 129}}) {
    SCOPED_TRACE(c.signal);
    PrivateDir outer("stop-test");
    const std::string work = outer.file("work");
    const int status = statusOfChild([&] {
      StopSignals stops;
      ::mkdir(work.c_str(), 0700);
      std::ofstream(work + "/part") << "half";
      stops.removeOnStop(work);
      ::kill(::getpid(), c.signal);
      std::this_thread::sleep_for(std::chrono::seconds(10));
      return 0;  // not reached: the watcher ends the process
    });
    EXPECT_EQ(c.status, status);
    EXPECT_FALSE(exists(work));
  }
}

TEST(StopSignals, AStopDuringTheFinalStepWaitsAndIsThenLetPass) {
  PrivateDir outer("stop-test");
  const std::string kept = outer.file("kept");
  const int status = statusOfChild([&] {
    StopSignals stops;
    stops.removeOnStop(kept);
    stops.complete([&] {
      ::kill(::getpid(), SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::ofstream(kept) << "done";
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return 0;
  });
  EXPECT_EQ(0, status);
  EXPECT_TRUE(exists(kept));
}

// A work that looks at the flag ends its own way: its files go as the stack
// unwinds, the final step is never run, and main gives the stop's status.
TEST(StopSignals, AWorkThatLooksAtTheFlagUnwindsWithTheStopsStatus) {
  PrivateDir outer("stop-test");
  const std::string unwound = outer.file("unwound");
  const std::string output = outer.file("output");
  std::string work;
  const int status = statusOfChild([&] {
    Console console;
    return runCommand(console, [&] {
      StopSignals stops;
      PrivateDir dir("stop-test", stops);
      std::ofstream(outer.file("work")) << dir.path();
      struct Mark {
        std::string path;
        ~Mark() { std::ofstream(path) << "yes"; }
      } mark{unwound};
      ::kill(::getpid(), SIGINT);
      // Long enough for the watcher to end the process, had it not been
      // for the look at the flag.
      for (int step = 0; step < 2000; ++step) {
        stops.flag().throwIfRaised();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      stops.complete([&] { std::ofstream(output) << "made"; });
      return 0;
    });
  });
  EXPECT_EQ(130, status);
  EXPECT_TRUE(exists(unwound));
  EXPECT_FALSE(exists(output));
  std::ifstream(outer.file("work")) >> work;
  ASSERT_FALSE(work.empty());
  EXPECT_FALSE(exists(work));
}

// Work that registers what it makes with the stop handling, stopped while a
// file is half written and not looking at the flag: the watcher removes the
// work file, or the build folder of a switch, and the older files stay.
TEST(StopSignals, AStopRemovesTheRegisteredWorkOfAReplacementAndASwitch) {
  const auto stopHere = [] {
    ::kill(::getpid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::seconds(10));
  };
  struct Case {
    const char* what;
    bool onFile;  // the work is given target/a, else target
    std::function<void(StopSignals&, const std::string&)> work;
  };
  const Case cases[] = {
      {"a file replaced", true,
       [&](StopSignals& stops, const std::string& path) {
         FileReplacement file(path);
         file.registerWith(stops);
         file.open();
         file.write("half");
         stopHere();
       }},
      {"a folder switched", false,
       [&](StopSignals& stops, const std::string& path) {
         FolderSwitch change(path, {"a"}, "test");
         change.registerWith(stops);
         change.put({{"a", [&] {
                        stopHere();
                        return std::string("new");
                      }}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrivateDir outer("stop-test");
    const std::string target = outer.file("target");
    const std::string file = target + "/a";
    ::mkdir(target.c_str(), 0700);
    std::ofstream(file) << "old";
    const int status = statusOfChild([&] {
      StopSignals stops;
      c.work(stops, c.onFile ? file : target);
      return 0;
    });
    EXPECT_EQ(143, status);
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(outer.path())) {
      names.push_back(entry.path().lexically_relative(outer.path()));
    }
    EXPECT_EQ((std::vector<std::string>{"target", "target/a"}), names);
    std::string bytes;
    std::ifstream(file) >> bytes;
    EXPECT_EQ("old", bytes);
  }
}

TEST(StopSignals, AHandlerTakesTheStopInstead) {
  const int status = statusOfChild([&] {
    std::mutex mutex;
    std::condition_variable stopped;
    int seen = 0;
    StopSignals stops([&](int signal) {
      std::lock_guard<std::mutex> lock(mutex);
      seen = signal;
      stopped.notify_one();
    });
    ::kill(::getpid(), SIGINT);
    std::unique_lock<std::mutex> lock(mutex);
    stopped.wait_for(lock, std::chrono::seconds(10), [&] { return seen; });
    return seen == SIGINT ? 7 : 1;
  });
  EXPECT_EQ(7, status);
}

}  // namespace
}  // namespace platform
