#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// The folder that holds `path`: "." for a bare name.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool isOtherThanOrdinaryFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace

FileReplacement::FileReplacement(std::string path, FileCalls& calls)
    : path_(std::move(path)), calls_(calls) {}

FileReplacement::~FileReplacement() { closeAndRemove(); }

bool FileReplacement::open() {
  if (isOtherThanOrdinaryFile(path_)) {
    direct_ = true;
    fd_ = calls_.openExisting(path_);
  } else {
    std::string name = path_ + ".XXXXXX";
    fd_ = calls_.createWorkFile(name);
    if (fd_ >= 0) workPath_ = name;
  }
  return fd_ >= 0 || fail(Step::kCreate);
}

bool FileReplacement::write(std::string_view bytes) {
  while (!failedStep_ && fd_ >= 0 && !bytes.empty()) {
    const ssize_t put = calls_.write(fd_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return fail(Step::kWrite);
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return !failedStep_ && fd_ >= 0;
}

bool FileReplacement::commit() {
  if (failedStep_ || fd_ < 0) return false;
  if (!direct_ && calls_.fsync(fd_) != 0) return fail(Step::kSync);
  const int fd = fd_;
  fd_ = -1;
  if (calls_.close(fd) != 0) return fail(Step::kClose);
  if (direct_) return true;
  if (calls_.rename(workPath_, path_) != 0) return fail(Step::kRename);
  workPath_.clear();
  if (calls_.syncFolder(folderOf(path_)) != 0) fail(Step::kSyncFolder);
  return true;
}

bool FileReplacement::fail(Step step) {
  if (!failedStep_) {
    failedStep_ = step;
    error_ = errno;
  }
  closeAndRemove();
  errno = error_;
  return false;
}

void FileReplacement::closeAndRemove() {
  if (fd_ >= 0) calls_.close(fd_);
  fd_ = -1;
  if (!workPath_.empty()) calls_.unlink(workPath_);
  workPath_.clear();
}

}  // namespace platform
