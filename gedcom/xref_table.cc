#include "gedcom/xref_table.h"

#include <functional>

namespace gedcom {

std::size_t XrefTable::slotOf(std::string_view text,
                              std::string_view xref) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = std::hash<std::string_view>()(xref) & mask;
  while (true) {
    const Slot& slot = slots_[i];
    if (slot.node == kAbsent) return i;
    if (slot.length == xref.size() &&
        text.substr(slot.offset, slot.length) == xref) {
      return i;
    }
    i = (i + 1) & mask;  // linear probing; the table is never full
  }
}

void XrefTable::grow(std::string_view text) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  for (const Slot& slot : old) {
    if (slot.node == kAbsent) continue;
    slots_[slotOf(text, text.substr(slot.offset, slot.length))] = slot;
  }
}

std::uint32_t XrefTable::insert(std::string_view text, std::uint32_t offset,
                                std::uint32_t length, std::uint32_t node) {
  if (2 * (used_ + 1) > slots_.size()) grow(text);
  Slot& slot = slots_[slotOf(text, text.substr(offset, length))];
  if (slot.node != kAbsent) return slot.node;
  slot = {offset, length, node};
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
