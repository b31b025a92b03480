/*
 * Carries a replacement through open(), the write() calls and commit(), in that order. A step that
 * fails goes through fail(), which records the first such step and its errno, closes the handle
 * and removes the work file. workPath_ is empty whenever there is no work file to remove, and the
 * destructor relies on that for its cleanup.
 */
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/stop_signals.h"

namespace platform {
namespace {

// The folder that holds `path`: "." for a bare name.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A path where stat fails, such as a file not made yet, counts as ordinary, so open() makes a work
// file for it.
bool isOtherThanOrdinaryFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace

FileReplacement::FileReplacement(std::string path, FileCalls& calls)
    : path_(std::move(path)), calls_(calls) {}

FileReplacement::~FileReplacement() { closeAndRemove(); }

void FileReplacement::whole(const std::function<void()>& step) {
  if (stops_) {
    stops_->uninterrupted(step);
  } else {
    step();
  }
}

bool FileReplacement::open() {
  if (isOtherThanOrdinaryFile(path_)) {
    direct_ = true;
    fd_.reset(calls_.openExisting(path_));
  } else {
    whole([this] {
      std::string name = path_ + ".XXXXXX";
      fd_.reset(calls_.createWorkFile(name));
      if (!fd_) return;
      workPath_ = name;
      if (stops_) stops_->removeOnStop(workPath_);
    });
  }
  return fd_.valid() || fail(Step::kCreate);
}

bool FileReplacement::write(std::string_view bytes) {
  while (!failedStep_ && fd_ && !bytes.empty()) {
    const ssize_t put = calls_.write(fd_.get(), bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return fail(Step::kWrite);
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return !failedStep_ && fd_;
}

bool FileReplacement::commit() {
  if (failedStep_ || !fd_) return false;
  if (!direct_ && calls_.fsync(fd_.get()) != 0) return fail(Step::kSync);
  // release() empties fd_ before the result is known, so a failed close is not followed by a
  // second one in closeAndRemove().
  if (calls_.close(fd_.release()) != 0) return fail(Step::kClose);
  if (direct_) return true;
  bool renamed = false;
  whole([&] {
    renamed = calls_.rename(workPath_, path_) == 0;
    if (!renamed) return;
    if (stops_) stops_->forget(workPath_);
    // Clearing the path keeps a later fail(Step::kSyncFolder) from unlinking a name that is gone.
    workPath_.clear();
  });
  if (!renamed) return fail(Step::kRename);
  if (calls_.syncFolder(folderOf(path_)) != 0) fail(Step::kSyncFolder);
  return true;
}

bool FileReplacement::fail(Step step) {
  if (!failedStep_) {
    failedStep_ = step;
    error_ = errno;
  }
  closeAndRemove();
  // close and unlink may have changed errno, so the first failure's value is put back.
  errno = error_;
  return false;
}

void FileReplacement::closeAndRemove() {
  if (fd_) calls_.close(fd_.release());
  if (workPath_.empty()) return;
  calls_.unlink(workPath_);
  if (stops_) stops_->forget(workPath_);
  workPath_.clear();
}

}  // namespace platform
