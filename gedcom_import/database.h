#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "gedcom/document.h"
#include "gedcom_import/links.h"
#include "gedcom_import/losses.h"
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
  // The lines of xrefs.txt in RIN order, joined only when the file is
  // written.
  std::vector<std::string> xrefLines;
  size_t persons = 0;
  size_t families = 0;
};

// Throws LimitError when a file of the database would need more than 65535
// records.
Database buildDatabase(const gedcom::Document& doc, const Links& links,
                       Losses& losses);

}  // namespace gedcom_import
