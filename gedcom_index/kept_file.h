#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/unique_fd.h"

// The file an index is kept in between runs: values and arrays of plain
// values back to back, as this machine holds them, each array after its
// length (8 bytes), and last a check value of everything before it, so
// that a file cut short or damaged is told from a whole one.
namespace gedcom_index {

// The check value of a stream of bytes, the same however it is cut.
class Check {
 public:
  void add(const void* data, std::size_t size);
  std::uint64_t value() const;

 private:
  std::uint64_t value_ = 0;
  unsigned char carried_[8] = {};
  std::size_t carriedBytes_ = 0;
};

class KeptWriter {
 public:
  explicit KeptWriter(platform::UniqueFd fd) : fd_(std::move(fd)) {}

  template <typename T>
  void value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof v);
  }
  template <typename T>
  void array(const std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    value(static_cast<std::uint64_t>(v.size()));
    bytes(v.data(), v.size() * sizeof(T));
  }
  void text(const std::string& s) {
    value(static_cast<std::uint64_t>(s.size()));
    bytes(s.data(), s.size());
  }
  // Writes the check value and closes the file; false when any write
  // failed.
  bool finish();

 private:
  void bytes(const void* data, std::size_t size);
  void flush();

  platform::UniqueFd fd_;
  std::string buffer_;
  Check check_;
  bool failed_ = false;
};

class KeptReader {
 public:
  // Reads the file of `fd`, of `size` bytes.
  KeptReader(platform::UniqueFd fd, std::uint64_t size)
      : fd_(std::move(fd)), left_(size) {}

  template <typename T>
  bool value(T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    return bytes(&v, sizeof v);
  }
  // An array of no more elements than the file has bytes left for.
  template <typename T>
  bool array(std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::uint64_t size = 0;
    if (!value(size) || size > left_ / sizeof(T)) return false;
    v.resize(size);
    v.shrink_to_fit();
    return bytes(v.data(), size * sizeof(T));
  }
  bool text(std::string& s) {
    std::uint64_t size = 0;
    if (!value(size) || size > left_) return false;
    s.resize(size);
    s.shrink_to_fit();
    return bytes(s.data(), size);
  }
  // Whether the check value follows and matches, ending the file.
  bool finish();

 private:
  bool bytes(void* data, std::size_t size);

  platform::UniqueFd fd_;
  std::uint64_t left_;
  Check check_;
};

}  // namespace gedcom_index
