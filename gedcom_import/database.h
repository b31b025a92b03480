#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gedcom/lineage.h"
#include "gedcom/reporter.h"
#include "gedcom_import/links.h"
#include "gedcom_import/privacy_plan.h"
#include "living/decisions.h"
#include "living/marks.h"
#include "living/tally.h"
#include "paf/paf_writer.h"

// The persons and families of a GEDCOM document written into a PAF database
// in memory.
namespace gedcom_import {

// How the import named a person of the file: the RIN it gave them, the
// file's cross-reference, and the listing (the name, birth and death as the
// file spells them) that a search shows, and the other texts that a
// search finds them by (search_names.h), one a line.
struct PersonXref {
  uint16_t rin = 0;
  std::string xref;
  std::string listing;
  std::string otherNames;
};

struct Database {
  paf::PafBuilder builder;
  // Every person's cross-reference, in RIN order.
  std::vector<PersonXref> xrefs;
  // xrefs.txt: a line "RIN<TAB>xref<TAB>listing" for each of xrefs.
  std::string xrefsText() const;
  // The note text of every RIN, added as note chains by addNotes.
  std::vector<std::string> notes;
  size_t persons = 0;
  size_t families = 0;
  // What is shown of each RIN (index RIN - 1; gaps in full), how many
  // living persons were shown how, and the restricted records and events
  // the database still holds. Empty, zero and empty without a plan.
  std::vector<living::Decision> shown;
  living::Tally tally;
  living::Marks marks;
};

// What goes into the notes besides the persons' own notes and what did not
// fit the records.
struct NoteChoices {
  bool facts = true;    // events, attributes and their notes
  bool sources = true;  // citations (with facts only)
};

// Refuses the import (gedcom_import/refusal.h) when a file of the database
// would need more than 65535 records; `gedcom` names the file in the
// refusal. Facts never do: what does not fit the note records is dropped
// from the end of each person's facts, citations first, and reported.
// With a `plan`, a person shown by name gets only the name and sex, a
// hidden one the stand-in name and sex; neither gets dates, places or
// notes, nor does xrefs.txt hold more of them; a family not shown keeps its
// links alone; restricted facts not shown are left out. The links (parents,
// marriages, RINs) are the same with or without a plan.
Database buildDatabase(const gedcom::Lineage& lineage, const Links& links,
                       gedcom::Reporter& losses, std::string_view gedcom,
                       const NoteChoices& choices = {},
                       const PrivacyPlan* plan = nullptr);

// The note records that a notes text (as for PafBuilder::addNoteText)
// takes; 0 for none.
size_t noteRecords(std::string_view text);

// Adds the note chains of db.notes to the builder, after the document is
// gone, so that the two are not held at once. Refuses the import when they
// need more than 65535 note records.
void addNotes(Database& db, std::string_view gedcom);

}  // namespace gedcom_import
