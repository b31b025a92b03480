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

std::size_t XrefTable::slotOf(std::string_view text,
                              std::string_view xref) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = std::hash<std::string_view>()(xref) & mask;
  while (true) {
    const Slot& slot = slots_[i];
    if (slot.node == kAbsent || holds(slot, text, xref)) return i;
    i = (i + 1) & mask;  // linear probing; the table is never full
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
  if (2 * (used_ + 1) > slots_.size()) grow(text);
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

void XrefTable::clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = 0;
}

}  // namespace gedcom
