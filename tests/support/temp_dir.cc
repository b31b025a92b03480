/*
 * Gives tests a private directory, small whole-file helpers and a scoped change of the current
 * directory. TempDir creates its folder on construction and clears it on destruction; its members
 * turn names into paths and pass them to the free functions.
 */
#include "tests/support/temp_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/whole_file.h"

namespace testing_support {

TempDir::TempDir() {
  const char* base = std::getenv("TEST_TMPDIR");
  std::string tmpl =
      std::string(base && *base ? base : "/tmp") + "/pedigree-XXXXXX";
  // mkdtemp overwrites the X's in place, so `tmpl` holds the real path only after this call.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make every folder writable again so that tests may take rights away.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    // A folder gets its rights back before increment() descends into it. Links are skipped because
    // chmod would change their target, which may lie elsewhere.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      ::chmod(it->path().c_str(), 0755);
  }
  ::chmod(path_.c_str(), 0755);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  writeFile(file(name), bytes);
}

std::string TempDir::read(const std::string& name) const {
  return readFile(file(name));
}

bool TempDir::exists(const std::string& name) const {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing.
  return ::lstat(file(name).c_str(), &st) == 0;
}

std::map<std::string, std::string> TempDir::files() const {
  return filesIn(path_);
}

std::map<std::string, std::string> filesIn(const std::string& dir) {
  std::map<std::string, std::string> result;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      result[entry.path().filename().string()] =
          readFile(entry.path().string());
    }
  }
  return result;
}

std::string readFile(const std::string& path) {
  std::string bytes;
  // Clearing drops whatever a failed read may have left in `bytes`.
  if (!platform::readWholeFile(path, bytes)) bytes.clear();
  return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ScopedChdir::ScopedChdir(const std::string& dir) {
  char buf[4096];
  // If getcwd fails, `old_` stays empty and the destructor does not change directory.
  if (::getcwd(buf, sizeof buf)) old_ = buf;
  if (::chdir(dir.c_str()) != 0)
    throw std::runtime_error("chdir failed: " + dir);
}

ScopedChdir::~ScopedChdir() {
  if (!old_.empty() && ::chdir(old_.c_str()) != 0) {
    // Nothing sensible is left to do in a destructor.
  }
}

}  // namespace testing_support
