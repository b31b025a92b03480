/*
 * Opens a user's GEDCOM file or PAF folder as a Family. Either way the database is first written
 * into the work folder, then read back as one shared image, and the persons are built from that
 * image and the cross-references. A folder is copied and its copy filtered for privacy before the
 * records are read; a GEDCOM file has the privacy settings applied during its import. A refusal
 * ends the command with a message that starts with the program's name.
 */
#include "family_file/family.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "family_file/database_folder.h"
#include "family_file/shown_copy.h"
#include "family_file/xrefs_file.h"
#include "family_input/gedcom_input.h"
#include "gedcom_import/import.h"
#include "person_search/paf_directory.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/whole_file.h"

namespace family_file {
namespace {

// stat follows symbolic links, so a link to a folder counts as a folder; isFile treats a link to a
// file likewise.
bool isFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

gedcom_import::Import importGedcom(const std::string& input,
                                   const std::string& work,
                                   const std::string& member,
                                   const std::string& program,
                                   const living::Privacy& privacy) {
  if (!isFile(input)) {
    // isFile is false both for a path that names nothing and for something like a pipe or a
    // device; this tells the two apart for the message.
    const bool missing = ::access(input.c_str(), F_OK) != 0;
    platform::fail(
        1, program + ": " + input +
               (missing ? ": no such file or folder\n" : " is not a file\n"));
  }
  const family_input::GedcomInput gedcom =
      gedcomInput(input, work, member, program);
  try {
    gedcom_import::ImportChoices choices;
    choices.privacy = privacy;
    // The import has to finish before its source may be removed. A path equal to input is the
    // user's own file, which the comparison below keeps from being unlinked.
    gedcom_import::Import import =
        gedcom_import::importGedcom(gedcom.path, choices, gedcom.name);
    // The unpacked copy has served its turn; the database holds it all.
    if (gedcom.path != input) ::unlink(gedcom.path.c_str());
    return import;
  } catch (const platform::FatalError& refused) {
    // The importer's message gets the program's name in front, and the status becomes 1 whatever
    // it was.
    platform::fail(1, program + ": " + refused.message);
  }
}

// The records of the database folder.
void readRecords(Family& family, const std::string& program) {
  family.records = std::make_shared<const paf::DatabaseImage>(
      family.database, paf::ignoredWarnings());
  // A database without a single RIN has nobody to start a chart from, so it is refused here and
  // not later in the run.
  if (family.records->rinMax() == 0) {
    platform::fail(1, program + ": " + family.input + " holds no person\n");
  }
}

// The persons of the records, as the import named them (by their RINs
// otherwise).
void readPeople(Family& family,
                const std::vector<gedcom_import::PersonXref>& xrefs) {
  std::vector<person_search::Listing> listings;
  listings.reserve(xrefs.size());
  for (const gedcom_import::PersonXref& person : xrefs) {
    listings.push_back(
        {person.rin, person.xref, person.listing, person.otherNames});
  }
  family.people = person_search::readDirectory(*family.records, listings);
}

// The persons of a PAF folder's xrefs.txt, when it has one that fits its
// database (then copied, as shown, beside the copy of the database); a
// warning for one that does not.
std::vector<gedcom_import::PersonXref> folderXrefs(Family& family,
                                                   const living::Marks& hidden,
                                                   const std::string& program) {
  const std::string path = platform::joinPath(family.input, "xrefs.txt");
  // Having no xrefs.txt is an ordinary case: no warning, and the empty list leaves the persons to
  // be named by their RINs.
  if (::access(path.c_str(), F_OK) != 0) return {};
  std::string text;
  std::string why;
  std::optional<std::vector<gedcom_import::PersonXref>> persons;
  if (!platform::readWholeFile(path, text,
                               platform::FileKinds::kOrdinaryOnly)) {
    // errno still holds the reason of the failed read here; it is turned into text before another
    // call can change it.
    why = std::strerror(errno);
  } else {
    // A text that does not fit the records leaves persons empty and its reason in why, which the
    // warning below quotes.
    persons = readXrefsText(text, *family.records, why);
  }
  if (persons) {
    // When showXrefs returns true, the text is written anew from the persons as they stand after
    // it; otherwise the bytes of the user's file are copied unchanged.
    if (showXrefs(*persons, family.shown, hidden)) text = xrefsText(*persons);
    writeFolderFile(family.database + "/xrefs.txt", text, program);
    return std::move(*persons);
  }
  family.warnings.push_back(path + " is ignored (" + why +
                            "): the persons are named @I<RIN>@");
  return {};
}

}  // namespace

std::string readablePath(const std::string& input, const std::string& work,
                         const std::string& member,
                         const std::string& program) {
  struct stat info;
  if (::stat(input.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return input;
  }
  return gedcomInput(input, work, member, program).path;
}

family_input::GedcomInput gedcomInput(const std::string& input,
                                      const std::string& work,
                                      const std::string& member,
                                      const std::string& program) {
  family_input::GedcomInput gedcom;
  std::string why;
  // The folder is asked for through a function; this one simply returns work, which exists
  // already.
  if (!family_input::openGedcomInput(
          input, member, [&work] { return work; }, gedcom, why)) {
    platform::fail(1, program + ": " + why + "\n");
  }
  return gedcom;
}

Family openFamily(const std::string& input, const std::string& work,
                  const std::string& program, const std::string& member,
                  const living::Privacy& privacy) {
  if (!isFolder(input)) {
    return familyOfImport(input,
                          importGedcom(input, work, member, program, privacy),
                          work, program);
  }
  // A member can be chosen from an archive alone, so the combination with a folder is refused
  // before anything is copied.
  if (!member.empty()) {
    platform::fail(1, program + ": " + family_input::kMemberOption +
                          " names a file of a zip archive; " + input +
                          " is a folder\n");
  }
  Family family;
  family.input = input;
  family.database = work + "/database";
  // The order matters from here on. filterCopy works on the copy, so the copy comes first; the
  // records are read after the filter, so that they hold what may be shown; and folderXrefs needs
  // the decisions, the hidden marks and the records, so it comes last.
  copyPafFolder(input, family.database, program);
  family.privacy = privacy;
  ShownCopy shown =
      filterCopy(input, family.database, privacy, family.warnings, program);
  // Only this member is moved out; shown.tally and shown.hidden are still read below.
  family.shown = std::move(shown.shown);
  family.tally = shown.tally;
  readRecords(family, program);
  readPeople(family, folderXrefs(family, shown.hidden, program));
  return family;
}

// Takes the import by value, since its losses are moved into the family at the end.
Family familyOfImport(const std::string& input, gedcom_import::Import import,
                      const std::string& work, const std::string& program) {
  Family family;
  family.input = input;
  family.database = work + "/database";
  family.imported = true;
  family.privacy = import.privacy();
  family.shown = import.shown();
  family.tally = import.tally();
  writeImport(import, family.database, program);
  readRecords(family, program);
  readPeople(family, import.xrefs());
  // Comes after writeImport, which has the import compose its report text, and after the last use
  // of the import's persons.
  family.losses = import.takeLosses();
  return family;
}

living::Shown shownOf(const Family& family, uint16_t rin) {
  // RIN 1 has its decision at index 0. With 9 decisions, RIN 9 reads index 8, while RIN 0 and RIN
  // 10 have none and count as shown in full.
  if (rin == 0 || rin > family.shown.size()) return living::Shown::kFull;
  return family.shown[rin - 1].shown;
}

uint16_t firstPartner(const Family& family, uint16_t rin) {
  const paf::DatabaseImage& records = *family.records;
  paf::ReadWarnings& ignored = paf::ignoredWarnings();
  const paf::IndividualRecord person = records.individual(rin, ignored);
  if (person.firstMarriage == 0) return 0;
  const paf::MarriageRecord marriage =
      records.marriage(person.firstMarriage, ignored);
  // Whoever is not the husband of this marriage is taken to be the wife, so the husband is the
  // partner. With husband 4 and wife 5, RIN 4 gives 5 and RIN 5 gives 4.
  const uint16_t partner =
      marriage.husband == rin ? marriage.wife : marriage.husband;
  // A number past the last RIN counts as no partner, so a result other than 0 lies within the
  // database's range; a marriage that lacks the other spouse gives its 0 through unchanged.
  return partner <= records.rinMax() ? partner : 0;
}

}  // namespace family_file
