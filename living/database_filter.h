#pragma once

#include <array>
#include <string>
#include <vector>

#include "living/decisions.h"
#include "living/marks.h"
#include "living/privacy.h"
#include "living/tally.h"
#include "paf/database_image.h"
#include "paf/file_table.h"

// The rule applied to a PAF database: the evidence read from its records,
// and its files rewritten so that they hold only what is shown.
//
// Evidence of a person: a death date of any kind, or a line of the notes
// that tells a death, burial or cremation ("Death", "Buried: ...",
// "Cremated: ...", "Burial date: ..." as paf-import writes them); the birth
// date and the dates of the person's marriages; the parents' birth dates;
// the children's birth dates. The marks of restricted.txt give the
// restrictions.
//
// What the rewrite does, record by record (the links — parents, marriages,
// RINs, sex — never change, so the charts cascade as before):
//   - a person shown by name only loses every date, place and note, and the
//     bytes the charts never read;
//   - a hidden person has the same, and the stand-in name in place of the
//     name; a lone word ("Private", "Living") stands as the surname;
//   - a person shown in full loses the birth, death or notes that a mark
//     names, unless restricted events are shown;
//   - a marriage keeps its date and place only when both partners are shown
//     in full and no mark names the family;
//   - the note records and name pieces that only what was removed used are
//     blanked, so that no removed text stays in the files;
//   - in the notes of a person shown in full, a hidden person's name (given
//     names and surname, as the import writes it of a partner or an
//     associate) becomes the stand-in name (living/note_names.h).
namespace living {

// The bytes of the five PAF files, by file number (paf/file_table.h).
using PafFiles = std::array<std::string, paf::kPafFileCount>;

// The evidence and surname of every RIN, index RIN - 1 (a deleted record's
// evidence is empty).
std::vector<PersonFacts> databaseFacts(const paf::DatabaseImage& records,
                                       const Marks& marks);

struct FilterResult {
  std::vector<Decision> shown;  // by RIN - 1
  Tally tally;                  // the persons that are not deleted
  bool changed = false;         // false: `files` are as they were
};

// Decides for every person of `records` and rewrites `files`, the bytes of
// the same database, accordingly.
FilterResult filterDatabase(PafFiles& files, const paf::DatabaseImage& records,
                            const Privacy& privacy, const Marks& marks);

}  // namespace living
