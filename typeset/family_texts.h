#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "family_file/family.h"
#include "gedcom/lineage.h"

// The texts that a typeset chart shows of a person, in UTF-8 and whole:
// for a GEDCOM file its own names, dates and places as written, found
// through the cross-reference of each RIN; for a PAF folder the database's
// text, converted from code page 437, with every level of a place. Of a
// person not shown in full, and of a marriage of such a person, the
// database's text is shown (it holds what is shown of them); restricted
// events are left out as the family's settings say.
namespace typeset {

struct EventText {
  std::string label;  // "b.", "chr.", "d.", "bur.", "m." ...
  std::string date;   // as the family file writes it
  std::string place;  // every level, joined by ", "
  bool empty() const { return date.empty() && place.empty(); }
};

struct PersonText {
  std::string name;     // given names first: "John Henry Smith Jr."
  std::string surname;  // for the order of the index
  std::string given;
  EventText birth;
  EventText death;
};

class FamilyTexts {
 public:
  // Reads the GEDCOM file `gedcom` (the one the family was imported from,
  // unpacked if need be) again; "" keeps to the database's own text.
  FamilyTexts(const family_file::Family& family, const std::string& gedcom);
  ~FamilyTexts();
  FamilyTexts(const FamilyTexts&) = delete;
  FamilyTexts& operator=(const FamilyTexts&) = delete;

  PersonText person(uint16_t rin) const;
  // The marriage of `rin` with `partner` (0: the first without a recorded
  // partner); empty when they have none.
  EventText marriage(uint16_t rin, uint16_t partner) const;
  // The person's notes, one paragraph a line; none for a deleted record.
  std::vector<std::string> notes(uint16_t rin) const;
  // The name of the GEDCOM file's submitter (HEAD.SUBM); "" for none.
  std::string submitter() const;

 private:
  struct Gedcom;
  PersonText pafPerson(uint16_t rin) const;
  EventText pafMarriage(uint16_t rin, uint16_t partner) const;
  // Whether the marriage at `line` of the family is restricted and hidden.
  bool marriageHidden(const gedcom::Family& family, std::uint32_t line) const;

  const family_file::Family& family_;
  std::unique_ptr<Gedcom> gedcom_;  // null for a PAF folder
};

}  // namespace typeset
