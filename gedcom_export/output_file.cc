#include "gedcom_export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace gedcom_export {

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!workPath_.empty()) ::unlink(workPath_.c_str());
}

bool OutputFile::open() {
  struct stat info;
  if (::stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) fail("cannot open " + path_);
    return fd_ >= 0;
  }
  std::string pattern = path_ + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) {
    fail("cannot create " + path_);
    return false;
  }
  workPath_ = name.data();
  // A new file gets the usual permissions, not mkstemp's owner-only ones.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  return true;
}

void OutputFile::write(std::string_view text) {
  while (fd_ >= 0 && error_.empty() && !text.empty()) {
    const ssize_t put = ::write(fd_, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      fail("cannot write " + path_);
      return;
    }
    text.remove_prefix(static_cast<size_t>(put));
  }
}

bool OutputFile::commit() {
  if (fd_ >= 0 && ::close(fd_) != 0 && error_.empty()) {
    fail("cannot write " + path_);
  }
  fd_ = -1;
  if (!error_.empty() || workPath_.empty()) return error_.empty();
  if (::rename(workPath_.c_str(), path_.c_str()) != 0) {
    fail("cannot replace " + path_);
    return false;
  }
  workPath_.clear();
  return true;
}

void OutputFile::fail(const std::string& what) {
  if (!error_.empty()) return;
  error_ = what + ": " + std::strerror(errno);
}

}  // namespace gedcom_export
