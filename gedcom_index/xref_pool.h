#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gedcom_index/string_pool.h"

// The cross-references of a file, each named by a number below 2^30, and
// the record each names. Most files spell them as a few letters and a
// number ("@I123@", "@F45@", "@I0045@"): such an xref's number is made from the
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
  // The number of an xref; kAbsent when it has none without being added.
  // (An xref of a spelling already known has its number whether it was
  // added or not; record() tells whether it names a record.)
  std::uint32_t find(std::string_view xref) const;
  // The xref of a number.
  std::string text(std::uint32_t id) const;

  // The record an xref names (the first one given), or kNoRecord.
  std::uint32_t record(std::uint32_t id) const;
  // Gives the xref its record unless it has one; false when it had.
  bool define(std::uint32_t id, std::uint32_t record);

  void shrink();
  // Keeps only what adopt() reads of this pool, for a pool that is to be
  // adopted and then dropped.
  void keepForAdoption() {
    pool_.dropTable();
    poolRecords_ = {};
  }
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

  // An xref "@<letters><digits>@" with 1 to 4 letters and at most 12
  // digits, read as its letters, the width of digits with leading zeros (0
  // without: "I0012" is not "I12"), and the number cut in two: its block of
  // 2^24 numbers and its place there.
  struct Numbered {
    std::string_view letters;
    std::uint32_t width = 0;
    std::uint32_t block = 0;
    std::uint32_t number = 0;
  };
  static bool numbered(std::string_view xref, Numbered& n);

  // The letters, width and block that xrefs share.
  struct Spelling {
    std::string letters;
    std::uint32_t width = 0;
    std::uint32_t block = 0;
    std::vector<std::uint32_t> records;  // by number, while dense
    std::unordered_map<std::uint32_t, std::uint32_t> sparse;  // the rest
    std::size_t defined = 0;  // numbers given a record

    bool is(const Numbered& n) const;
  };
  // The place of a spelling, 1 to 63; 0 when there is none (with `add`,
  // when there is no room for another).
  std::uint32_t spellingOf(const Numbered& n, bool add);

  std::vector<Spelling> spellings_;  // spellings_[k - 1] has place k
  std::size_t last_ = 0;             // the spelling found last
  StringPool pool_;
  std::vector<std::uint32_t> poolRecords_;  // by pool number, as given
};

}  // namespace gedcom_index
