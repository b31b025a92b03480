#include "family_file/family.h"

#include <sys/stat.h>
#include <unistd.h>

#include "family_file/database_folder.h"
#include "family_input/gedcom_input.h"
#include "gedcom_import/import.h"
#include "person_search/paf_directory.h"
#include "platform/fatal.h"

namespace family_file {
namespace {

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
                                   const std::string& program) {
  if (!isFile(input)) {
    const bool missing = ::access(input.c_str(), F_OK) != 0;
    platform::fail(
        1, program + ": " + input +
               (missing ? ": no such file or folder\n" : " is not a file\n"));
  }
  family_input::GedcomInput gedcom;
  std::string why;
  if (!family_input::openGedcomInput(
          input, member, [&work] { return work; }, gedcom, why)) {
    platform::fail(1, program + ": " + why + "\n");
  }
  try {
    gedcom_import::Import import =
        gedcom_import::importGedcom(gedcom.path, {}, gedcom.name);
    // The unpacked copy has served its turn; the database holds it all.
    if (gedcom.path != input) ::unlink(gedcom.path.c_str());
    return import;
  } catch (const platform::FatalError& refused) {
    platform::fail(1, program + ": " + refused.message);
  }
}

// The records of the database folder, and its persons as the import named
// them (by their RINs otherwise).
void readRecords(Family& family,
                 const std::vector<gedcom_import::PersonXref>& xrefs,
                 const std::string& program) {
  family.records = std::make_shared<const paf::DatabaseImage>(
      family.database, paf::ignoredWarnings());
  if (family.records->rinMax() == 0) {
    platform::fail(1, program + ": " + family.input + " holds no person\n");
  }
  std::vector<person_search::Listing> listings;
  listings.reserve(xrefs.size());
  for (const gedcom_import::PersonXref& person : xrefs) {
    listings.push_back({person.rin, person.xref, person.listing});
  }
  family.people = person_search::readDirectory(*family.records, listings);
}

}  // namespace

Family openFamily(const std::string& input, const std::string& work,
                  const std::string& program, const std::string& member) {
  Family family;
  family.input = input;
  family.database = work + "/database";
  family.imported = !isFolder(input);
  if (family.imported) {
    gedcom_import::Import import = importGedcom(input, work, member, program);
    writeImport(import, family.database, program);
    readRecords(family, import.xrefs(), program);
    family.losses = import.takeLosses();
  } else {
    if (!member.empty()) {
      platform::fail(1, program + ": " + family_input::kMemberOption +
                            " names a file of a zip archive; " + input +
                            " is a folder\n");
    }
    copyPafFolder(input, family.database, program);
    readRecords(family, {}, program);
  }
  return family;
}

uint16_t firstPartner(const Family& family, uint16_t rin) {
  const paf::DatabaseImage& records = *family.records;
  paf::ReadWarnings& ignored = paf::ignoredWarnings();
  const paf::IndividualRecord person = records.individual(rin, ignored);
  if (person.firstMarriage == 0) return 0;
  const paf::MarriageRecord marriage =
      records.marriage(person.firstMarriage, ignored);
  const uint16_t partner =
      marriage.husband == rin ? marriage.wife : marriage.husband;
  return partner <= records.rinMax() ? partner : 0;
}

}  // namespace family_file
