/*
 * Runs one import from the options to the written folder and collects the messages for standard
 * error. The target is recovered and checked first, then the input is opened and converted in
 * memory, and only then are the output files written. The contents are handed to writeAll as
 * callbacks that read from the finished import.
 */
#include "gedcom_import/import_command.h"

#include <optional>

#include "family_input/gedcom_input.h"
#include "gedcom_import/import.h"
#include "gedcom_import/output_dir.h"
#include "gedcom_import/refusal.h"
#include "living/marks.h"
#include "living/tally.h"
#include "paf/file_table.h"
#include "platform/counted.h"
#include "platform/private_dir.h"

namespace gedcom_import {
namespace {

std::string summary(const Options& options, const Import& import) {
  const ImportCounts& counts = import.counts();
  const ImportReport& losses = import.losses();
  std::string out =
      "paf-import: wrote " +
      platform::counted(counts.persons, "person", "persons") + ", " +
      platform::counted(counts.families, "family", "families") + " and " +
      platform::counted(counts.noteRecords, "note record", "note records") +
      " into " + options.dir + "\n";
  out += "paf-import: " + living::summaryLine(import.tally(), options.privacy) +
         "\n";
  if (!losses.empty()) {
    out += "paf-import: " +
           platform::counted(losses.size(), "thing did not fit or was mended",
                             "things did not fit or were mended") +
           " (all of them in " + options.dir + "/import-report.txt):\n" +
           losses.summary();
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
  // Checked before the input is opened, so that an unfit target is found before the work of the
  // import.
  checkTarget(options.dir, options.replace);
  // A compressed file is unpacked into a folder of this run's own.
  std::optional<platform::PrivateDir> work;
  family_input::GedcomInput input;
  std::string why;
  // The callback makes the private folder only when it is called, so work stays empty for an input
  // that needs no unpacking. On failure the reason is in why.
  if (!family_input::openGedcomInput(
          options.gedcom, options.member,
          [&work] { return work.emplace("paf-import").path(); }, input, why)) {
    refuse(why);
  }
  const Import import = importGedcom(input.path,
                                     {.ancestorsOf = options.ancestorsOf,
                                      .noFacts = options.noFacts,
                                      .noSources = options.noSources,
                                      .privacy = options.privacy},
                                     input.name);
  // The input path may lie in this folder, so it can go only after the import, which by now holds
  // its results in memory.
  work.reset();
  std::vector<OutputFile> files;
  // Each callback copies n, which changes with the loop, but refers to import, which lives until
  // the function returns.
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    files.push_back(
        {paf::kPafFiles[n].name, [&import, n] { return import.fileBytes(n); }});
  }
  files.push_back({"xrefs.txt", [&import] { return import.xrefsText(); }});
  files.push_back(
      {"import-report.txt", [&import] { return import.reportText(); }});
  // The file of marks is written only when the database still holds something restricted;
  // otherwise the folder gets the PAF files and the two texts.
  if (!import.marks().empty()) {
    files.push_back({living::kMarksFileName,
                     [&import] { return living::marksText(import.marks()); }});
  }
  for (const std::string& warning :
       writeAll(options.dir, files, options.replace)) {
    said += "paf-import: warning: " + warning + "\n";
  }
  // Quiet drops the summary alone; recovery messages and warnings are still returned.
  return said + (options.quiet ? std::string() : summary(options, import));
}

}  // namespace gedcom_import
