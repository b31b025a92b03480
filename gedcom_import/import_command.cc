#include "gedcom_import/import_command.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "gedcom/decode/read_document.h"
#include "gedcom_import/database.h"
#include "gedcom_import/import_report.h"
#include "gedcom_import/links.h"
#include "gedcom_import/numbering.h"
#include "gedcom_import/output_dir.h"
#include "platform/huge_pages.h"

namespace gedcom_import {
namespace {

constexpr const char* kPafNames[] = {"name2.dat", "indiv2.dat", "marr2.dat",
                                     "notes2.dat", "namadd2.dat"};

bool readWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  bytes.reserve(static_cast<size_t>(size));
  platform::preferHugePages(bytes.data(), bytes.capacity());
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  in.read(bytes.data(), size);
  return in.gcount() == size;
}

// The reader keeps this many reports of each kind and counts the rest.
constexpr size_t kReadingReportsKept = 1000;

int refuse(std::string& err, const std::string& message) {
  err += "paf-import: " + message + "; nothing written\n";
  return 1;
}

// The document into a database in memory; 0, or 1 with the refusal in err.
int convert(const gedcom::Document& doc, const Options& options, Database& db,
            gedcom::Reporter& losses, std::string& err) {
  const std::string where = options.gedcom + ": ";
  if (doc.refused()) {
    const gedcom::Refusal& why = doc.refusal();
    const std::string line =
        why.line ? "line " + std::to_string(why.line) + ": " : "";
    return refuse(err, where + line + why.message);
  }
  const gedcom::Lineage lineage(doc);
  Links links = readLinks(lineage, losses);
  if (links.persons.empty()) {
    return refuse(err, where + "holds no person (no INDI record)");
  }
  if (!options.ancestorsOf.empty()) {
    const int32_t root = findPerson(lineage, links, options.ancestorsOf);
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
    db = buildDatabase(lineage, links, losses);
  } catch (const LimitError& e) {
    return refuse(err, where + e.what());
  }
  return 0;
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

int runImport(const Options& options, std::string& err) {
  const std::string target = checkTarget(options.dir, options.replace);
  if (!target.empty()) return refuse(err, target);
  std::string bytes;
  if (!readWhole(options.gedcom, bytes)) {
    return refuse(
        err, "cannot read " + options.gedcom + ": " + std::strerror(errno));
  }
  Database db;
  gedcom::Reporter reading(kReadingReportsKept);
  gedcom::Reporter losses;
  {
    // The document goes before the files are written, to keep memory low.
    const gedcom::Document doc =
        gedcom::readDocument(std::move(bytes), reading);
    const int status = convert(doc, options, db, losses, err);
    if (status != 0) return status;
  }
  const ImportReport report(reading, losses);
  try {
    addNotes(db);
  } catch (const LimitError& e) {
    return refuse(err, options.gedcom + ": " + e.what());
  }
  std::vector<OutputFile> files;
  for (int n = 0; n < 5; ++n) {
    files.push_back(
        {kPafNames[n], [&db, n] { return db.builder.fileBytes(n); }});
  }
  files.push_back({"xrefs.txt", [&db] { return db.xrefsText(); }});
  files.push_back(
      {"import-report.txt", [&report] { return report.fileText(); }});
  const std::string failed = writeAll(options.dir, files, options.replace);
  if (!failed.empty()) return refuse(err, failed);
  if (!options.quiet) err += summary(options, db, report);
  return 0;
}

}  // namespace gedcom_import
