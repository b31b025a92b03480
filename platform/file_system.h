#pragma once

#include <sys/types.h>

#include <cstddef>

// The system calls through which the files a user keeps are written and put
// in place. Code that must survive a failure at any of them takes a
// FileSystem, so that a test can make any single call fail (or end the
// process there) and look at what is left.
namespace platform {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Each behaves as the system call of the same name: a result of -1 sets
  // errno. write() is retried on EINTR by the caller, not here.
  virtual int open(const char* path, int flags, mode_t mode);
  virtual ssize_t write(int fd, const void* data, std::size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  // Swaps two names at once (renameat2 with RENAME_EXCHANGE); EINVAL where
  // the file system cannot.
  virtual int exchange(const char* a, const char* b);
  virtual int link(const char* from, const char* to);
  virtual int mkdir(const char* path, mode_t mode);
};

// The real calls.
FileSystem& realFileSystem();

// Writes all of `bytes` to fd, retrying after a signal and after a short
// write; false with errno set (EIO for a write that wrote nothing).
bool writeAll(FileSystem& fs, int fd, const char* bytes, std::size_t size);

// Syncs the folder itself (its entries), so that a rename in it is on the
// disk; false with errno set.
bool syncFolder(FileSystem& fs, const char* path);

}  // namespace platform
