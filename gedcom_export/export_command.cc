#include "gedcom_export/export_command.h"

#include "gedcom_export/database_image.h"
#include "gedcom_export/exporter.h"
#include "gedcom_export/output_file.h"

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

int exportDatabase(const Arguments& parsed, platform::Console& console) {
  Warnings warnings(console);
  const std::string& dir = parsed.words[0];
  const std::string& target = parsed.words[1];
  DatabaseImage image(dir, warnings);
  if (!image.hasIndividuals()) {
    warnings.warnf("no database in %s: indiv2.dat cannot be read", dir.c_str());
    return 1;
  }
  if (image.rinMax() == 0) {
    warnings.warnf("%s/indiv2.dat names no persons in its header", dir.c_str());
    return 1;
  }
  OutputFile file(target);
  if (!file.open()) {
    warnings.warn(file.error());
    return 1;
  }
  Exporter exporter(image, parsed.version, warnings);
  const ExportCounts counts = exporter.write(file);
  warnings.finish();
  if (!file.commit()) {
    warnings.warn(file.error());
    return 1;
  }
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
