#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Short strings (cross-references, name words) kept once each and named by
// a number: 0, 1, 2, ... in the order they were first added. The texts lie
// back to back in one buffer and the table holds numbers only, so that
// millions of them cost a few bytes each beyond their letters.
namespace gedcom_index {

class StringPool {
 public:
  static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;

  // The number of `text`, added when it is new.
  std::uint32_t add(std::string_view text);
  // The number of `text`, or kAbsent.
  std::uint32_t find(std::string_view text) const;
  // A new number for `text`, which find() does not know: for a caller that
  // finds such texts itself.
  std::uint32_t append(std::string_view text);

  std::string_view text(std::uint32_t id) const {
    return std::string_view(chars_).substr(starts_[id],
                                           starts_[id + 1] - starts_[id]);
  }
  std::uint32_t size() const {
    return static_cast<std::uint32_t>(starts_.size() - 1);
  }
  // Room for about this many strings.
  void reserve(std::size_t count);
  // Gives back memory kept for growth, once all are added.
  void shrink();
  // Lets the table go, keeping the texts: text() still answers, find()
  // and add() may no longer be called.
  void dropTable() { slots_ = {}; }
  std::size_t memoryBytes() const {
    return chars_.capacity() + starts_.capacity() * sizeof(std::uint32_t) +
           slots_.capacity() * sizeof(Slot);
  }

 private:
  struct Slot {
    std::uint32_t id = kAbsent;
    std::uint32_t tag = 0;  // the high bits of the hash, to skip most texts
  };
  static std::uint64_t hashOf(std::string_view text);
  // The slot of `text`, or the empty slot where it would go.
  std::size_t slotOf(std::string_view text, std::uint64_t hash) const;
  void grow();

  std::string chars_;
  std::vector<std::uint32_t> starts_{0};  // of each text, and the end
  std::vector<Slot> slots_;  // a power of two in size, at most 3/4 full
};

}  // namespace gedcom_index
