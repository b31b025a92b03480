#include "gedcom_import/output_dir.h"

#include <filesystem>
#include <system_error>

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
  return names;
}

std::vector<std::string> recoverTarget(const std::string& dir) {
  return platform::FolderSwitch(dir, importFileNames(), kTag).recover();
}

std::string checkTarget(const std::string& dir, bool replace) {
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (!fs::exists(status)) return {};
  if (!fs::is_directory(status)) return dir + " exists and is not a directory";
  if (replace) return {};
  for (const paf::PafFileKind& file : paf::kPafFiles) {
    if (fs::exists(fs::symlink_status(fs::path(dir) / file.name, ec))) {
      return dir + " already holds a PAF database (" + file.name +
             "); give --replace to replace it";
    }
  }
  return {};
}

WriteOutcome writeAll(const std::string& dir,
                      const std::vector<OutputFile>& files, bool replace) {
  WriteOutcome outcome;
  outcome.failure = checkTarget(dir, replace);
  if (!outcome.failure.empty()) return outcome;
  platform::SwitchOutcome switched =
      platform::FolderSwitch(dir, importFileNames(), kTag).put(files);
  outcome.failure = std::move(switched.failure);
  outcome.warnings = std::move(switched.warnings);
  return outcome;
}

}  // namespace gedcom_import
