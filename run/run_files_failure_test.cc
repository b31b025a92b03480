// A failed write, flush or close of any of the run's own files ends the run
// with status -1 and a message naming the file and the reason; a call that
// is only interrupted and retried leaves the run's output as it is.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "platform/fatal.h"
#include "platform/file_calls.h"
#include "run/run_driver.h"
#include "tests/support/family.h"
#include "tests/support/temp_dir.h"

namespace run {
namespace {

using testing_support::TempDir;

// The trace of a failing case prints this value as a number, so "call 1" means kPwrite.
enum class Call { kWrite, kPwrite, kClose };

// The system's calls, but the `nth` call of kind `call` on the file named
// `name` (in any folder) fails with `error`; a failed close still releases
// its handle.
class FailingRunFiles : public platform::SystemFileCalls {
 public:
  FailingRunFiles(std::string name, Call call, int nth, int error)
      : name_(std::move(name)), call_(call), nth_(nth), error_(error) {}

  int openFile(const std::string& path, int flags, mode_t mode) override {
    const int fd = SystemFileCalls::openFile(path, flags, mode);
    // Later calls carry only the handle, so the name is kept per handle. A path without a slash
    // stays whole, as rfind gives npos and npos + 1 is 0.
    if (fd >= 0) names_[fd] = path.substr(path.rfind('/') + 1);
    return fd;
  }
  ssize_t write(int fd, const void* data, size_t size) override {
    return failsNow(fd, Call::kWrite) ? -1
                                      : SystemFileCalls::write(fd, data, size);
  }
  ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) override {
    return failsNow(fd, Call::kPwrite)
               ? -1
               : SystemFileCalls::pwrite(fd, data, size, offset);
  }
  int close(int fd) override {
    // Asked before the name is erased, since failsNow finds the file by it. errno is set again
    // after the real close, which may have changed it.
    const bool fails = failsNow(fd, Call::kClose);
    names_.erase(fd);
    const int closed = SystemFileCalls::close(fd);
    if (fails) errno = error_;
    return fails ? -1 : closed;
  }

 private:
  // Counts only calls of the chosen kind on the chosen file, over all its openings, and fails
  // exactly one: with nth 3, calls 1 and 2 pass, call 3 fails and seen_ then moves past 3. nth
  // therefore starts at 1.
  bool failsNow(int fd, Call call) {
    auto it = names_.find(fd);
    if (call != call_ || it == names_.end() || it->second != name_)
      return false;
    if (++seen_ != nth_) return false;
    errno = error_;
    return true;
  }

  std::string name_;
  Call call_;
  int nth_;
  int error_;
  int seen_ = 0;
  std::map<int, std::string> names_;
};

struct Outcome {
  int status = 0;
  std::string err;
  std::map<std::string, std::string> files;
};

// One run with the database, work and sort folders all in `dir`. The date is pinned (tm_year 124
// is 2024) so that two runs can be compared byte for byte. A FatalError becomes a status, and the
// console text and files are taken either way.
Outcome runWith(const std::string& dir, platform::FileCalls& calls) {
  auto console = platform::Console::capturing();
  std::tm today{};
  today.tm_year = 124;
  Outcome outcome;
  RunListener nobody;
  chart::RunSettings settings;
  try {
    outcome.status =
        runCharts(settings, {dir, dir, dir}, nobody,
                  RunEnvironment{console, [today] { return today; }, &calls})
            .status;
  } catch (const platform::FatalError& e) {
    outcome.status = e.status;
  }
  outcome.err = console.capturedErr();
  outcome.files = testing_support::filesIn(dir);
  return outcome;
}

struct FailureCase {
  const char* file;
  Call call;
  int nth;
  int error;
};

// Each file the run writes, each of its kinds of call, early and late.
constexpr FailureCase kFailures[] = {
    {"notes.$$$", Call::kWrite, 1, ENOSPC},
    {"notes.$$$", Call::kWrite, 3, EIO},
    {"notes.$$$", Call::kClose, 2, EIO},
    {"rin_file.$$$", Call::kWrite, 1, ENOSPC},
    {"rin_file.$$$", Call::kClose, 1, EIO},
    {"rin_file.$$$", Call::kPwrite, 1, ENOSPC},
    {"rin_file.$$$", Call::kPwrite, 20, EIO},
    {"rin_file.$$$", Call::kClose, 9, EIO},  // after a slot's write
    {"contfile.$$$", Call::kClose, 1, EIO},  // the empty queue made
    {"contfile.$$$", Call::kWrite, 1, ENOSPC},
    {"contfile.$$$", Call::kWrite, 5, EIO},
    {"contfile.$$$", Call::kClose, 4, EIO},
    {"index.$$$", Call::kWrite, 1, ENOSPC},
    {"index.$$$", Call::kClose, 1, EIO},
    {"pedigree.rpt", Call::kWrite, 1, ENOSPC},
    {"pedigree.rpt", Call::kWrite, 4, EIO},
    {"pedigree.rpt", Call::kClose, 1, EIO},
    {"pedigree.ndx", Call::kWrite, 1, ENOSPC},
    {"pedigree.ndx", Call::kClose, 1, EIO},
};

class RunFilesFailure : public ::testing::Test {
 protected:
  // Both folders get the same database: clean_ for the undisturbed run that gives expected_, dir_
  // for the runs with failing calls. Persons 1, 2 and 9 stand on chart 1, person 40 only on a
  // continuation chart, so more than one chart has notes.
  void SetUp() override {
    testing_support::Family family = testing_support::completeAncestry(6);
    for (uint16_t rin : {1, 2, 9, 40}) {
      family.builder.individual(rin).firstNote =
          family.builder.addNoteText("A note of person " + std::to_string(rin));
    }
    ASSERT_TRUE(family.builder.write(clean_.path()));
    ASSERT_TRUE(family.builder.write(dir_.path()));
    platform::SystemFileCalls system;
    expected_ = runWith(clean_.path(), system);
    ASSERT_EQ(0, expected_.status) << expected_.err;
  }
  TempDir clean_, dir_;
  Outcome expected_;
};

TEST_F(RunFilesFailure, EachFailureEndsTheRunWithItsReason) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(std::string(c.file) + " call " +
                 std::to_string(static_cast<int>(c.call)) + " #" +
                 std::to_string(c.nth));
    // A new object per case starts the count at 0 again. The folder is not emptied, so later cases
    // start among the files that the failed run before them left.
    FailingRunFiles calls(c.file, c.call, c.nth, c.error);
    Outcome got = runWith(dir_.path(), calls);
    // A case whose nth call is never reached would end with status 0 and be caught here, which
    // keeps the numbers in the table honest.
    EXPECT_EQ(-1, got.status);
    EXPECT_EQ(std::string("Error writing ") + c.file +
                  "\nError = " + std::to_string(c.error) + "  " +
                  std::strerror(c.error) + "\n",
              got.err);
  }
}

TEST_F(RunFilesFailure, InterruptedCallsAreRetried) {
  for (const char* file : {"notes.$$$", "pedigree.rpt", "rin_file.$$$",
                           "contfile.$$$", "index.$$$", "pedigree.ndx"}) {
    SCOPED_TRACE(file);
    // The count passes 1 after the EINTR, so the repeated write goes through.
    FailingRunFiles calls(file, Call::kWrite, 1, EINTR);
    Outcome got = runWith(dir_.path(), calls);
    EXPECT_EQ(0, got.status) << got.err;
    EXPECT_EQ(expected_.files, got.files);
  }
}

}  // namespace
}  // namespace run
