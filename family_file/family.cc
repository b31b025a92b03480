#include "family_file/family.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "gedcom_import/import_command.h"
#include "paf/file_table.h"
#include "person_search/paf_directory.h"
#include "platform/fatal.h"
#include "platform/whole_file.h"

namespace family_file {
namespace {

namespace stdfs = std::filesystem;

bool isFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The text of a file the import wrote; empty when there is none.
std::string readText(const std::string& path) {
  std::string text;
  if (!platform::readWholeFile(path, text)) text.clear();
  return text;
}

// The PAF files of a folder, linked into the database folder: the chart run
// reads them there and writes its own files beside them, never into INPUT.
void linkPafFolder(const std::string& input, const std::string& database,
                   const std::string& program) {
  std::error_code ec;
  const stdfs::path source = stdfs::absolute(input, ec);
  for (const paf::PafFileKind& file : paf::kPafFiles) {
    const char* name = file.name;
    const std::string path = (source / name).string();
    if (!isFile(path)) {
      platform::fail(1, program + ": " + input + " holds no PAF database (" +
                            name + " is missing)\n");
    }
    if (::access(path.c_str(), R_OK) != 0) {
      platform::fail(1, program + ": cannot read " + path + ": " +
                            std::strerror(errno) + "\n");
    }
    if (::symlink(path.c_str(), (database + "/" + name).c_str()) != 0) {
      platform::fail(1, program + ": cannot use " + path + ": " +
                            std::strerror(errno) + "\n");
    }
  }
}

// The import's message, in the words of the command that runs it.
std::string asProgram(std::string message, const std::string& program) {
  const std::string own = "paf-import: ";
  for (size_t at = 0; (at = message.find(own, at)) != std::string::npos;) {
    message.replace(at, own.size(), program + ": ");
    at += program.size() + 2;
  }
  return message;
}

void importGedcom(const std::string& input, const std::string& database,
                  const std::string& program) {
  if (!isFile(input)) {
    const bool missing = ::access(input.c_str(), F_OK) != 0;
    platform::fail(1, program + ": " + input +
                          (missing ? ": no such file or folder\n"
                                   : " is not a file\n"));
  }
  gedcom_import::Options options;
  options.gedcom = input;
  options.dir = database;
  options.quiet = true;
  try {
    gedcom_import::runImport(options);
  } catch (const platform::FatalError& refused) {
    // The import's refusal, in the words of the command that asked for it.
    platform::fail(1, asProgram(refused.message, program));
  }
}

std::size_t lossesIn(const std::string& report) {
  std::size_t lines = 0;
  for (char c : report) lines += c == '\n';
  return lines > 0 ? lines - 1 : 0;  // the first line is the heading
}

}  // namespace

Family openFamily(const std::string& input, const std::string& work,
                  const std::string& program) {
  Family family;
  family.input = input;
  family.database = work + "/database";
  family.imported = !isFolder(input);
  if (family.imported) {
    importGedcom(input, family.database, program);
    family.importReport = readText(family.database + "/import-report.txt");
    family.losses = lossesIn(family.importReport);
  } else {
    if (::mkdir(family.database.c_str(), 0700) != 0) {
      platform::fail(1, program + ": cannot make " + family.database + ": " +
                            std::strerror(errno) + "\n");
    }
    linkPafFolder(input, family.database, program);
  }
  family.records = std::make_shared<const Records>(family.database);
  const gedcom_export::DatabaseImage& image = family.records->image();
  if (image.rinMax() == 0) {
    platform::fail(1, program + ": " + input + " holds no person\n");
  }
  family.people = person_search::readDirectory(
      image, family.imported ? readText(family.database + "/xrefs.txt") : "");
  return family;
}

uint16_t firstPartner(const Family& family, uint16_t rin) {
  const gedcom_export::DatabaseImage& image = family.records->image();
  const paf::IndividualRecord person = image.individual(rin);
  if (person.firstMarriage == 0) return 0;
  const paf::MarriageRecord marriage = image.marriage(person.firstMarriage);
  const uint16_t partner =
      marriage.husband == rin ? marriage.wife : marriage.husband;
  return partner <= image.rinMax() ? partner : 0;
}

}  // namespace family_file
