#include "platform/unique_fd.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void UniqueFd::reset(int fd) noexcept {
  if (fd_ >= 0 && fd_ != fd) {
    // A close in a destructor or on the way out of a failure must not change
    // the errno that the failure is reported with.
    const int error = errno;
    ::close(fd_);
    errno = error;
  }
  fd_ = fd;
}

}  // namespace platform
