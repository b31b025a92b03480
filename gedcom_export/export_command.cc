/*
 * Turns the words of a paf-export call into a GEDCOM file, a help or version text, or a fatal
 * error with a status. parseArguments settles every usage fault first, so exportDatabase starts
 * from a full set of options and exactly two operands. exportDatabase reads the directory into
 * memory, lets the living filter decide whether a rewritten copy must stand in for it, and hands
 * the chosen image to the Exporter. The output is opened only after the database has passed its
 * checks, and it counts as written only once commit succeeds. Warnings gather in one Reporter, and
 * notWritten prints them ahead of the reason for a failure.
 */
#include "gedcom_export/export_command.h"

#include <memory>

#include "gedcom_export/exporter.h"
#include "gedcom_export/output_file.h"
#include "gedcom_export/warnings.h"
#include "living/database_filter.h"
#include "living/marks.h"
#include "living/tally.h"
#include "platform/command_line.h"
#include "platform/counted.h"
#include "platform/fatal.h"
#include "platform/file_calls.h"
#include "platform/files.h"
#include "platform/private_dir.h"
#include "platform/whole_file.h"

namespace gedcom_export {
namespace {

constexpr const char* kUsage =
    "usage: paf-export [--gedcom 5.5.1|7.0] [--living full|names|private]\n"
    "                  [--living-years N] [--show-restricted] DIR GEDCOM\n"
    "\n"
    "Writes the PAF database in DIR (name2.dat, indiv2.dat, marr2.dat,\n"
    "notes2.dat) as a GEDCOM file in UTF-8: persons as @I<RIN>@, families\n"
    "as @F<MRIN>@. --gedcom chooses the version (default 5.5.1).\n"
    "Persons presumed living are written as --living says: everything\n"
    "(full, the default), their names alone (names), or neither (private:\n"
    "\"Living\" and the surname, or \"Private\"). The records and events\n"
    "that DIR/restricted.txt marks are left out unless --show-restricted\n"
    "(with full). --living-years N: own dates more than N years back end the\n"
    "presumption of life (110).\n";

constexpr int kNotWritten = 1;
constexpr int kUsageError = 2;

// The place in this table matters: setOption takes index 0 to be --gedcom and passes the other
// entries by name to living::takeOption. A new option put first would be read as a version.
constexpr platform::OptionSpec kOptions[] = {
    {.name = "gedcom", .takesValue = true},
    living::kLivingOption,
    living::kLivingYearsOption,
    living::kShowRestrictedOption,
};

struct Arguments {
  GedcomVersion version = GedcomVersion::k551;
  living::Privacy privacy;
  std::vector<std::string> words;
  bool help = false;
  bool versionText = false;
};

// Only these two spellings are versions, compared whole: "7" and "5.5" are refused and end in the
// usage text.
bool setVersion(const std::string& value, Arguments& parsed) {
  if (value == "5.5.1") {
    parsed.version = GedcomVersion::k551;
  } else if (value == "7.0") {
    parsed.version = GedcomVersion::k70;
  } else {
    return false;
  }
  return true;
}

bool setOption(const platform::GivenOption& given, Arguments& parsed) {
  if (given.index == 0) return setVersion(given.value, parsed);
  // The explanation from takeOption is dropped, because a refused option is answered with the
  // usage text alone.
  std::string error;
  return living::takeOption(kOptions[given.index].name, given.value,
                            parsed.privacy,
                            error) == living::OptionTaken::kTaken;
}

// Any word that is not taken (a bad option or value, "--", a wrong number of
// files) gives the usage text alone.
Arguments parseArguments(const std::vector<std::string>& args) {
  const platform::CommandLine line =
      platform::parseCommandLine(args, {.options = kOptions});
  Arguments parsed;
  // "--" is refused here even where the words around it would do, as paf-export gives it no
  // meaning.
  bool taken =
      line.fault == platform::CommandLineFault::kNone && !line.endOfOptions;
  // Once one option is refused, the && keeps the rest from being applied; parsed is then
  // incomplete, but it never leaves this function.
  for (const platform::GivenOption& given : line.options)
    taken = taken && setOption(given, parsed);
  std::string contradiction;
  // Checked after the loop because a contradiction lies between two options, as in --living
  // private with --show-restricted, and they may come in either order.
  taken = taken && living::checkOptions(parsed.privacy, contradiction);
  parsed.help = line.help;
  parsed.versionText = line.version;
  parsed.words = line.operands;
  // Help and version lift only the demand for two operands. "--help a b c" is answered, while
  // "--help -x" still fails because taken is false.
  const bool answered = parsed.help || parsed.versionText;
  if (!taken || (!answered && parsed.words.size() != 2))
    platform::fail(kUsageError, kUsage);
  return parsed;
}

// Ends the export: the warnings so far, then why.
[[noreturn]] void notWritten(const gedcom::Reporter& warnings,
                             const std::string& why) {
  platform::fail(kNotWritten,
                 warningText(warnings) + "paf-export: " + why + "\n");
}

// The database as the export shows it: when the rule takes anything out,
// a copy rewritten to what is shown, in a folder of the export's own (DIR
// is only read).
struct ShownDatabase {
  // Declared before copy, so that on destruction the image goes first and the folder it was read
  // from after it.
  std::unique_ptr<platform::PrivateDir> folder;
  std::unique_ptr<paf::DatabaseImage> copy;  // null: DIR as it is
  living::Tally tally;
};

// A new file at `path` holding `bytes`; false when any step fails.
bool writeNewFile(const std::string& path, const std::string& bytes) {
  platform::FileCalls& calls = platform::systemFileCalls();
  const int fd = calls.createFile(path);
  if (fd < 0) return false;
  const bool written =
      platform::writeAll(calls, fd, bytes.data(), bytes.size());
  // close stands first in the condition so that the descriptor is given back even after a failed
  // write. Its own result counts too, since some systems report a write error only at that point.
  return calls.close(fd) == 0 && written;
}

ShownDatabase shownDatabase(const std::string& dir,
                            const paf::DatabaseImage& original,
                            const living::Privacy& privacy,
                            const gedcom::Reporter& warnings,
                            platform::Console& console) {
  living::Marks marks;
  std::string why;
  // An unreadable marks file does not stop the export: the warning goes out at once and the filter
  // runs with whatever marks holds.
  if (!living::readMarksFile(dir, marks, why)) {
    console.err("paf-export: warning: " + why +
                " (its restricted records may be written)\n");
  }
  living::PafFiles files;
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    // A file that cannot be read was reported when DIR was read: empty.
    platform::readWholeFile(platform::joinPath(dir, paf::kPafFiles[n].name),
                            files[n]);
  }
  // The filter works on files in place: the loop below writes these same buffers out when
  // result.changed is set. The original image is passed as const and keeps the unfiltered records.
  living::FilterResult result =
      living::filterDatabase(files, original, privacy, marks);
  ShownDatabase shown;
  // Taken before the early return, because the summary line needs the tally even when nothing had
  // to be changed.
  shown.tally = result.tally;
  if (!result.changed) return shown;
  shown.folder = std::make_unique<platform::PrivateDir>("paf-export");
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    const std::string path = shown.folder->file(paf::kPafFiles[n].name);
    if (!writeNewFile(path, files[n])) {
      notWritten(warnings, "cannot write " + path);
    }
  }
  // Reads the rewritten files back as a database of their own. Their read reports go to
  // ignoredWarnings, since reading the original has already reported on DIR.
  shown.copy = std::make_unique<paf::DatabaseImage>(shown.folder->path(),
                                                    paf::ignoredWarnings());
  return shown;
}

void exportDatabase(const Arguments& parsed, platform::Console& console) {
  gedcom::Reporter warnings = exportWarnings();
  const std::string& dir = parsed.words[0];
  const std::string& target = parsed.words[1];
  // Wraps warnings, so that what is noticed while reading ends up in the same Reporter as the
  // Exporter's own reports.
  ReadReports reads(warnings);
  const paf::DatabaseImage original(dir, reads);
  if (!original.hasIndividuals())
    notWritten(warnings,
               "no database in " + dir + ": indiv2.dat cannot be read");
  if (original.rinMax() == 0)
    notWritten(warnings, dir + "/indiv2.dat names no persons in its header");
  const ShownDatabase shown =
      shownDatabase(dir, original, parsed.privacy, warnings, console);
  // Refers to an object owned by shown or to original, both of which live until the end of this
  // function, as the Exporter needs.
  const paf::DatabaseImage& image = shown.copy ? *shown.copy : original;
  OutputFile file(target);
  if (!file.open()) notWritten(warnings, file.error());
  Exporter exporter(image, parsed.version, warnings);
  const ExportCounts counts = exporter.write(file);
  // Until this succeeds nothing is announced as written; a failure here ends with status 1 and
  // without the summary lines.
  if (!file.commit()) notWritten(warnings, file.error());
  const std::string text = warningText(warnings);
  if (!text.empty()) console.err(text);
  if (!file.warning().empty()) {
    console.err("paf-export: warning: " + file.warning() + "\n");
  }
  auto count = [](long n, const char* one, const char* many) {
    return platform::counted(static_cast<std::size_t>(n), one, many);
  };
  console.err("paf-export: " + count(counts.persons, "person", "persons") +
              ", " + count(counts.families, "family", "families") + ", " +
              count(counts.notes, "note", "notes") + " written to " + target +
              "\n");
  console.err(
      "paf-export: " + living::summaryLine(shown.tally, parsed.privacy) + "\n");
}

}  // namespace

void runExportCommand(const std::vector<std::string>& args,
                      platform::Console& console) {
  const Arguments parsed = parseArguments(args);
  if (parsed.help) {
    console.out(kUsage);
  } else if (parsed.versionText) {
    console.out("paf-export " PEDIGREE_VERSION "\n");
  } else {
    exportDatabase(parsed, console);
  }
}

}  // namespace gedcom_export
