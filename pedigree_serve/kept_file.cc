#include "pedigree_serve/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fatal.h"

namespace pedigree_serve {

KeptFile::KeptFile(const std::string& path, bool owned) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    platform::fail(1,
                   "cannot read " + path + ": " + std::strerror(errno) + "\n");
  }
  owned_ = owned;
}

KeptFile::~KeptFile() {
  ::close(fd_);
  if (owned_) ::unlink(path_.c_str());
}

void KeptFile::keepAs(const std::string& path) {
  if (std::rename(path_.c_str(), path.c_str()) != 0) {
    platform::fail(1, "cannot keep " + path_ + " as " + path + ": " +
                          std::strerror(errno) + "\n");
  }
  path_ = path;
  owned_ = true;
}

std::string KeptFile::read(std::size_t offset, std::size_t size) const {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd_, bytes.data() + got, size - got,
                              static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      platform::fail(
          1, "cannot read " + path_ + ": " + std::strerror(errno) + "\n");
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

std::size_t KeptFile::size() const {
  struct stat status {};
  return ::fstat(fd_, &status) == 0 ? static_cast<std::size_t>(status.st_size)
                                    : 0;
}

}  // namespace pedigree_serve
