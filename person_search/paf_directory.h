#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "paf/database_image.h"
#include "person_search/directory.h"

namespace person_search {

// How a GEDCOM import named a person: the RIN it gave them, the file's
// cross-reference and the listing of the person (name, birth and death as
// the file spells them).
struct Listing {
  uint16_t rin = 0;
  std::string_view xref;
  std::string_view text;
};

// The persons of a PAF database. Where `listings` (in any order) holds a
// person's RIN, its cross-reference and listing are the ones used. Without
// one (a database that was not imported) a person's cross-reference is
// "@I<RIN>@", as the export names it, and the listing is made from the
// record: the name, then "  b. " and "  d. " with the date and the place
// levels. The name words and the years always come from the records.
// Deleted records are left out.
Directory readDirectory(const paf::DatabaseImage& database,
                        std::span<const Listing> listings);

}  // namespace person_search
