/*
 * Passes each FileSystem call straight to the system and builds two helpers on top, one for
 * writing a whole block and one for syncing a folder. Both helpers go through the object they are
 * given, so an override sees each of their calls.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

int FileSystem::open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

ssize_t FileSystem::write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

int FileSystem::fsync(int fd) { return ::fsync(fd); }

int FileSystem::close(int fd) { return ::close(fd); }

int FileSystem::rename(const char* from, const char* to) {
  return ::rename(from, to);
}

int FileSystem::exchange(const char* a, const char* b) {
  // AT_FDCWD resolves relative names from the current directory, as rename() does. Both names must
  // exist.
  return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

int FileSystem::link(const char* from, const char* to) {
  return ::link(from, to);
}

int FileSystem::mkdir(const char* path, mode_t mode) {
  return ::mkdir(path, mode);
}

FileSystem& realFileSystem() {
  static FileSystem real;
  return real;
}

bool writeAll(FileSystem& fs, int fd, const char* bytes, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = fs.write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so the caller would otherwise read a stale one.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool syncFolder(FileSystem& fs, const char* path) {
  const int fd = fs.open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool synced = fs.fsync(fd) == 0;
  // The close may change errno, so the error of the fsync is kept across it.
  const int error = errno;
  fs.close(fd);
  errno = error;
  return synced;
}

}  // namespace platform
