#pragma once

#include <string>
#include <vector>

#include "gedcom_import/database.h"
#include "living/decisions.h"
#include "living/marks.h"
#include "living/privacy.h"
#include "living/tally.h"

// The rule of living/ applied to the copy of a user's PAF folder: the copy
// is rewritten to hold only what is shown (living/database_filter.h), the
// folder's restricted.txt giving the restricted records and events. The
// user's folder is only read.
namespace family_file {

struct ShownCopy {
  std::vector<living::Decision> shown;  // by RIN - 1
  living::Tally tally;
  // The marks whose records and events were taken out (none when
  // restricted records are shown).
  living::Marks hidden;
};

// Filters the database copied from the folder `input` into `database`.
// A restricted.txt that cannot be read, or holds a line of no mark, adds a
// warning to `warnings` (what of it could be read is used). Ends the
// command (FatalError, status 1) with a message in `program`'s name when
// the copy cannot be rewritten.
ShownCopy filterCopy(const std::string& input, const std::string& database,
                     const living::Privacy& privacy,
                     std::vector<std::string>& warnings,
                     const std::string& program);

// The persons of a folder's xrefs.txt as shown: a hidden person's listing
// is the stand-in name, a person shown by name only keeps the name (the
// listing up to its first two blanks); neither keeps other names. A person
// shown in full whose birth or death `hidden` marks loses that part of the
// listing ("  b. ...", "  d. ..."). False when nothing changed.
bool showXrefs(std::vector<gedcom_import::PersonXref>& persons,
               const std::vector<living::Decision>& shown,
               const living::Marks& hidden);

// The text of xrefs.txt for `persons` (as paf-import writes it).
std::string xrefsText(const std::vector<gedcom_import::PersonXref>& persons);

}  // namespace family_file
