#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "gedcom_import/import_report.h"
#include "paf/database_image.h"
#include "person_search/directory.h"

// A family file opened for charts: a GEDCOM file imported, or a folder that
// holds a PAF database, with its persons ready to be looked up. Shared by the
// front doors; the database always lies in a folder of the caller's own, so
// that the user's folders are read, never written, and read only once.
namespace family_file {

struct Family {
  std::string input;      // as the user named it
  bool imported = false;  // a GEDCOM file, not a PAF folder
  std::string database;   // the folder that holds the five PAF files
  // Its records, read once from that folder; any thread may read them.
  std::shared_ptr<const paf::DatabaseImage> records;
  // What the import could not fit, by kind and line (none for a PAF
  // folder).
  gedcom_import::ImportReport losses;
  person_search::Directory people;
};

// Opens INPUT into the folder `work` (which exists and is empty): a folder
// is checked to hold the five PAF files, which are then copied into it; any
// other file is imported as GEDCOM, unpacked into `work` first when it is
// compressed (family_input/gedcom_input.h; `member` names the GEDCOM file
// of an archive that holds several). Ends the command (FatalError, status
// 1) with a message naming INPUT when it is refused.
Family openFamily(const std::string& input, const std::string& work,
                  const std::string& program, const std::string& member = {});

// The partner of the person's first marriage in their chain; 0 for none.
uint16_t firstPartner(const Family& family, uint16_t rin);

}  // namespace family_file
