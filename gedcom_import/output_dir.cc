/*
 * Puts an import's files into the target folder through platform::FolderSwitch; what is decided
 * here is which names belong to an import and when a target is refused. Recovery and writing give
 * the switch the same names and tag, so that one finds what the other left. Writing checks the
 * target again itself and does not rely on an earlier check.
 */
#include "gedcom_import/output_dir.h"

#include <filesystem>
#include <system_error>

#include "gedcom_import/refusal.h"
#include "living/marks.h"
#include "paf/file_table.h"

namespace gedcom_import {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "paf-import";

}  // namespace

std::vector<std::string> importFileNames() {
  std::vector<std::string> names;
  for (const paf::PafFileKind& file : paf::kPafFiles) names.push_back(file.name);
  names.push_back("xrefs.txt");
  names.push_back("import-report.txt");
  names.push_back(living::kMarksFileName);
  return names;
}

std::vector<std::string> recoverTarget(const std::string& dir) {
  return platform::FolderSwitch(dir, importFileNames(), kTag).recover();
}

void checkTarget(const std::string& dir, bool replace) {
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (!fs::exists(status)) return;
  if (!fs::is_directory(status)) refuse(dir + " exists and is not a directory");
  if (replace) return;
  for (const paf::PafFileKind& file : paf::kPafFiles) {
    // One PAF file is enough to refuse. symlink_status looks at the link itself, so a link named
    // name2.dat counts even when it points nowhere.
    if (fs::exists(fs::symlink_status(fs::path(dir) / file.name, ec))) {
      refuse(dir + " already holds a PAF database (" + file.name +
             "); give --replace to replace it");
    }
  }
}

std::vector<std::string> writeAll(const std::string& dir,
                                  const std::vector<OutputFile>& files,
                                  bool replace) {
  checkTarget(dir, replace);
  platform::SwitchOutcome switched =
      platform::FolderSwitch(dir, importFileNames(), kTag).put(files);
  if (!switched.written) refuse(switched.failure);
  return switched.warnings;
}

}  // namespace gedcom_import
