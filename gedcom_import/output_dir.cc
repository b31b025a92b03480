#include "gedcom_import/output_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace gedcom_import {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPafNames[] = {"name2.dat", "indiv2.dat", "marr2.dat",
                                     "notes2.dat", "namadd2.dat"};

bool writeFile(const fs::path& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  ok = fsync(fileno(file)) == 0 && ok;
  return std::fclose(file) == 0 && ok;
}

std::string systemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

std::string checkTarget(const std::string& dir, bool replace) {
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (!fs::exists(status)) return {};
  if (!fs::is_directory(status)) return dir + " exists and is not a directory";
  if (replace) return {};
  for (const char* name : kPafNames) {
    if (fs::exists(fs::symlink_status(fs::path(dir) / name, ec))) {
      return dir + " already holds a PAF database (" + name +
             "); give --replace to replace it";
    }
  }
  return {};
}

std::string writeAll(const std::string& dir,
                     const std::vector<OutputFile>& files, bool replace) {
  std::error_code ec;
  const bool existed = fs::exists(dir, ec);
  if (!existed && !fs::create_directories(dir, ec) && ec) {
    return "cannot make " + dir + ": " + ec.message();
  }
  std::string problem = checkTarget(dir, replace);
  if (!problem.empty()) return problem;
  std::string pattern = (fs::path(dir) / ".paf-import-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return systemError("cannot write into " + dir);
  const fs::path work = pattern;
  auto undo = [&]() {
    fs::remove_all(work, ec);
    if (!existed) fs::remove(dir, ec);  // removes it only when empty
  };
  for (const OutputFile& file : files) {
    if (!writeFile(work / file.name, file.bytes())) {
      problem =
          systemError("cannot write " + (fs::path(dir) / file.name).string());
      undo();
      return problem;
    }
  }
  for (const OutputFile& file : files) {
    fs::rename(work / file.name, fs::path(dir) / file.name, ec);
    if (ec) {
      problem = "cannot rename into " + dir + ": " + ec.message();
      undo();
      return problem;
    }
  }
  fs::remove_all(work, ec);
  return {};
}

}  // namespace gedcom_import
