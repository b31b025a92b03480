#pragma once

#include <cstdint>
#include <span>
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

class KeptReader;
class KeptWriter;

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
  std::size_t memoryBytes() const;
  // Writes the pool to a kept index, and reads it back; false when what
  // is read is no pool.
  void keep(KeptWriter& out) const;
  bool restore(KeptReader& in);

  // A file read in parts, on threads of their own, shares one pool made
  // ahead of the parts from the xrefs that records define: the spellings
  // of the numbered ones, and the others in a table made once. Each part
  // then reads its pointers against that pool without changing it, and
  // keeps in a pool of its own only the xrefs that name no record there.

  // The letters, width of digits with leading zeros (0 without: "I0012" is
  // not "I12") and block of 2^24 numbers that numbered xrefs share.
  struct SpellingKey {
    std::string letters;
    std::uint32_t width = 0;
    std::uint32_t block = 0;
    friend bool operator==(const SpellingKey&, const SpellingKey&) = default;
  };
  // The spelling of a numbered xref; false for another.
  static bool keyOf(std::string_view xref, SpellingKey& key);
  // The most spellings a pool holds.
  static constexpr std::size_t kMaxSpellings = 63;

  // Makes an empty pool the shared one: `spellings` (at most
  // kMaxSpellings) numbered in the order given, and the other xrefs that
  // records define, in file order (repeats allowed), whose table is made
  // on up to `threads` threads.
  void prepare(const std::vector<SpellingKey>& spellings, StringPool defined,
               unsigned threads);
  // Whether a spelling is one of the pool's.
  bool hasSpelling(const SpellingKey& key) const;

  // The number of a numbered xref of one of the pool's spellings; false
  // for another.
  bool findSpelled(std::string_view xref, std::uint32_t& id) const;
  // What find() gives of xrefs that findSpelled() does not know, for many
  // at once (their lookups overlap).
  void findPooled(std::span<const std::string_view> xrefs,
                  std::span<std::uint32_t> ids) const {
    pool_.findMany(xrefs, ids);
  }

  // For a part's own pool: the number of an xref in `shared` when it has
  // one, else a number of this pool above all of shared's, added when new.
  std::uint32_t addBeside(const XrefPool& shared, std::string_view xref);
  // Keeps only what adopt() reads of this part's pool.
  void keepForAdoption() { pool_.dropTable(); }
  // For the shared pool: the number here of xref `id` of the part `part`,
  // added when new; `learned` keeps what is known between calls.
  std::uint32_t adopt(const XrefPool& part, std::uint32_t id,
                      std::vector<std::uint32_t>& learned);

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

  // A spelling and the records of its numbers.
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
  // In a part's pool: the number of the first xref of its own.
  std::uint32_t base_ = 0;
};

}  // namespace gedcom_index
