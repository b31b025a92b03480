#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "paf/database_image.h"

// What a person's page tells beyond the search listing: parents, partners
// and notes, read from the family's PAF records. The only unit of the server
// that reads records, so that a change in how records are read is made here.
namespace pedigree_serve {

// A birth or a death: the date as the charts print it, and the place.
struct Event {
  std::string date;
  std::vector<std::string> place;  // the levels that are there, first first
  bool known() const { return !date.empty() || !place.empty(); }
};

struct PersonFacts {
  Event birth;
  Event death;
  std::vector<uint16_t> parents;   // father, then mother, where known
  std::vector<uint16_t> partners;  // in the order of the marriage chain
  std::vector<std::string> notes;  // the lines of the notes, in UTF-8
};

class FamilyRecords {
 public:
  // Reads through the family's records, which must outlive it.
  explicit FamilyRecords(const paf::DatabaseImage& records);

  PersonFacts facts(uint16_t rin) const;
  // Birth and death alone, for a line of search results.
  PersonFacts events(uint16_t rin) const;
  // How many families (marriages) the persons' chains hold.
  std::size_t families() const { return families_; }

 private:
  const paf::DatabaseImage& records_;
  std::size_t families_ = 0;
};

}  // namespace pedigree_serve
