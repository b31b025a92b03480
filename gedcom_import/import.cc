/*
 * Turns GEDCOM bytes into a PAF database in memory, with a report of what was lost on the way.
 * Both entry points give importDocument a callback that makes the document; convert then reads the
 * links, narrows them to one ancestry if asked, plans the privacy and builds the database. The
 * notes are added once the document is gone. Withheld is filled during the conversion and used at
 * the end, when the report's text about private records is replaced.
 */
#include "gedcom_import/import.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_set>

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

// The records whose losses must not quote their text: persons not shown in
// full and families whose events are not shown, by xref and by the lines
// of the file they span (to the next person or family record).
class Withheld {
 public:
  // The plan is indexed like links, so both must come after the same narrowing. Shown records are
  // added too, since their start ends the span of a withheld record before them.
  Withheld(const gedcom::Lineage& lineage, const Links& links,
           const PrivacyPlan& plan) {
    for (size_t p = 0; p < links.persons.size(); ++p) {
      add(lineage.person(links.persons[p].person).line(), links.persons[p].xref,
          !plan.shownInFull(p));
    }
    for (size_t f = 0; f < links.families.size(); ++f) {
      add(lineage.family(links.families[f].family).line(),
          links.families[f].xref, !plan.familyShown[f]);
    }
    // Persons and families come in two runs, not in line order, and the binary search in concerns
    // needs them sorted.
    std::sort(starts_.begin(), starts_.end());
  }

  bool any() const { return !xrefs_.empty(); }

  bool concerns(const Loss& loss) const {
    if (!loss.xref.empty() && xrefs_.contains(loss.xref)) return true;
    if (loss.line == 0) return false;
    // Since true sorts after false, a record that starts on the loss's own line is still found,
    // withheld or not.
    auto after = std::upper_bound(starts_.begin(), starts_.end(),
                                  std::pair{loss.line, true});
    return after != starts_.begin() && std::prev(after)->second;
  }

 private:
  void add(uint32_t line, std::string_view xref, bool withheld) {
    starts_.push_back({line, withheld});
    if (withheld) xrefs_.emplace(xref);
  }

  std::vector<std::pair<uint32_t, bool>> starts_;  // record line, withheld
  std::unordered_set<std::string> xrefs_;
};

inline constexpr char kWithheldText[] = "(not shown: the record is private)";

// The document into a database in memory; refuses a document that gives
// none. `withheld` gets the records whose losses must not be quoted.
Database convert(const gedcom::Document& doc, const std::string& file,
                 const ImportChoices& choices, gedcom::Reporter& losses,
                 std::optional<Withheld>& withheld) {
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
    // kNone must be caught before the cast below makes an index of it.
    if (root == kNone) refuseFile(file, "no person " + choices.ancestorsOf);
    links = ancestorsOf(links, static_cast<uint32_t>(root));
    // The limit is tested on the ancestry alone, so a file with more persons than that can still
    // be imported in part.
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
  // Planned after any narrowing to an ancestry, because its indexes are those of the final links.
  const PrivacyPlan plan =
      planPrivacy(lineage, links, choices.privacy, choices.decided);
  // Withheld copies the lines and xrefs it needs, so it outlives the lineage, the plan and the
  // document.
  withheld.emplace(lineage, links, plan);
  return buildDatabase(lineage, links, losses, file, notes, &plan);
}

}  // namespace

Import::Import(Database database, ImportReport losses,
               const living::Privacy& privacy)
    : db_(std::move(database)), losses_(std::move(losses)), privacy_(privacy) {
  // The counts are read from db_, as the parameter has already been moved from.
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
  std::optional<Withheld> withheld;
  {
    // The document goes before the database is written out, to keep memory
    // low.
    const gedcom::Document doc = read(reading);
    db = convert(doc, gedcom, choices, losses, withheld);
  }
  addNotes(db, gedcom);
  ImportReport report(reading, losses);
  if (withheld && withheld->any()) {
    report.withholdText(
        [&withheld](const Loss& loss) { return withheld->concerns(loss); },
        kWithheldText);
  }
  return Import(std::move(db), std::move(report), choices.privacy);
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
        // Moving the bytes out makes this callback good for one call, which is all importDocument
        // makes.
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
