/*
 * Makes a work folder whose name carries the process id, and later uses that id to tell abandoned
 * folders from those in use. Both constructors sweep the temporary folder first; then make()
 * creates the new folder and sets path_, which the destructor hands to removeTree. In the sweep,
 * ownerOf parses a name and processIsGone asks the kernel about the id, before the entry itself is
 * examined and removed. With a StopSignals given, path_ is also registered there until the
 * destructor has removed the folder.
 */
#include "platform/private_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/fatal.h"
#include "platform/stop_signals.h"

namespace platform {
namespace {

// nftw stops at the first nonzero result and returns it, so one failure makes removeTree give
// false with the rest left in place.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  if (::remove(path) != 0 && errno != ENOENT) return 1;
  return 0;
}

constexpr std::string_view kStoppedSuffix = ".stopped";
constexpr std::size_t kUniqueLength = 6;  // the XXXXXX of mkdtemp

// The owner's process id in a name "<prefix>-<pid>-XXXXXX" (perhaps with the
// stop handling's ".stopped" after it); 0 when the name is not of that form.
pid_t ownerOf(std::string_view name, std::string_view prefix) {
  // The size test comes first, so that name[prefix.size()] is in range.
  if (name.size() <= prefix.size() + 1 ||
      name.substr(0, prefix.size()) != prefix || name[prefix.size()] != '-') {
    return 0;
  }
  name.remove_prefix(prefix.size() + 1);
  if (name.ends_with(kStoppedSuffix)) name.remove_suffix(kStoppedSuffix.size());
  // For "tool-123-a1B2c3" the rest is "123-a1B2c3": dash is 3, and 10 - 3 - 1 = 6 characters
  // follow it.
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 ||
      name.size() - dash - 1 != kUniqueLength) {
    return 0;
  }
  for (char c : name.substr(dash + 1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
  }
  pid_t pid = 0;
  const auto [end, error] =
      std::from_chars(name.data(), name.data() + dash, pid);
  // The number must fill the part before the dash, so "12x" is refused, as is one too large for
  // pid_t. Zero must not reach kill, where it means the caller's process group.
  if (error != std::errc() || end != name.data() + dash || pid <= 0) return 0;
  return pid;
}

// Signal 0 only tests for the process. EPERM means that it exists under another user, so ESRCH
// alone counts as gone.
bool processIsGone(pid_t pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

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

void removeFoldersOfGoneOwners(const std::string& tmp,
                               std::string_view prefix) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(tmp.c_str()),
                                                ::closedir);
  if (!dir) return;
  const std::string base = tmp.back() == '/' ? tmp : tmp + "/";
  while (const dirent* entry = ::readdir(dir.get())) {
    const pid_t owner = ownerOf(entry->d_name, prefix);
    if (owner == 0 || owner == ::getpid() || !processIsGone(owner)) continue;
    struct stat info;
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &info,
                  AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
      continue;
    }
    removeTree(base + entry->d_name);
  }
}

PrivateDir::PrivateDir(std::string_view prefix) {
  removeFoldersOfGoneOwners(temporaryFolder(), prefix);
  make(prefix);
}

PrivateDir::PrivateDir(std::string_view prefix, StopSignals& stops)
    : stops_(&stops) {
  // The leftovers go first: their removal may take a while, and a stop
  // meanwhile has nothing of this process's to remove.
  removeFoldersOfGoneOwners(temporaryFolder(), prefix);
  stops.uninterrupted([&] {
    make(prefix);
    stops.removeOnStop(path_);
  });
}

void PrivateDir::make(std::string_view prefix) {
  const std::string tmp = temporaryFolder();
  std::string pattern = tmp;
  if (pattern.back() != '/') pattern += '/';
  pattern += prefix;
  pattern += "-" + std::to_string(::getpid()) + "-XXXXXX";
  // mkdtemp makes the folder with mode 0700.
  if (!::mkdtemp(pattern.data())) {
    fail(1, "cannot make a work folder in " + tmp + ": " +
                std::strerror(errno) + "\n");
  }
  path_ = pattern;
}

PrivateDir::~PrivateDir() {
  // Removed before it is forgotten, so that a stop during a long removal still finds the path
  // registered.
  removeTree(path_);
  if (stops_) stops_->forget(path_);
}

std::string PrivateDir::file(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

}  // namespace platform
