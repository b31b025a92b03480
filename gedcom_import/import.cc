#include "gedcom_import/import.h"

#include <cerrno>
#include <cstring>

#include "gedcom/decode/read_document.h"
#include "gedcom/document_builder.h"
#include "gedcom_import/links.h"
#include "gedcom_import/numbering.h"
#include "gedcom_import/refusal.h"
#include "platform/whole_file.h"

namespace gedcom_import {
namespace {

// The reader keeps this many reports of each kind and counts the rest.
constexpr size_t kReadingReportsKept = 1000;

// The document into a database in memory; refuses a document that gives
// none.
Database convert(const gedcom::Document& doc, const std::string& file,
                 const ImportChoices& choices, gedcom::Reporter& losses) {
  if (doc.refused()) {
    const gedcom::Refusal& why = doc.refusal();
    const std::string line =
        why.line ? "line " + std::to_string(why.line) + ": " : "";
    refuseFile(file, line + why.message);
  }
  const gedcom::Lineage lineage(doc);
  Links links = readLinks(lineage, losses);
  if (links.persons.empty()) {
    refuseFile(file, "holds no person (no INDI record)");
  }
  if (!choices.ancestorsOf.empty()) {
    const int32_t root = findPerson(lineage, links, choices.ancestorsOf);
    if (root == kNone) refuseFile(file, "no person " + choices.ancestorsOf);
    links = ancestorsOf(links, static_cast<uint32_t>(root));
    if (links.persons.size() > kMaxRecords) {
      refuseFile(file, "the ancestry of " + choices.ancestorsOf + " holds " +
                           std::to_string(links.persons.size()) +
                           " persons, more than the 65535 a PAF database "
                           "holds");
    }
  } else if (links.persons.size() > kMaxRecords) {
    refuseTooLarge(file, "holds " + std::to_string(links.persons.size()) +
                             " persons, more than the 65535 a PAF database "
                             "holds");
  }
  const NoteChoices notes{.facts = !choices.noFacts,
                          .sources = !choices.noSources};
  return buildDatabase(lineage, links, losses, file, notes);
}

}  // namespace

Import::Import(Database database, ImportReport losses)
    : db_(std::move(database)), losses_(std::move(losses)) {
  counts_.persons = db_.persons;
  counts_.families = db_.families;
  counts_.noteRecords = db_.builder.noteCount();
  counts_.namePieces = db_.builder.pieceCount();
}

std::string Import::fileBytes(int number) const {
  return db_.builder.fileBytes(number);
}

namespace {

// `read` makes the document from the reporter of the reading.
template <typename Read>
Import importDocument(Read read, const std::string& gedcom,
                      const ImportChoices& choices) {
  Database db;
  gedcom::Reporter reading(kReadingReportsKept);
  gedcom::Reporter losses;
  {
    // The document goes before the database is written out, to keep memory
    // low.
    const gedcom::Document doc = read(reading);
    db = convert(doc, gedcom, choices, losses);
  }
  addNotes(db, gedcom);
  return Import(std::move(db), ImportReport(reading, losses));
}

}  // namespace

Import importGedcom(const std::string& path, const ImportChoices& choices,
                    const std::string& shownAs) {
  const std::string& gedcom = shownAs.empty() ? path : shownAs;
  std::string bytes;
  if (!platform::readWholeFile(path, bytes)) {
    refuse("cannot read " + gedcom + ": " + std::strerror(errno));
  }
  return importDocument(
      [&bytes](gedcom::Reporter& reading) {
        return gedcom::readDocument(std::move(bytes), reading);
      },
      gedcom, choices);
}

Import importGedcomText(std::string text, const std::string& name,
                        const ImportChoices& choices) {
  return importDocument(
      [&text](gedcom::Reporter& reading) {
        return gedcom::buildDocument(std::move(text), reading);
      },
      name, choices);
}

}  // namespace gedcom_import
