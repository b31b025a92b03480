#pragma once

#include <cerrno>
#include <string>

#include "platform/file_replacement.h"

namespace testing_support {

// The system's file calls, but for call number `failAt` (counting from 1,
// every call but unlink), which fails with `error`; the calls after it go
// through, so that the cleanup after a failure is real.
class FailingFileCalls : public platform::SystemFileCalls {
 public:
  explicit FailingFileCalls(int failAt, int error = EIO)
      : failAt_(failAt), error_(error) {}

  int createWorkFile(std::string& pathTemplate) override {
    return failsNow() ? -1 : SystemFileCalls::createWorkFile(pathTemplate);
  }
  int openExisting(const std::string& path) override {
    return failsNow() ? -1 : SystemFileCalls::openExisting(path);
  }
  ssize_t write(int fd, const void* data, size_t size) override {
    return failsNow() ? -1 : SystemFileCalls::write(fd, data, size);
  }
  int fsync(int fd) override {
    return failsNow() ? -1 : SystemFileCalls::fsync(fd);
  }
  int close(int fd) override {
    const bool fails = failsNow();
    SystemFileCalls::close(fd);  // a failed close still releases the handle
    return fails ? -1 : 0;
  }
  int rename(const std::string& from, const std::string& to) override {
    return failsNow() ? -1 : SystemFileCalls::rename(from, to);
  }
  int syncFolder(const std::string& dir) override {
    return failsNow() ? -1 : SystemFileCalls::syncFolder(dir);
  }

  // The calls made so far, unlink not counted.
  int calls() const { return calls_; }

 private:
  bool failsNow() {
    if (++calls_ != failAt_) return false;
    errno = error_;
    return true;
  }

  int failAt_;
  int error_;
  int calls_ = 0;
};

}  // namespace testing_support
