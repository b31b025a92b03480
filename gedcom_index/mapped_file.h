#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A file mapped read-only into memory: its bytes without a copy, at 64-bit
// offsets, of any size. The pages are the page cache's own; release() lets
// those of a part that has been read go from the process's memory again.
//
// A file cut short by another program while it is mapped ends the process
// that touches a page past its new end (SIGBUS). What is read again later,
// once the file may have changed, is read with read() instead (copy()),
// which tells such a change.
namespace gedcom_index {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Maps the ordinary file at `path`; false with errno set when it cannot
  // be opened or mapped (a folder gives EISDIR). An empty file maps to no
  // bytes.
  bool open(const std::string& path);

  std::string_view bytes() const {
    return {static_cast<const char*>(data_), size_};
  }
  std::uint64_t size() const { return size_; }
  // The time of the file's last change when it was mapped.
  std::int64_t changedSeconds() const { return changedSeconds_; }
  std::int64_t changedNanoseconds() const { return changedNanoseconds_; }

  // Copies [from, to) of the file into `out` by reading it, not through
  // the mapping; false when the file is no longer as it was when mapped
  // (its size or time of change are not) or cannot be read.
  bool copy(std::uint64_t from, std::uint64_t to, std::string& out) const;

  // Whether the file's size and time of change are those it had when
  // mapped.
  bool unchanged() const;

  // Hints that [from, to) is read next, from start to end.
  void willRead(std::uint64_t from, std::uint64_t to) const;
  // Drops the pages of [from, to), and those of the blocks the system maps
  // at once (2 MB) at its ends, from the process's memory; a later read of
  // them maps them in again.
  void release(std::uint64_t from, std::uint64_t to) const;

 private:
  void unmap();

  void* data_ = nullptr;
  std::uint64_t size_ = 0;
  int fd_ = -1;  // kept open for copy()
  std::int64_t changedSeconds_ = 0;
  std::int64_t changedNanoseconds_ = 0;
};

}  // namespace gedcom_index
