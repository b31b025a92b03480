#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Short strings (cross-references, name words) kept once each and named by
// a number: 0, 1, 2, ... in the order they were first added. The texts lie
// back to back in one buffer and the table holds numbers only, so that
// millions of them cost a few bytes each beyond their letters.
namespace gedcom_index {

class KeptReader;
class KeptWriter;

class StringPool {
 public:
  static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;

  // The number of `text`, added when it is new.
  std::uint32_t add(std::string_view text);
  // The number of `text`, or kAbsent.
  std::uint32_t find(std::string_view text) const;
  // find() of each of `texts` (at most 64) into `ids`, their lookups
  // overlapping.
  void findMany(std::span<const std::string_view> texts,
                std::span<std::uint32_t> ids) const;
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
  // Adds texts in bulk, as append() does one: `chars` holds them back to
  // back, `ends` where each ends in it. makeTable() then lets find() and
  // add() know them.
  void appendAll(std::string_view chars, std::span<const std::uint32_t> ends);
  // Makes the table of every text, on up to `threads` threads at once; of a
  // text given more than once, find() gives the first number.
  void makeTable(unsigned threads);

  // Room for about this many strings.
  void reserve(std::size_t count);
  // Room for `count` more texts of `chars` letters in all, without the
  // table.
  void reserveTexts(std::size_t count, std::size_t chars) {
    starts_.reserve(starts_.size() + count);
    chars_.reserve(chars_.size() + chars);
  }
  // Gives back memory kept for growth, once all are added.
  void shrink();
  // Lets the table go, keeping the texts: text() still answers, find()
  // and add() may no longer be called.
  void dropTable() { slots_ = {}; }
  // Writes the pool to a kept index, and reads it back; false when what
  // is read is no pool.
  void keep(KeptWriter& out) const;
  bool restore(KeptReader& in);

  std::size_t memoryBytes() const {
    return chars_.capacity() + starts_.capacity() * sizeof(std::uint32_t) +
           slots_.capacity() * sizeof(Slot);
  }

 private:
  struct alignas(8) Slot {
    std::uint32_t id = kAbsent;
    std::uint32_t tag = 0;  // the high bits of the hash, to skip most texts
  };
  static std::uint64_t hashOf(std::string_view text);
  // The slot of `text`, or the empty slot where it would go.
  std::size_t slotOf(std::string_view text, std::uint64_t hash) const;
  void grow();
  // Puts `id` in the table unless a smaller number of the same text is
  // there; safe while other threads do the same.
  void place(std::uint32_t id);

  std::string chars_;
  std::vector<std::uint32_t> starts_{0};  // of each text, and the end
  std::vector<Slot> slots_;  // a power of two in size, at most 3/4 full
};

}  // namespace gedcom_index
