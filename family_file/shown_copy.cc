/*
 * Applies the privacy rule to a copied PAF database and to the persons of its xrefs.txt.
 * filterCopy reads the marks and the copied files, lets living::filterDatabase change the bytes in
 * memory, and writes them back only if something changed. Its decisions and hidden marks are then
 * what showXrefs needs to bring the listings in line with the database, and xrefsText turns the
 * persons back into lines.
 */
#include "family_file/shown_copy.h"

#include <unistd.h>

#include "family_file/database_folder.h"
#include "living/database_filter.h"
#include "living/marks.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/whole_file.h"

namespace family_file {
namespace {

living::PafFiles readCopy(const std::string& database,
                          const std::string& program) {
  living::PafFiles files;
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    const std::string path =
        platform::joinPath(database, paf::kPafFiles[n].name);
    if (!platform::readWholeFile(path, files[n])) {
      platform::fail(1, program + ": cannot read " + path + "\n");
    }
  }
  return files;
}

// Each old file is unlinked first, so the new bytes go into a new file and not into the old one.
void writeCopy(const std::string& database, const living::PafFiles& files,
               const std::string& program) {
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    const std::string path =
        platform::joinPath(database, paf::kPafFiles[n].name);
    ::unlink(path.c_str());
    writeFolderFile(path, files[n], program);
  }
}

}  // namespace

ShownCopy filterCopy(const std::string& input, const std::string& database,
                     const living::Privacy& privacy,
                     std::vector<std::string>& warnings,
                     const std::string& program) {
  living::Marks marks;
  std::string why;
  if (!living::readMarksFile(input, marks, why)) {
    // Only a warning: marks read before the failure stay in force below.
    warnings.push_back(why + " (its restricted records may be shown)");
  }
  living::PafFiles files = readCopy(database, program);
  living::FilterResult result;
  {
    // The image lives only in this block, so it is gone before writeCopy replaces the files it was
    // opened on.
    const paf::DatabaseImage records(database, paf::ignoredWarnings());
    result = living::filterDatabase(files, records, privacy, marks);
  }
  if (result.changed) writeCopy(database, files, program);
  // What is marked and still shown stays marked in the copy, for a user
  // who keeps it.
  const bool restrictedShown =
      privacy.mode == living::Mode::kFull && privacy.showRestricted;
  if (!marks.empty() && restrictedShown) {
    writeFolderFile(platform::joinPath(database, living::kMarksFileName),
                    living::marksText(marks), program);
  }
  // With restricted records shown nothing was taken out for a mark, so the hidden marks are empty
  // and the listings keep their events.
  return {std::move(result.shown), result.tally,
          restrictedShown ? living::Marks{} : std::move(marks)};
}

namespace {

// The listing without its birth or death part, as the marks say.
bool dropMarkedEvents(gedcom_import::PersonXref& person,
                      const living::Marks& hidden) {
  const bool birth = hidden.births.contains(person.rin);
  const bool death = hidden.deaths.contains(person.rin);
  if (!birth && !death) return false;
  const std::string& listing = person.listing;
  // Two blanks separate the parts of a listing. With a marked death, "Karl Berg  b. 1850  d. 1900"
  // starts as "Karl Berg", gets "  b. 1850" back and loses the rest. Parts that are neither birth
  // nor death are kept.
  size_t end = listing.find("  ");
  std::string kept = listing.substr(0, end);
  while (end != std::string::npos) {
    const size_t start = end + 2;
    end = listing.find("  ", start);
    // For the last part end is npos, and substr cuts the huge length down to what is left.
    const std::string part = listing.substr(start, end - start);
    const bool isBirth = part.starts_with("b. ") || part.starts_with("chr. ") ||
                         part.starts_with("bapt. ");
    const bool isDeath = part.starts_with("d. ") || part.starts_with("bur. ") ||
                         part.starts_with("crem. ");
    if ((isBirth && birth) || (isDeath && death)) continue;
    kept += "  " + part;
  }
  person.listing = kept;
  return true;
}

}  // namespace

bool showXrefs(std::vector<gedcom_import::PersonXref>& persons,
               const std::vector<living::Decision>& shown,
               const living::Marks& hidden) {
  bool changed = false;
  for (gedcom_import::PersonXref& person : persons) {
    // Decisions are stored by RIN - 1, so RIN 0 would index before the start and a RIN above the
    // size past the end.
    if (person.rin == 0 || person.rin > shown.size()) continue;
    const living::Decision& decision = shown[person.rin - 1];
    if (decision.shown == living::Shown::kFull) {
      // The call stands before the ||, or it would be skipped once an earlier person had changed.
      changed = dropMarkedEvents(person, hidden) || changed;
      continue;
    }
    changed = true;
    person.otherNames.clear();
    if (decision.shown == living::Shown::kNameOnly) {
      // A listing without two blanks is all name: find gives npos and the whole text stays.
      person.listing = person.listing.substr(0, person.listing.find("  "));
    } else if (decision.name.surname.empty()) {
      person.listing = decision.name.given;
    } else {
      person.listing = decision.name.given + " " + decision.name.surname;
    }
  }
  return changed;
}

std::string xrefsText(const std::vector<gedcom_import::PersonXref>& persons) {
  std::string text;
  for (const gedcom_import::PersonXref& person : persons) {
    text += std::to_string(person.rin) + '\t' + person.xref + '\t' +
            person.listing + '\n';
  }
  return text;
}

}  // namespace family_file
