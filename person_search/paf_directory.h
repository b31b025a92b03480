#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "paf/database_image.h"
#include "person_search/directory.h"

namespace person_search {

// How a GEDCOM import named a person: the RIN it gave them, the file's
// cross-reference, the listing of the person (name, birth and death as
// the file spells them) and the other texts that name them (titles,
// nicknames, the names as the file writes them), one a line.
struct Listing {
  uint16_t rin = 0;
  std::string_view xref;
  std::string_view text;
  std::string_view otherNames;
};

// The persons of a PAF database. Where `listings` (in any order) holds a
// person's RIN, its cross-reference and listing are the ones used. Without
// one (a database that was not imported) a person's cross-reference is
// "@I<RIN>@", as the export names it, and the listing is made from the
// record: the name, then "  b. " and "  d. " with the date and the place
// levels. The name pieces and the years always come from the records; a
// listing's other names are words that find the person too.
// Deleted records are left out.
Directory readDirectory(const paf::DatabaseImage& database,
                        std::span<const Listing> listings);

}  // namespace person_search
