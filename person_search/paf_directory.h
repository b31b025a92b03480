#pragma once

#include <string_view>

#include "gedcom_export/database_image.h"
#include "person_search/directory.h"

namespace person_search {

// The persons of a PAF database. `xrefsText` is the xrefs.txt that the
// import wrote beside it (RIN, tab, cross-reference, tab, listing): its
// cross-references and listings are the ones used. Without one (a database
// that was not imported) a person's cross-reference is "@I<RIN>@", as the
// export names it, and the listing is made from the record: the name, then
// "  b. " and "  d. " with the date and the place levels. The name words and
// the years always come from the records. Deleted records are left out.
Directory readDirectory(const gedcom_export::DatabaseImage& database,
                        std::string_view xrefsText);

}  // namespace person_search
