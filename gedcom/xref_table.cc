#include "gedcom/xref_table.h"

#include <cstring>
#include <functional>

namespace gedcom {

std::uint64_t XrefTable::keyOf(std::string_view xref, std::uint32_t offset) {
  if (xref.size() > kInline) return offset;
  std::uint64_t key = 0;  // the bytes behind a short xref stay zero
  std::memcpy(&key, xref.data(), xref.size());
  return key;
}

bool XrefTable::holds(const Slot& slot, std::string_view text,
                      std::string_view xref) {
  if (slot.length != xref.size()) return false;
  if (xref.size() <= kInline) return slot.key == keyOf(xref, 0);
  return text.substr(slot.key, slot.length) == xref;
}

// Where the search for xref starts. Most files number their records
// (@I1@, @I2@, ... @F1@, ...) and a record points to others of nearby
// numbers (a family to its partners and children), so an xref that ends in
// a number starts at the hash of the rest plus the number: nearby numbers
// fall into nearby slots, and a run of lookups stays in a few cache lines
// instead of touching a new one each time. Other xrefs are hashed whole.
std::size_t XrefTable::home(std::string_view xref) {
  std::size_t digits = 0;
  std::uint64_t number = 0;
  if (xref.size() >= 2 && xref.back() == '@') {
    for (std::size_t i = xref.size() - 1; i > 0 && digits < 9; --i) {
      const char c = xref[i - 1];
      if (c < '0' || c > '9') break;
      ++digits;
    }
    const std::size_t first = xref.size() - 1 - digits;
    for (std::size_t i = first; i < xref.size() - 1; ++i) {
      number = number * 10 + static_cast<std::uint64_t>(xref[i] - '0');
    }
  }
  if (digits == 0) return std::hash<std::string_view>()(xref);
  std::string_view rest = xref.substr(0, xref.size() - 1 - digits);
  return std::hash<std::string_view>()(rest) + number;
}

// Slots taken by other xrefs are stepped over by a stride of the xref's own
// (odd, so that every slot of the power-of-two table is reached): runs of
// numbered xrefs that land on each other then scatter instead of piling up
// into one long run.
std::size_t XrefTable::slotOf(std::string_view text,
                              std::string_view xref) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = home(xref) & mask;
  std::size_t stride = 0;
  while (true) {
    const Slot& slot = slots_[i];
    if (slot.node == kAbsent || holds(slot, text, xref)) return i;
    if (stride == 0) stride = (std::hash<std::string_view>()(xref) >> 7) | 1;
    i = (i + stride) & mask;  // the table is never full
  }
}

std::string_view XrefTable::xrefOf(const Slot& slot, std::string_view text) {
  if (slot.length > kInline) return text.substr(slot.key, slot.length);
  return std::string_view(reinterpret_cast<const char*>(&slot.key),
                          slot.length);
}

void XrefTable::grow(std::string_view text) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  for (const Slot& slot : old) {
    if (slot.node == kAbsent) continue;
    slots_[slotOf(text, xrefOf(slot, text))] = slot;
  }
}

std::uint32_t XrefTable::insert(std::string_view text, std::uint32_t offset,
                                std::uint32_t length, std::uint32_t node) {
  if (4 * (used_ + 1) > 3 * slots_.size()) grow(text);
  const std::string_view xref = text.substr(offset, length);
  Slot& slot = slots_[slotOf(text, xref)];
  if (slot.node != kAbsent) return slot.node;
  slot = {keyOf(xref, offset), length, node};
  ++used_;
  return node;
}

std::uint32_t XrefTable::find(std::string_view text,
                              std::string_view xref) const {
  if (slots_.empty()) return kAbsent;
  return slots_[slotOf(text, xref)].node;
}

void XrefTable::reserve(std::size_t count) {
  if (used_ != 0) return;
  std::size_t size = 64;
  while (3 * size < 4 * count) size *= 2;
  if (size > slots_.size()) slots_.assign(size, Slot{});
}

void XrefTable::clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = 0;
}

}  // namespace gedcom
