#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// The system calls through which the files a user keeps are written and put
// in place (a replacement of one file, a switch of a folder), as a seam:
// SystemFileCalls makes them; a test derives from it to make a chosen call
// fail, or end the process there. Each gives what the system call gives:
// -1 with errno set on a failure.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  // Creates a new file from `pathTemplate`, whose last six characters are
  // "XXXXXX" and are replaced by the name made (as mkstemp does), with the
  // permissions 0666 less the umask. The open handle, or -1 with errno set.
  virtual int createWorkFile(std::string& pathTemplate) = 0;
  // Opens what is at `path` for writing, without creating or truncating.
  virtual int openExisting(const std::string& path) = 0;
  // Creates a new file at `path` for writing (none may be there yet), with
  // the permissions 0666 less the umask.
  virtual int createFile(const std::string& path) = 0;
  virtual int makeFolder(const std::string& path) = 0;
  // Opens `path` with open(2)'s `flags` (O_CLOEXEC is added) and, for a file
  // it creates, the permissions `mode` less the umask.
  virtual int openFile(const std::string& path, int flags, mode_t mode) = 0;
  // A hard link `to` of what is at `from` (a link itself, not its target).
  virtual int link(const std::string& from, const std::string& to) = 0;
  // Swaps the two names in one step (renameat2 with RENAME_EXCHANGE);
  // EINVAL where the file system cannot.
  virtual int exchange(const std::string& a, const std::string& b) = 0;
  virtual ssize_t write(int fd, const void* data, size_t size) = 0;
  // Writes at byte `offset` of the file, as pwrite(2).
  virtual ssize_t pwrite(int fd, const void* data, size_t size,
                         off_t offset) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Makes the entries of folder `dir` durable: open, fsync, close.
  virtual int syncFolder(const std::string& dir) = 0;
  virtual int unlink(const std::string& path) = 0;
};

class SystemFileCalls : public FileCalls {
 public:
  int createWorkFile(std::string& pathTemplate) override;
  int openExisting(const std::string& path) override;
  int createFile(const std::string& path) override;
  int makeFolder(const std::string& path) override;
  int openFile(const std::string& path, int flags, mode_t mode) override;
  int link(const std::string& from, const std::string& to) override;
  int exchange(const std::string& a, const std::string& b) override;
  ssize_t write(int fd, const void* data, size_t size) override;
  ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int syncFolder(const std::string& dir) override;
  int unlink(const std::string& path) override;
};

// The calls of the system, shared (the object holds no state).
FileCalls& systemFileCalls();

// Writes all of `bytes` to fd, retrying after a signal and after a short
// write; false with errno set (EIO for a write that wrote nothing).
bool writeAll(FileCalls& calls, int fd, const char* bytes, size_t size);

}  // namespace platform
