#include "gedcom_import/import_command.h"

#include "gedcom_import/import.h"
#include "gedcom_import/output_dir.h"
#include "paf/file_table.h"

namespace gedcom_import {
namespace {

std::string summary(const Options& options, const Import& import) {
  const ImportCounts& counts = import.counts();
  const ImportReport& losses = import.losses();
  std::string out = "paf-import: wrote " + std::to_string(counts.persons) +
                    " persons, " + std::to_string(counts.families) +
                    " families and " + std::to_string(counts.noteRecords) +
                    " note records into " + options.dir + "\n";
  if (!losses.empty()) {
    out += "paf-import: " + std::to_string(losses.size()) +
           " things did not fit or were mended (all of them in " + options.dir +
           "/import-report.txt):\n" + losses.summary();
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
  const Import import =
      importGedcom(options.gedcom, {.ancestorsOf = options.ancestorsOf,
                                    .noFacts = options.noFacts,
                                    .noSources = options.noSources});
  std::vector<OutputFile> files;
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    files.push_back(
        {paf::kPafFiles[n].name, [&import, n] { return import.fileBytes(n); }});
  }
  files.push_back({"xrefs.txt", [&import] { return import.xrefsText(); }});
  files.push_back(
      {"import-report.txt", [&import] { return import.reportText(); }});
  for (const std::string& warning :
       writeAll(options.dir, files, options.replace)) {
    said += "paf-import: warning: " + warning + "\n";
  }
  return said + (options.quiet ? std::string() : summary(options, import));
}

}  // namespace gedcom_import
