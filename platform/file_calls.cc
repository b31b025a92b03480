/*
 * Passes each file operation on to the system call behind it, leaving errno for the caller to
 * read. Handles opened here carry O_CLOEXEC, so a program started by exec does not inherit them.
 * writeAll() works on any FileCalls and adds the retry loop that the plain write() lacks.
 */
#include "platform/file_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/unique_fd.h"

namespace platform {

// mkostemp puts the chosen name into pathTemplate's own buffer. The umask can be read only by
// setting one, hence the pair of calls; a mask of 022 gives the file 0644.
int SystemFileCalls::createWorkFile(std::string& pathTemplate) {
  const int fd = ::mkostemp(pathTemplate.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // A new file gets the usual permissions, not mkstemp's owner-only ones.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return fd;
}

int SystemFileCalls::openExisting(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

int SystemFileCalls::createFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int SystemFileCalls::makeFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0777);
}

int SystemFileCalls::openFile(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

int SystemFileCalls::link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

int SystemFileCalls::exchange(const std::string& a, const std::string& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
}

ssize_t SystemFileCalls::write(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}

ssize_t SystemFileCalls::pwrite(int fd, const void* data, size_t size,
                                off_t offset) {
  return ::pwrite(fd, data, size, offset);
}

int SystemFileCalls::fsync(int fd) { return ::fsync(fd); }

int SystemFileCalls::close(int fd) { return ::close(fd); }

int SystemFileCalls::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int SystemFileCalls::syncFolder(const std::string& dir) {
  const UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return -1;
  return ::fsync(fd.get());  // the close keeps errno
}

int SystemFileCalls::unlink(const std::string& path) {
  return ::unlink(path.c_str());
}

FileCalls& systemFileCalls() {
  static SystemFileCalls calls;
  return calls;
}

bool writeAll(FileCalls& calls, int fd, const char* bytes, size_t size) {
  // done counts the bytes accepted so far, so a short write of 3 out of 10 goes on at byte 3 with
  // 7 left; size 0 succeeds without a call.
  for (size_t done = 0; done < size;) {
    const ssize_t n = calls.write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so one is supplied for the caller.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace platform
