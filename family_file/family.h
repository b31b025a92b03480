#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "family_input/gedcom_input.h"
#include "gedcom_import/import.h"
#include "gedcom_import/import_report.h"
#include "living/decisions.h"
#include "living/privacy.h"
#include "living/tally.h"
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
  // What the door should say before it goes on (a PAF folder's xrefs.txt
  // that does not fit it), without a program's name.
  std::vector<std::string> warnings;
  person_search::Directory people;
  // Who is shown how: the settings, the decision of each RIN (index RIN -
  // 1), and the count of living persons by how they are shown. The
  // database and the persons above hold only what is shown already; the
  // decisions tell the stages that read the original file (the typeset
  // charts) and the titles what they may take from it.
  living::Privacy privacy;
  std::vector<living::Decision> shown;
  living::Tally tally;
};

// How the person of RIN `rin` is shown (in full for a RIN of no decision).
living::Shown shownOf(const Family& family, uint16_t rin);

// Opens INPUT into the folder `work` (which exists and is empty): a folder
// is checked to hold the five PAF files, which are then copied into it; any
// other file is imported as GEDCOM, unpacked into `work` first when it is
// compressed (family_input/gedcom_input.h; `member` names the GEDCOM file
// of an archive that holds several). A folder's persons keep the
// cross-references of its xrefs.txt (as paf-import writes it) when it has
// one that fits its database. What the copy, the persons and the texts
// hold follows `privacy` (living/): a GEDCOM file is imported by it, a
// folder's copy rewritten by it. Ends the command (FatalError, status 1)
// with a message naming INPUT when it is refused.
Family openFamily(const std::string& input, const std::string& work,
                  const std::string& program, const std::string& member = {},
                  const living::Privacy& privacy = {});

// The GEDCOM file that the file INPUT is read from: INPUT itself, or the
// GEDCOM file of a compressed INPUT unpacked into `work` (once: a later call
// for the same file finds it there). Ends the command (FatalError, status
// 1) with a message naming INPUT when it is no GEDCOM file.
family_input::GedcomInput gedcomInput(const std::string& input,
                                      const std::string& work,
                                      const std::string& member,
                                      const std::string& program);

// The path that INPUT is read from: for a file, its GEDCOM file as
// gedcomInput gives it (unpacked into `work` when compressed); a folder, or
// a path that names nothing, as it stands, for openFamily to judge.
std::string readablePath(const std::string& input, const std::string& work,
                         const std::string& member, const std::string& program);

// The family of an import already made (of a GEDCOM file INPUT, or of a
// part of it), its database written into `work` as openFamily writes it;
// what is shown is what the import decided.
Family familyOfImport(const std::string& input, gedcom_import::Import import,
                      const std::string& work, const std::string& program);

// The partner of the person's first marriage in their chain; 0 for none.
uint16_t firstPartner(const Family& family, uint16_t rin);

}  // namespace family_file
