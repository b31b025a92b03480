#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "gedcom/lineage.h"
#include "gedcom/reporter.h"
#include "gedcom_import/links.h"
#include "paf/paf_writer.h"

// The persons and families of a GEDCOM document written into a PAF database
// in memory.
namespace gedcom_import {

// The document needs more records than a PAF file holds.
class LimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Database {
  paf::PafBuilder builder;
  // The lines of xrefs.txt in the order of the persons, and where each
  // starts with its RIN; xrefsText() puts them in RIN order.
  std::string xrefLines;
  std::vector<std::pair<uint32_t, uint32_t>> xrefStarts;  // RIN, offset
  std::string xrefsText() const;
  // The note text of every RIN, added as note chains by addNotes.
  std::vector<std::string> notes;
  size_t persons = 0;
  size_t families = 0;
};

// Throws LimitError when a file of the database would need more than 65535
// records.
Database buildDatabase(const gedcom::Lineage& lineage, const Links& links,
                       gedcom::Reporter& losses);

// Adds the note chains of db.notes to the builder, after the document is
// gone, so that the two are not held at once. Throws LimitError.
void addNotes(Database& db);

}  // namespace gedcom_import
