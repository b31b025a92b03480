#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A file mapped read-only into memory: its bytes without a copy, at 64-bit
// offsets, of any size. The pages are the page cache's own; release() lets
// those of a part that has been read go from the process's memory again.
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

  // Hints that [from, to) is read next, from start to end.
  void willRead(std::uint64_t from, std::uint64_t to) const;
  // Drops the pages of [from, to) from the process's memory; a later read
  // of them maps them in again.
  void release(std::uint64_t from, std::uint64_t to) const;

 private:
  void unmap();

  void* data_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace gedcom_index
