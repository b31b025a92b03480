#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gedcom_import/database.h"
#include "gedcom_import/import_report.h"
#include "living/decisions.h"
#include "living/privacy.h"

// A GEDCOM file made into a PAF database in memory, as values: the bytes of
// the five PAF files, the cross-reference of every RIN, what was lost and
// the counts. It writes nothing and prints nothing; paf-import writes its
// folder from it (gedcom_import/import_command.h), and the front doors take
// the database and the values from it.
namespace gedcom_import {

struct ImportChoices {
  std::string ancestorsOf;  // xref; empty for the whole file
  bool noFacts = false;     // the notes as before facts were written
  bool noSources = false;   // facts without their citations
  // Who is shown how (living/): by default everything but the records
  // and events restricted by RESN.
  living::Privacy privacy{};
  // For the records of one ancestry taken from a larger file: what is shown
  // of the person of an xref, judged on the whole file (their own dates,
  // parents and children there); nothing for a person judged on the records
  // imported.
  std::function<std::optional<living::Decision>(std::string_view xref)>
      decided{};
};

struct ImportCounts {
  std::size_t persons = 0;
  std::size_t families = 0;
  std::size_t noteRecords = 0;
  std::size_t namePieces = 0;
};

class Import {
 public:
  Import(Database database, ImportReport losses,
         const living::Privacy& privacy = {});

  const ImportCounts& counts() const { return counts_; }
  // The cross-reference and listing of every person, in RIN order.
  const std::vector<PersonXref>& xrefs() const { return db_.xrefs; }
  const ImportReport& losses() const { return losses_; }
  // The losses moved out, for a caller that keeps them longer than the
  // rest; losses() is then empty.
  ImportReport takeLosses() { return std::exchange(losses_, {}); }

  // The bytes of PAF file `number` (paf/file_table.h), made when asked for.
  std::string fileBytes(int number) const;
  // The texts of xrefs.txt and import-report.txt.
  std::string xrefsText() const { return db_.xrefsText(); }
  std::string reportText() const { return losses_.fileText(); }

  // What is shown of each RIN (index RIN - 1), the count of living persons
  // by how they are shown, and the restricted records and events that the
  // database still holds (with --show-restricted), for restricted.txt.
  const std::vector<living::Decision>& shown() const { return db_.shown; }
  const living::Privacy& privacy() const { return privacy_; }
  const living::Tally& tally() const { return db_.tally; }
  const living::Marks& marks() const { return db_.marks; }

 private:
  Database db_;
  ImportReport losses_;
  ImportCounts counts_;
  living::Privacy privacy_;
};

// Reads and converts the GEDCOM file at `gedcom`; refusals name it `shownAs`
// (the path when empty), for a file unpacked from the one the user gave. A
// file that gives no database (it cannot be read, holds no person, needs
// more records than a PAF file holds) raises the platform::FatalError of
// gedcom_import/refusal.h: status 1, and a message without a program's
// name, "WHY; nothing written\n".
Import importGedcom(const std::string& gedcom, const ImportChoices& choices,
                    const std::string& shownAs = {});

// The same for a GEDCOM text already in UTF-8 (no byte order mark), such as
// the records of one ancestry taken from a larger file; `name` stands for
// the file in refusals.
Import importGedcomText(std::string text, const std::string& name,
                        const ImportChoices& choices);

}  // namespace gedcom_import
