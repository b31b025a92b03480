/*
 * Turns cross-references into 32-bit ids and keeps the record each one names. An xref of a few
 * letters and a number, such as "@I12@", is not stored as text: its id packs a spelling (letters,
 * zero-padded width, high part of the number) above the low bits of the number. Other xrefs go to
 * a StringPool, and their ids stay below kNumberCap, which is how the methods tell the two kinds
 * apart. For reading in parts, prepare() fills a shared pool, addBeside() collects in a part's own
 * pool what the shared one lacks, and adopt() then translates the part's ids.
 */
#include "gedcom_index/xref_pool.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace gedcom_index {

// Accepts one to four characters that are not digits, then one to twelve digits up to the closing
// "@". `n` is written only on success, and its letters are a view into `xref`, so it must not
// outlive that text.
bool XrefPool::numbered(std::string_view xref, Numbered& n) {
  if (xref.size() < 4 || xref.front() != '@' || xref.back() != '@') {
    return false;
  }
  const std::string_view inner = xref.substr(1, xref.size() - 2);
  std::size_t split = 0;
  while (split < inner.size() && (inner[split] < '0' || inner[split] > '9')) {
    ++split;
  }
  if (split == 0 || split > 4 || split == inner.size()) return false;
  const std::string_view digits = inner.substr(split);
  // Twelve digits stay below 2^40, so the sum cannot overflow.
  if (digits.size() > 12) return false;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  n.letters = inner.substr(0, split);
  // "I0012" is spelled with its width, so that it is not "I12".
  n.width = digits[0] == '0' && digits.size() > 1
                ? static_cast<std::uint32_t>(digits.size())
                : 0;
  // Numbers of kNumberCap and above go to a further block, which counts as a spelling of its own:
  // kNumberCap + 5 is number 5 of block 1.
  n.block = static_cast<std::uint32_t>(value >> kNumberBits);
  n.number = static_cast<std::uint32_t>(value & (kNumberCap - 1));
  return true;
}

bool XrefPool::Spelling::is(const Numbered& n) const {
  return block == n.block && width == n.width && letters == n.letters;
}

// Gives the spelling's place counted from 1, so that 0 can mean none and a spelled id is never
// below kNumberCap. The last match is tried first, which spares the scan for runs of xrefs spelled
// alike.
std::uint32_t XrefPool::spellingOf(const Numbered& n, bool add) {
  if (last_ < spellings_.size() && spellings_[last_].is(n)) return last_ + 1;
  for (std::size_t k = 0; k < spellings_.size(); ++k) {
    if (spellings_[k].is(n)) {
      last_ = k;
      return static_cast<std::uint32_t>(k + 1);
    }
  }
  if (!add || spellings_.size() >= 63) return 0;
  Spelling spelling;
  spelling.letters = std::string(n.letters);
  spelling.width = n.width;
  spelling.block = n.block;
  spellings_.push_back(std::move(spelling));
  last_ = spellings_.size() - 1;
  return static_cast<std::uint32_t>(spellings_.size());
}

std::uint32_t XrefPool::add(std::string_view xref) {
  Numbered n;
  if (numbered(xref, n)) {
    // When no more spellings fit, spellingOf() gives 0 and the xref is pooled as plain text.
    if (const std::uint32_t k = spellingOf(n, true)) {
      return k << kNumberBits | n.number;
    }
  }
  const std::uint32_t id = pool_.add(xref);
  if (id >= kNumberCap) {
    throw std::length_error("more than 16 million unnumbered xrefs");
  }
  return id;
}

// False also for an xref that is pooled, so it does not mean unknown; `id` is then left as it was.
bool XrefPool::findSpelled(std::string_view xref, std::uint32_t& id) const {
  Numbered n;
  if (!numbered(xref, n)) return false;
  for (std::size_t k = 0; k < spellings_.size(); ++k) {
    if (spellings_[k].is(n)) {
      id = static_cast<std::uint32_t>(k + 1) << kNumberBits | n.number;
      return true;
    }
  }
  return false;
}

// Any number of a known spelling gets an id, added before or not: once "@I1@" was added, "@I99@"
// is found too. Whether a record exists is for record() to say. Unlike spellingOf(), the scan
// leaves last_ alone and so changes nothing.
std::uint32_t XrefPool::find(std::string_view xref) const {
  Numbered n;
  if (numbered(xref, n)) {
    for (std::size_t k = 0; k < spellings_.size(); ++k) {
      if (spellings_[k].is(n)) {
        return static_cast<std::uint32_t>(k + 1) << kNumberBits | n.number;
      }
    }
  }
  // Also a numbered xref may be pooled: one of a spelling past the last.
  return pool_.find(xref);
}

std::string XrefPool::text(std::uint32_t id) const {
  if (id < kNumberCap) return std::string(pool_.text(id));
  const Spelling& spelling = spellings_[(id >> kNumberBits) - 1];
  std::string digits =
      std::to_string(static_cast<std::uint64_t>(spelling.block) << kNumberBits |
                     (id & (kNumberCap - 1)));
  // Restores the leading zeros: number 12 of width 4 is written "0012". Width 0 adds none.
  if (digits.size() < spelling.width) {
    digits.insert(0, spelling.width - digits.size(), '0');
  }
  return "@" + spelling.letters + digits + "@";
}

std::uint32_t XrefPool::record(std::uint32_t id) const {
  if (id < kNumberCap) {
    return id < poolRecords_.size() ? poolRecords_[id] : kNoRecord;
  }
  // The id must be one this pool gave; the spelling's place is not checked.
  const Spelling& spelling = spellings_[(id >> kNumberBits) - 1];
  const std::uint32_t number = id & (kNumberCap - 1);
  if (number < spelling.records.size()) return spelling.records[number];
  const auto found = spelling.sparse.find(number);
  return found == spelling.sparse.end() ? kNoRecord : found->second;
}

bool XrefPool::define(std::uint32_t id, std::uint32_t record) {
  std::uint32_t* slot;
  if (id < kNumberCap) {
    // Grows only when a record is given, so ids past the end have none, as record() reads them.
    if (id >= poolRecords_.size()) poolRecords_.resize(id + 1, kNoRecord);
    slot = &poolRecords_[id];
  } else {
    Spelling& spelling = spellings_[(id >> kNumberBits) - 1];
    std::vector<std::uint32_t>& records = spelling.records;
    const std::uint32_t number = id & (kNumberCap - 1);
    // The array grows only as far as the numbers are dense: a few large
    // numbers go to the map.
    const std::size_t dense =
        std::max<std::size_t>(1u << 16, 8 * (spelling.defined + 1));
    if (number >= records.size() && number < dense) {
      records.resize(std::min(dense, std::max<std::size_t>(number + 1,
                                                           records.size() * 2)),
                     kNoRecord);
    }
    if (number < records.size()) {
      slot = &records[number];
    } else {
      slot = &spelling.sparse.try_emplace(number, kNoRecord).first->second;
    }
    if (*slot == kNoRecord) ++spelling.defined;
  }
  if (*slot != kNoRecord) return false;
  *slot = record;
  return true;
}

bool XrefPool::keyOf(std::string_view xref, SpellingKey& key) {
  Numbered n;
  if (!numbered(xref, n)) return false;
  key = {std::string(n.letters), n.width, n.block};
  return true;
}

// Replaces the pool of texts, so ids below kNumberCap given earlier lose their meaning: call it
// before any are handed out. The numbers of `defined` become the ids.
void XrefPool::prepare(const std::vector<SpellingKey>& spellings,
                       StringPool defined, unsigned threads) {
  for (const SpellingKey& key : spellings) {
    if (spellings_.size() >= kMaxSpellings) break;
    spellingOf({key.letters, key.width, key.block, 0}, true);
  }
  pool_ = std::move(defined);
  pool_.makeTable(threads);
  poolRecords_.assign(pool_.size(), kNoRecord);
  if (pool_.size() >= kNumberCap) {
    throw std::length_error("more than 16 million unnumbered xrefs");
  }
}

bool XrefPool::hasSpelling(const SpellingKey& key) const {
  // The number is a filler, since Spelling::is() does not compare it.
  const Numbered n{key.letters, key.width, key.block, 0};
  for (const Spelling& spelling : spellings_) {
    if (spelling.is(n)) return true;
  }
  return false;
}

// `shared` is only read here. Its pool must not grow between calls on the same part, as base_
// would move and ids already given would be misread. With 100 texts in the shared pool, the part's
// first new xref gets 100 and its third 102. An xref of a spelling unknown to `shared` is pooled
// as text too.
std::uint32_t XrefPool::addBeside(const XrefPool& shared,
                                  std::string_view xref) {
  base_ = shared.pool_.size();
  const std::uint32_t id = shared.find(xref);
  if (id != kAbsent) return id;
  const std::uint32_t own = base_ + pool_.add(xref);
  if (own >= kNumberCap) {
    throw std::length_error("more than 16 million unnumbered xrefs");
  }
  return own;
}

// `learned` belongs to one part and maps its own numbers to this pool's ids, so each text is added
// once however often it is met. An id must pass through only once: the result may itself be no
// smaller than the part's base_ and would be taken for the part's own.
std::uint32_t XrefPool::adopt(const XrefPool& part, std::uint32_t id,
                              std::vector<std::uint32_t>& learned) {
  // Numbers below the part's own are this pool's.
  if (id >= kNumberCap || part.pool_.size() == 0 || id < part.base_) {
    return id;
  }
  const std::uint32_t own = id - part.base_;
  if (own >= learned.size()) learned.resize(own + 1, kAbsent);
  std::uint32_t& here = learned[own];
  // add() may give a spelled id here, though the part held the xref as text.
  if (here == kAbsent) here = add(part.pool_.text(own));
  return here;
}

void XrefPool::shrink() {
  pool_.shrink();
  poolRecords_.shrink_to_fit();
  for (Spelling& s : spellings_) {
    // The numbers past the last record given name nothing.
    while (!s.records.empty() && s.records.back() == kNoRecord) {
      s.records.pop_back();
    }
    s.records.shrink_to_fit();
  }
}

std::size_t XrefPool::memoryBytes() const {
  std::size_t bytes = pool_.memoryBytes() + poolRecords_.capacity() * 4;
  for (const Spelling& s : spellings_) {
    // An estimate: a map entry is counted as 32 bytes, and the spellings' own objects and letters
    // are left out.
    bytes += s.records.capacity() * 4 + s.sparse.size() * 32;
  }
  return bytes;
}

}  // namespace gedcom_index
