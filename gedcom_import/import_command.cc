#include "gedcom_import/import_command.h"

#include <cerrno>
#include <cstring>

#include "gedcom/decode/read_document.h"
#include "gedcom_import/database.h"
#include "gedcom_import/import_report.h"
#include "gedcom_import/links.h"
#include "gedcom_import/numbering.h"
#include "gedcom_import/output_dir.h"
#include "gedcom_import/refusal.h"
#include "paf/file_table.h"
#include "platform/whole_file.h"

namespace gedcom_import {
namespace {

// The reader keeps this many reports of each kind and counts the rest.
constexpr size_t kReadingReportsKept = 1000;

// The document into a database in memory; refuses a document that gives
// none.
Database convert(const gedcom::Document& doc, const Options& options,
                 gedcom::Reporter& losses) {
  const std::string& file = options.gedcom;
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
  if (!options.ancestorsOf.empty()) {
    const int32_t root = findPerson(lineage, links, options.ancestorsOf);
    if (root == kNone) refuseFile(file, "no person " + options.ancestorsOf);
    links = ancestorsOf(links, static_cast<uint32_t>(root));
  } else if (links.persons.size() > kMaxRecords) {
    refuseTooLarge(file, "holds " + std::to_string(links.persons.size()) +
                             " persons, more than the 65535 a PAF database "
                             "holds");
  }
  const NoteChoices choices{.facts = !options.noFacts,
                            .sources = !options.noSources};
  return buildDatabase(lineage, links, losses, file, choices);
}

std::string summary(const Options& options, const Database& db,
                    const ImportReport& report) {
  std::string out = "paf-import: wrote " + std::to_string(db.persons) +
                    " persons, " + std::to_string(db.families) +
                    " families and " + std::to_string(db.builder.noteCount()) +
                    " note records into " + options.dir + "\n";
  if (!report.empty()) {
    out += "paf-import: " + std::to_string(report.entries()) +
           " things did not fit or were mended (all of them in " + options.dir +
           "/import-report.txt):\n" + report.summary();
  }
  return out;
}

}  // namespace

std::string runImport(const Options& options) {
  // An import into DIR that was cut short is finished or undone first, so
  // that what follows sees one database or none.
  std::string said;
  for (const std::string& line : recoverTarget(options.dir)) {
    said += "paf-import: " + line + "\n";
  }
  checkTarget(options.dir, options.replace);
  std::string bytes;
  if (!platform::readWholeFile(options.gedcom, bytes)) {
    refuse("cannot read " + options.gedcom + ": " + std::strerror(errno));
  }
  Database db;
  gedcom::Reporter reading(kReadingReportsKept);
  gedcom::Reporter losses;
  {
    // The document goes before the files are written, to keep memory low.
    const gedcom::Document doc =
        gedcom::readDocument(std::move(bytes), reading);
    db = convert(doc, options, losses);
  }
  addNotes(db, options.gedcom);
  const ImportReport report(reading, losses);
  std::vector<OutputFile> files;
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    files.push_back(
        {paf::kPafFiles[n].name, [&db, n] { return db.builder.fileBytes(n); }});
  }
  files.push_back({"xrefs.txt", [&db] { return db.xrefsText(); }});
  files.push_back(
      {"import-report.txt", [&report] { return report.fileText(); }});
  for (const std::string& warning :
       writeAll(options.dir, files, options.replace)) {
    said += "paf-import: warning: " + warning + "\n";
  }
  return said + (options.quiet ? std::string() : summary(options, db, report));
}

}  // namespace gedcom_import
