#include "gedcom_index/xref_pool.h"

#include <stdexcept>

namespace gedcom_index {

bool XrefPool::numbered(std::string_view xref, std::string_view& letters,
                        std::uint32_t& number) {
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
  if (digits.size() > 8 || (digits[0] == '0' && digits.size() > 1)) {
    return false;
  }
  std::uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value >= kNumberCap) return false;
  letters = inner.substr(0, split);
  number = value;
  return true;
}

std::uint32_t XrefPool::spellingOf(std::string_view letters, bool add) {
  for (std::size_t k = 0; k < spellings_.size(); ++k) {
    if (spellings_[k].letters == letters) {
      return static_cast<std::uint32_t>(k + 1);
    }
  }
  if (!add || spellings_.size() >= 63) return 0;
  spellings_.push_back({std::string(letters), {}});
  return static_cast<std::uint32_t>(spellings_.size());
}

std::uint32_t XrefPool::add(std::string_view xref) {
  std::string_view letters;
  std::uint32_t number = 0;
  if (numbered(xref, letters, number)) {
    if (const std::uint32_t k = spellingOf(letters, true)) {
      return k << kNumberBits | number;
    }
  }
  const std::uint32_t id = pool_.add(xref);
  if (id >= kNumberCap) {
    throw std::length_error("more than 16 million unnumbered xrefs");
  }
  if (id == poolRecords_.size()) poolRecords_.push_back(kNoRecord);
  return id;
}

std::uint32_t XrefPool::find(std::string_view xref) const {
  std::string_view letters;
  std::uint32_t number = 0;
  if (numbered(xref, letters, number)) {
    for (std::size_t k = 0; k < spellings_.size(); ++k) {
      if (spellings_[k].letters == letters) {
        return static_cast<std::uint32_t>(k + 1) << kNumberBits | number;
      }
    }
    if (spellings_.size() < 63) return kAbsent;  // a spelling never added
  }
  return pool_.find(xref);
}

std::string XrefPool::text(std::uint32_t id) const {
  if (id < kNumberCap) return std::string(pool_.text(id));
  return "@" + spellings_[(id >> kNumberBits) - 1].letters +
         std::to_string(id & (kNumberCap - 1)) + "@";
}

std::uint32_t XrefPool::record(std::uint32_t id) const {
  if (id < kNumberCap) return poolRecords_[id];
  const std::vector<std::uint32_t>& records =
      spellings_[(id >> kNumberBits) - 1].records;
  const std::uint32_t number = id & (kNumberCap - 1);
  return number < records.size() ? records[number] : kNoRecord;
}

bool XrefPool::define(std::uint32_t id, std::uint32_t record) {
  std::uint32_t* slot;
  if (id < kNumberCap) {
    slot = &poolRecords_[id];
  } else {
    std::vector<std::uint32_t>& records =
        spellings_[(id >> kNumberBits) - 1].records;
    const std::uint32_t number = id & (kNumberCap - 1);
    if (number >= records.size()) {
      records.resize(std::max<std::size_t>(number + 1, records.size() * 2),
                     kNoRecord);
    }
    slot = &records[number];
  }
  if (*slot != kNoRecord) return false;
  *slot = record;
  return true;
}

std::uint32_t XrefPool::adopt(const XrefPool& other, std::uint32_t id,
                              Adoption& learned) {
  constexpr std::uint32_t kUnknown = 0, kNoRoom = 0xFFFFFFFFu;
  if (id < kNumberCap) {
    if (id >= learned.pooled.size()) learned.pooled.resize(id + 1, kAbsent);
    std::uint32_t& here = learned.pooled[id];
    if (here == kAbsent) here = pool_.add(other.pool_.text(id));
    if (here == poolRecords_.size()) poolRecords_.push_back(kNoRecord);
    return here;
  }
  const std::uint32_t place = id >> kNumberBits;
  if (place >= learned.spellings.size()) {
    learned.spellings.resize(place + 1, kUnknown);
  }
  std::uint32_t& spelling = learned.spellings[place];
  if (spelling == kUnknown) {
    spelling = spellingOf(other.spellings_[place - 1].letters, true);
    if (spelling == 0) spelling = kNoRoom;
  }
  if (spelling == kNoRoom) return add(other.text(id));
  return spelling << kNumberBits | (id & (kNumberCap - 1));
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
  for (const Spelling& s : spellings_) bytes += s.records.capacity() * 4;
  return bytes;
}

}  // namespace gedcom_index
