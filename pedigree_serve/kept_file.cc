/*
 * Gives out the contents of a file on disk without keeping it open: read() opens the path afresh,
 * reads its piece and closes the descriptor. The constructor tries the file first, so a KeptFile
 * is made just for a file that could be opened then. An owned file is removed when the KeptFile
 * goes, and its size is the one measured at the start; for another, size() asks the file system
 * each time. Failures to open, measure or read end in cannotRead(), which does not return.
 */
#include "pedigree_serve/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "pedigree_serve/failure.h"
#include "platform/fatal.h"

namespace pedigree_serve {
namespace {

std::string nameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// A descriptor for one read, closed when the read is done.
class ReadOnce {
 public:
  explicit ReadOnce(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ReadOnce() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnce(const ReadOnce&) = delete;
  ReadOnce& operator=(const ReadOnce&) = delete;
  int fd() const { return fd_; }

 private:
  const int fd_;
};

}  // namespace

KeptFile::KeptFile(std::string path, bool owned)
    : path_(std::move(path)), owned_(owned) {
  // Whatever keeps the file from being read shows now, where the result is
  // made, and not when a client asks for it.
  const ReadOnce file(path_);
  struct stat status {};
  if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0) {
    // Saved before unlink(), which may change errno.
    const int error = errno;
    // The destructor does not run when a constructor throws, so an owned file is removed here.
    if (owned_) ::unlink(path_.c_str());
    cannotRead(error);
  }
  ownedSize_ = static_cast<std::size_t>(status.st_size);
}

KeptFile::~KeptFile() {
  if (owned_) ::unlink(path_.c_str());
}

std::unique_ptr<KeptFile> KeptFile::moved(const std::string& from,
                                          const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    platform::fail(
        1, nameOf(from) + " cannot be kept: " + plainReason(errno) + "\n");
  }
  return std::make_unique<KeptFile>(to, true);
}

std::string KeptFile::read(std::size_t offset, std::size_t size) const {
  const ReadOnce file(path_);
  if (file.fd() < 0) cannotRead(errno);
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    // pread() may give less than asked: 6 of 10 bytes leave got at 6, and the next call asks for 4
    // from offset + 6. Zero bytes mean the end of the file.
    const ssize_t n = ::pread(file.fd(), bytes.data() + got, size - got,
                              static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) cannotRead(errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

std::size_t KeptFile::size() const {
  return owned_ ? ownedSize_ : currentSize();
}

std::size_t KeptFile::currentSize() const {
  struct stat status {};
  if (::stat(path_.c_str(), &status) != 0) cannotRead(errno);
  return static_cast<std::size_t>(status.st_size);
}

void KeptFile::cannotRead(int error) const {
  platform::fail(
      1, nameOf(path_) + " cannot be read: " + plainReason(error) + "\n");
}

}  // namespace pedigree_serve
