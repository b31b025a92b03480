#include "gedcom_index/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace gedcom_index {
namespace {

std::uint64_t pageSize() {
  static const auto size = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      fd_(std::exchange(other.fd_, -1)),
      changedSeconds_(other.changedSeconds_),
      changedNanoseconds_(other.changedNanoseconds_) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    unmap();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    fd_ = std::exchange(other.fd_, -1);
    changedSeconds_ = other.changedSeconds_;
    changedNanoseconds_ = other.changedNanoseconds_;
  }
  return *this;
}

MappedFile::~MappedFile() { unmap(); }

void MappedFile::unmap() {
  if (data_) ::munmap(data_, size_);
  if (fd_ >= 0) ::close(fd_);
  data_ = nullptr;
  size_ = 0;
  fd_ = -1;
}

bool MappedFile::open(const std::string& path) {
  unmap();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > 0) {
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    data_ = data;
    size_ = size;
  }
  fd_ = fd;
  changedSeconds_ = info.st_mtim.tv_sec;
  changedNanoseconds_ = info.st_mtim.tv_nsec;
  return true;
}

bool MappedFile::unchanged() const {
  struct stat info;
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 &&
         static_cast<std::uint64_t>(info.st_size) == size_ &&
         info.st_mtim.tv_sec == changedSeconds_ &&
         info.st_mtim.tv_nsec == changedNanoseconds_;
}

bool MappedFile::copy(std::uint64_t from, std::uint64_t to,
                      std::string& out) const {
  out.clear();
  if (from > to || to > size_ || !unchanged()) return false;
  out.resize(to - from);
  for (std::uint64_t done = 0; done < out.size();) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done,
                                static_cast<off_t>(from + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // cut short since the check
    done += static_cast<std::uint64_t>(got);
  }
  return true;
}

void MappedFile::willRead(std::uint64_t from, std::uint64_t to) const {
  if (!data_ || from >= size_) return;
  from -= from % pageSize();
  if (to > size_) to = size_;
  ::madvise(static_cast<char*>(data_) + from, to - from, MADV_WILLNEED);
}

void MappedFile::release(std::uint64_t from, std::uint64_t to) const {
  if (!data_) return;
  // The page cache may map a file in blocks of up to 2 MB at a fault, so
  // the blocks at the range's ends go too: else a neighbouring part's
  // reader that faults a block in again keeps it mapped for good, 2 MB of
  // every part. The mapping is read-only, so nothing is lost: a later read
  // maps the pages in again.
  constexpr std::uint64_t kBlock = 2ull << 20;
  from -= from % kBlock;
  to = std::min(size_, (to + kBlock - 1) / kBlock * kBlock);
  if (to <= from) return;
  ::madvise(static_cast<char*>(data_) + from, to - from, MADV_DONTNEED);
}

}  // namespace gedcom_index
