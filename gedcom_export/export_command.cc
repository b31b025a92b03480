#include "gedcom_export/export_command.h"

#include "gedcom_export/database_image.h"
#include "gedcom_export/exporter.h"
#include "gedcom_export/output_file.h"
#include "gedcom_export/warnings.h"

namespace gedcom_export {
namespace {

constexpr const char* kUsage =
    "usage: paf-export [--gedcom 5.5.1|7.0] DIR GEDCOM\n"
    "\n"
    "Writes the PAF database in DIR (name2.dat, indiv2.dat, marr2.dat,\n"
    "notes2.dat) as a GEDCOM file in UTF-8: persons as @I<RIN>@, families\n"
    "as @F<MRIN>@. --gedcom chooses the version (default 5.5.1).\n";

struct Arguments {
  GedcomVersion version = GedcomVersion::k551;
  std::vector<std::string> words;
  bool help = false;
  bool versionText = false;
};

bool parseArguments(const std::vector<std::string>& args, Arguments& parsed) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--help") {
      parsed.help = true;
    } else if (word == "--version") {
      parsed.versionText = true;
    } else if (word == "--gedcom" || word.rfind("--gedcom=", 0) == 0) {
      std::string value = word.size() > 8 ? word.substr(9) : "";
      if (word.size() == 8) {
        if (++i == args.size()) return false;
        value = args[i];
      }
      if (value == "5.5.1") {
        parsed.version = GedcomVersion::k551;
      } else if (value == "7.0") {
        parsed.version = GedcomVersion::k70;
      } else {
        return false;
      }
    } else if (word.size() > 1 && word[0] == '-') {
      return false;
    } else {
      parsed.words.push_back(word);
    }
  }
  return parsed.help || parsed.versionText || parsed.words.size() == 2;
}

// Prints the warnings so far and then why the export ends; gives status 1.
int failed(platform::Console& console, const gedcom::Reporter& warnings,
           const std::string& why) {
  console.err(warningText(warnings) + "paf-export: " + why + "\n");
  return 1;
}

int exportDatabase(const Arguments& parsed, platform::Console& console) {
  gedcom::Reporter warnings = exportWarnings();
  const std::string& dir = parsed.words[0];
  const std::string& target = parsed.words[1];
  DatabaseImage image(dir, warnings);
  if (!image.hasIndividuals()) {
    return failed(console, warnings,
                  "no database in " + dir + ": indiv2.dat cannot be read");
  }
  if (image.rinMax() == 0) {
    return failed(console, warnings,
                  dir + "/indiv2.dat names no persons in its header");
  }
  OutputFile file(target);
  if (!file.open()) return failed(console, warnings, file.error());
  Exporter exporter(image, parsed.version, warnings);
  const ExportCounts counts = exporter.write(file);
  if (!file.commit()) return failed(console, warnings, file.error());
  const std::string text = warningText(warnings);
  if (!text.empty()) console.err(text);
  console.errf(
      "paf-export: %ld persons, %ld families, %ld notes written to %s\n",
      counts.persons, counts.families, counts.notes, target.c_str());
  return 0;
}

}  // namespace

int runExportCommand(const std::vector<std::string>& args,
                     platform::Console& console) {
  Arguments parsed;
  if (!parseArguments(args, parsed)) {
    console.err(kUsage);
    return 2;
  }
  if (parsed.help) {
    console.out(kUsage);
    return 0;
  }
  if (parsed.versionText) {
    console.out("paf-export " PEDIGREE_VERSION "\n");
    return 0;
  }
  return exportDatabase(parsed, console);
}

}  // namespace gedcom_export
