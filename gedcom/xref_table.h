#pragma once
// The records of a document by cross-reference ("@I1@"), for Document::find.
//
// An open-addressing hash table of fixed-size slots that name the xref by its
// place in the document's text instead of holding a copy: a file of 100,000
// records needs one array of a few MB and no allocation per record, and a
// lookup touches one slot and the text.

#include <cstdint>
#include <string_view>
#include <vector>

namespace gedcom {

class XrefTable {
 public:
  static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;

  // Adds the xref text.substr(offset, length) for node, unless it is there
  // already; gives the node it stands for (the earlier one for a duplicate).
  std::uint32_t insert(std::string_view text, std::uint32_t offset,
                       std::uint32_t length, std::uint32_t node);
  // The node of the xref, or kAbsent.
  std::uint32_t find(std::string_view text, std::string_view xref) const;
  void clear();

 private:
  struct Slot {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t node = kAbsent;  // kAbsent: the slot is empty
  };

  // The slot of xref, or the empty slot where it would go.
  std::size_t slotOf(std::string_view text, std::string_view xref) const;
  void grow(std::string_view text);

  std::vector<Slot> slots_;  // a power of two in size, at most half full
  std::size_t used_ = 0;
};

}  // namespace gedcom
