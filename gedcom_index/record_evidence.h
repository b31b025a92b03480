#pragma once

#include <cstdint>
#include <string_view>

#include "gedcom/line_syntax.h"

// What the rule of who is living needs of one person or family record of a
// GEDCOM file, read a line at a time as the index reads the record: the
// earliest latest day of its facts (their first DATE, as the GEDCOM reader
// tells facts from links, notes, sources and record keeping), its birth
// (of the first dated BIRT, else CHR, else BAPM), whether a death, burial
// or cremation is recorded, and the record's first RESN.
namespace gedcom_index {

class RecordEvidence {
 public:
  // A line of level 1 or 2 of the record. True for the first RESN below a
  // level-1 line that marks it confidential or privacy: that event alone is
  // restricted.
  bool line(const gedcom::LineParts& parts);

  // The packed days (life_dates.h; 0 for none) and the marks (LifeMark)
  // of the record read, with those of the events of its birth and death
  // years.
  std::uint32_t earliest() const { return earliest_; }
  std::uint32_t birth() const;
  std::uint8_t marks(bool birthRestricted, bool deathRestricted) const;

 private:
  void open(std::string_view tag);
  void date(std::string_view value);

  // The tag of the level-1 line being read (as a number), and whether its
  // first DATE, its first RESN were read.
  std::uint64_t openTag_ = 0;
  bool dated_ = true;
  bool marked_ = true;
  int birthOpen_ = -1;       // the rank of a BIRT, CHR, BAPM line, or -1
  bool restricted_ = false;  // the record's RESN was read
  std::uint32_t earliest_ = 0;
  std::uint32_t births_[3] = {};
  std::uint8_t marks_ = 0;
};

}  // namespace gedcom_index
