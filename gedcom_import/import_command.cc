#include "gedcom_import/import_command.h"

#include <cerrno>
#include <cstring>

#include "gedcom/document.h"
#include "gedcom_import/database.h"
#include "gedcom_import/links.h"
#include "gedcom_import/losses.h"
#include "gedcom_import/numbering.h"
#include "gedcom_import/output_dir.h"
#include "paf/file_table.h"
#include "platform/whole_file.h"

namespace gedcom_import {
namespace {

// The reader's problems are losses too: each one found, with its line.
void addProblems(const gedcom::Problems& problems, Losses& losses) {
  for (const auto& group : problems.groups()) {
    for (const gedcom::Problem& problem : group.examples) {
      losses.add(group.kind, problem.line, "", problem.message);
    }
    if (group.count > group.examples.size()) {
      const size_t more = group.count - group.examples.size();
      losses.add(group.kind, 0, "", std::to_string(more) + " more of this kind",
                 more);
    }
  }
}

int refuse(std::string& err, const std::string& message) {
  err += "paf-import: " + message + "; nothing written\n";
  return 1;
}

// The document into a database in memory; 0, or 1 with the refusal in err.
int convert(const gedcom::Document& doc, const gedcom::Problems& problems,
            const Options& options, Database& db, Losses& losses,
            std::string& err) {
  const std::string where = options.gedcom + ": ";
  if (doc.refused()) {
    const gedcom::Problem& why = doc.refusal();
    const std::string line =
        why.line ? "line " + std::to_string(why.line) + ": " : "";
    return refuse(err, where + line + why.message);
  }
  addProblems(problems, losses);
  Links links = readLinks(doc, losses);
  if (links.persons.empty()) {
    return refuse(err, where + "holds no person (no INDI record)");
  }
  if (!options.ancestorsOf.empty()) {
    const int32_t root = findPerson(doc, links, options.ancestorsOf);
    if (root == kNone) {
      return refuse(err, where + "no person " + options.ancestorsOf);
    }
    links = ancestorsOf(links, static_cast<uint32_t>(root));
  } else if (links.persons.size() > kMaxRecords) {
    return refuse(err, where + "holds " + std::to_string(links.persons.size()) +
                           " persons, more than the 65535 a PAF database "
                           "holds; import the ancestry of one person with "
                           "--ancestors-of XREF");
  }
  try {
    db = buildDatabase(doc, links, losses);
  } catch (const LimitError& e) {
    return refuse(err, where + e.what());
  }
  return 0;
}

std::string summary(const Options& options, const Database& db,
                    const Losses& losses) {
  std::string out = "paf-import: wrote " + std::to_string(db.persons) +
                    " persons, " + std::to_string(db.families) +
                    " families and " + std::to_string(db.builder.noteCount()) +
                    " note records into " + options.dir + "\n";
  if (!losses.empty()) {
    out += "paf-import: " + std::to_string(losses.all().size()) +
           " things did not fit or were mended (all of them in " + options.dir +
           "/import-report.txt):\n" + losses.summary();
  }
  return out;
}

}  // namespace

int runImport(const Options& options, std::string& err) {
  // An import into DIR that was cut short is finished or undone first, so
  // that what follows sees one database or none.
  for (const std::string& line : recoverTarget(options.dir)) {
    err += "paf-import: " + line + "\n";
  }
  const std::string target = checkTarget(options.dir, options.replace);
  if (!target.empty()) return refuse(err, target);
  std::string bytes;
  if (!platform::readWholeFile(options.gedcom, bytes)) {
    return refuse(
        err, "cannot read " + options.gedcom + ": " + std::strerror(errno));
  }
  Database db;
  Losses losses;
  {
    // The document goes before the files are written, to keep memory low.
    gedcom::Problems problems;
    const gedcom::Document doc =
        gedcom::readDocument(std::move(bytes), problems);
    const int status = convert(doc, problems, options, db, losses, err);
    if (status != 0) return status;
  }
  try {
    addNotes(db);
  } catch (const LimitError& e) {
    return refuse(err, options.gedcom + ": " + e.what());
  }
  std::vector<OutputFile> files;
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    files.push_back(
        {paf::kPafFiles[n].name, [&db, n] { return db.builder.fileBytes(n); }});
  }
  files.push_back({"xrefs.txt", [&db] { return db.xrefsText(); }});
  files.push_back(
      {"import-report.txt", [&losses] { return losses.reportText(); }});
  const WriteOutcome written = writeAll(options.dir, files, options.replace);
  if (!written.failure.empty()) return refuse(err, written.failure);
  for (const std::string& warning : written.warnings) {
    err += "paf-import: warning: " + warning + "\n";
  }
  if (!options.quiet) err += summary(options, db, losses);
  return 0;
}

}  // namespace gedcom_import
