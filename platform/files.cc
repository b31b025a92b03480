/*
 * Answers questions about paths with one stat or lstat call per path, where any failure of the
 * call, a folder that may not be searched included, counts as "no".
 */
#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool pathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool entryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool isFolderEntry(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  // Inode numbers are unique only within one device, so both must match; two hard links to one
  // file match too.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int removeFile(const std::string& path) { return ::unlink(path.c_str()); }

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  // Avoids a doubled slash: "/" and "a" give "/a".
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace platform
