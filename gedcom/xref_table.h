#pragma once
// The records of a document by cross-reference ("@I1@"), for Document::find.
//
// An open-addressing hash table of fixed-size slots: a file of 100,000
// records needs one array of a few MB and no allocation per record. A slot
// holds a short xref (8 bytes or fewer, such as "@I12345@") itself and names
// a longer one by its place in the document's text, so that most lookups
// touch one slot and not the text.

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
  // Room for this many xrefs before the table grows (only when empty).
  void reserve(std::size_t count);
  void clear();

 private:
  static constexpr std::size_t kInline = 8;
  struct Slot {
    std::uint64_t key = 0;  // the bytes of a short xref, else its offset
    std::uint32_t length = 0;
    std::uint32_t node = kAbsent;  // kAbsent: the slot is empty
  };

  // The key of a slot for xref, found at offset in the text.
  static std::uint64_t keyOf(std::string_view xref, std::uint32_t offset);
  static bool holds(const Slot& slot, std::string_view text,
                    std::string_view xref);
  static std::string_view xrefOf(const Slot& slot, std::string_view text);
  static std::size_t home(std::string_view xref);
  // The slot of xref, or the empty slot where it would go.
  std::size_t slotOf(std::string_view text, std::string_view xref) const;
  void grow(std::string_view text);

  std::vector<Slot> slots_;  // a power of two in size, at most 3/4 full
  std::size_t used_ = 0;
};

}  // namespace gedcom
