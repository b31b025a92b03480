#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom_index/string_pool.h"

// The cross-references of a file, each named by a number below 2^30, and
// the record each names. Most files spell them as a few letters and a
// number ("@I123@", "@F45@"): such an xref's number is made from the
// spelling of its letters and its own number, with no table to search, so
// that millions of pointers are read without a lookup; the record of each
// lies in one array per spelling, indexed by that number. Other xrefs are
// kept in a StringPool.
namespace gedcom_index {

class XrefPool {
 public:
  static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;
  static constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;

  // The number of an xref, added when it is new.
  std::uint32_t add(std::string_view xref);
  // The number of an xref, or kAbsent when it was never added.
  std::uint32_t find(std::string_view xref) const;
  // The xref of a number.
  std::string text(std::uint32_t id) const;

  // The record an xref names (the first one given), or kNoRecord.
  std::uint32_t record(std::uint32_t id) const;
  // Gives the xref its record unless it has one; false when it had.
  bool define(std::uint32_t id, std::uint32_t record);

  void shrink();
  std::size_t memoryBytes() const;

  // What adopt() learns of another pool, kept between its calls.
  struct Adoption {
    std::vector<std::uint32_t> spellings;  // by place there: here, or 0
    std::vector<std::uint32_t> pooled;     // by number there: here
  };
  // The number here of xref `id` of the pool `other`, added when new.
  std::uint32_t adopt(const XrefPool& other, std::uint32_t id,
                      Adoption& learned);

 private:
  // Numbers from 2^24 on are spelled: the spelling's place (1 to 63) in
  // the top six bits, the xref's own number in the low 24.
  static constexpr std::uint32_t kNumberBits = 24;
  static constexpr std::uint32_t kNumberCap = 1u << kNumberBits;

  struct Spelling {
    std::string letters;
    std::vector<std::uint32_t> records;  // by number
  };
  // True with the letters and the number when xref is "@<letters><number>@"
  // with 1 to 4 letters and a number without leading zeros below the cap.
  static bool numbered(std::string_view xref, std::string_view& letters,
                       std::uint32_t& number);
  // The place of a spelling, 1 to 63; 0 when there is none (with `add`,
  // when there is no room for another).
  std::uint32_t spellingOf(std::string_view letters, bool add);

  std::vector<Spelling> spellings_;  // spellings_[k - 1] has place k
  StringPool pool_;
  std::vector<std::uint32_t> poolRecords_;  // by pool number
};

}  // namespace gedcom_index
