#include "platform/private_dir.h"

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fatal.h"

namespace platform {
namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  if (::remove(path) != 0 && errno != ENOENT) return 1;
  return 0;
}

}  // namespace

bool removeTree(const std::string& path) noexcept {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return ::unlink(path.c_str()) == 0;
  // Depth first and never across a link: a link inside goes, not its target.
  return ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

std::string temporaryFolder() {
  const char* dir = std::getenv("TMPDIR");
  struct stat info;
  if (dir && *dir && ::stat(dir, &info) == 0 && S_ISDIR(info.st_mode)) {
    return dir;
  }
  return "/tmp";
}

PrivateDir::PrivateDir(std::string_view prefix) {
  std::string pattern = temporaryFolder();
  if (pattern.back() != '/') pattern += '/';
  pattern += prefix;
  pattern += "-XXXXXX";
  // mkdtemp makes the folder with mode 0700.
  if (!::mkdtemp(pattern.data())) {
    fail(1, "cannot make a work folder in " + temporaryFolder() + ": " +
                std::strerror(errno) + "\n");
  }
  path_ = pattern;
}

PrivateDir::~PrivateDir() { removeTree(path_); }

std::string PrivateDir::file(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

}  // namespace platform
