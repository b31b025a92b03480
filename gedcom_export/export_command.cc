#include "gedcom_export/export_command.h"

#include "gedcom_export/exporter.h"
#include "gedcom_export/output_file.h"
#include "gedcom_export/warnings.h"
#include "platform/command_line.h"
#include "platform/counted.h"
#include "platform/fatal.h"

namespace gedcom_export {
namespace {

constexpr const char* kUsage =
    "usage: paf-export [--gedcom 5.5.1|7.0] DIR GEDCOM\n"
    "\n"
    "Writes the PAF database in DIR (name2.dat, indiv2.dat, marr2.dat,\n"
    "notes2.dat) as a GEDCOM file in UTF-8: persons as @I<RIN>@, families\n"
    "as @F<MRIN>@. --gedcom chooses the version (default 5.5.1).\n";

constexpr int kNotWritten = 1;
constexpr int kUsageError = 2;

constexpr platform::OptionSpec kOptions[] = {
    {.name = "gedcom", .takesValue = true},
};

struct Arguments {
  GedcomVersion version = GedcomVersion::k551;
  std::vector<std::string> words;
  bool help = false;
  bool versionText = false;
};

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

// Any word that is not taken (a bad option or value, "--", a wrong number of
// files) gives the usage text alone.
Arguments parseArguments(const std::vector<std::string>& args) {
  const platform::CommandLine line =
      platform::parseCommandLine(args, {.options = kOptions});
  Arguments parsed;
  bool taken =
      line.fault == platform::CommandLineFault::kNone && !line.endOfOptions;
  for (const platform::GivenOption& given : line.options)
    taken = taken && setVersion(given.value, parsed);
  parsed.help = line.help;
  parsed.versionText = line.version;
  parsed.words = line.operands;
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

void exportDatabase(const Arguments& parsed, platform::Console& console) {
  gedcom::Reporter warnings = exportWarnings();
  const std::string& dir = parsed.words[0];
  const std::string& target = parsed.words[1];
  ReadReports reads(warnings);
  const paf::DatabaseImage image(dir, reads);
  if (!image.hasIndividuals())
    notWritten(warnings,
               "no database in " + dir + ": indiv2.dat cannot be read");
  if (image.rinMax() == 0)
    notWritten(warnings, dir + "/indiv2.dat names no persons in its header");
  OutputFile file(target);
  if (!file.open()) notWritten(warnings, file.error());
  Exporter exporter(image, parsed.version, warnings);
  const ExportCounts counts = exporter.write(file);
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
