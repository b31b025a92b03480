#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom_import/database.h"
#include "paf/database_image.h"

// The xrefs.txt that paf-import writes beside a PAF database: one line
// "RIN<TAB>xref<TAB>listing" for every person, so that the persons keep the
// cross-references of the file they came from.
namespace family_file {

// The persons of `text` for `database`, or nothing, with the reason in
// `why`, when the text does not describe that database: a line without its
// two tabs, a RIN that is no person of it, a RIN or a cross-reference given
// twice, or a count of lines that is not its count of persons. A file that
// is wrong in one line is wrong as a whole: none of it is used.
std::optional<std::vector<gedcom_import::PersonXref>> readXrefsText(
    std::string_view text, const paf::DatabaseImage& database,
    std::string& why);

}  // namespace family_file
