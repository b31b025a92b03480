#include "paf/record_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/decimal.h"

namespace paf {
namespace {

constexpr uint64_t kHeaderNumberOffset = 1;
constexpr size_t kHeaderNumberLength = 10;

// One positioned read, retried when a signal interrupts it. Gives the bytes
// read, 0 at the end of the file, or -1 on an error.
ssize_t preadRetrying(int fd, uint8_t* buffer, size_t size, off_t offset) {
  ssize_t got;
  do {
    got = ::pread(fd, buffer, size, offset);
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace

size_t readRecord(const RecordSource& source, size_t length, uint16_t n,
                  uint8_t* buffer) {
  std::memset(buffer, 0, length);
  return source.readAt(static_cast<uint64_t>(n) * length, buffer, length);
}

uint16_t readHeaderCount(const RecordSource& source) {
  uint8_t text[kHeaderNumberLength];
  const size_t got = source.readAt(kHeaderNumberOffset, text, sizeof text);
  // The old number input stopped at a NUL as at any other non-digit.
  std::string_view view(reinterpret_cast<const char*>(text), got);
  return platform::decimalLow16(view.substr(0, view.find('\0')));
}

FileRecords::~FileRecords() {
  if (fd_ >= 0) ::close(fd_);
}

FileRecords::FileRecords(FileRecords&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FileRecords& FileRecords::operator=(FileRecords&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileRecords FileRecords::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileRecords();
  struct stat info {};
  const int error = ::fstat(fd, &info) != 0 ? errno
                    : S_ISREG(info.st_mode) ? 0
                    : S_ISDIR(info.st_mode) ? EISDIR
                                            : EINVAL;
  if (error != 0) {
    ::close(fd);
    errno = error;  // the reason the caller reports
    return FileRecords();
  }
  return FileRecords(fd);
}

size_t FileRecords::readAt(uint64_t offset, uint8_t* buffer,
                           size_t size) const {
  size_t total = 0;
  // Normally one call; the rest is asked for only when pread stops short
  // before the end of the file.
  while (fd_ >= 0 && total < size) {
    const ssize_t got = preadRetrying(fd_, buffer + total, size - total,
                                      static_cast<off_t>(offset + total));
    if (got <= 0) break;
    total += static_cast<size_t>(got);
  }
  return total;
}

size_t MemoryRecords::readAt(uint64_t offset, uint8_t* buffer,
                             size_t size) const {
  if (offset >= bytes_.size()) return 0;
  const size_t count = std::min<uint64_t>(size, bytes_.size() - offset);
  std::memcpy(buffer, bytes_.data() + offset, count);
  return count;
}

}  // namespace paf
