#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A file replaced whole or not at all. The new bytes go into a work file
// beside the target (in the same folder, so that the rename stays on one
// file system); commit() waits until they are on the disk (fsync), renames
// the work file over the target and syncs the folder, so that the rename
// is on the disk too. Until the rename the target is as it was, and a
// replacement that fails or is dropped before commit() removes its work
// file: a reader never sees a file that is only partly written.
//
// Anything at the path that is not an ordinary file (a device, a pipe)
// cannot be renamed over: it is written directly, and commit() closes it.
namespace platform {

// The system calls a replacement makes, as a seam: SystemFileCalls makes
// them; a test derives from it to make a chosen call fail.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  // Creates a new file from `pathTemplate`, whose last six characters are
  // "XXXXXX" and are replaced by the name made (as mkstemp does), with the
  // permissions 0666 less the umask. The open handle, or -1 with errno set.
  virtual int createWorkFile(std::string& pathTemplate) = 0;
  // Opens what is at `path` for writing, without creating or truncating.
  virtual int openExisting(const std::string& path) = 0;
  virtual ssize_t write(int fd, const void* data, size_t size) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Makes the entries of folder `dir` durable: open, fsync, close.
  virtual int syncFolder(const std::string& dir) = 0;
  virtual int unlink(const std::string& path) = 0;
};

class SystemFileCalls : public FileCalls {
 public:
  int createWorkFile(std::string& pathTemplate) override;
  int openExisting(const std::string& path) override;
  ssize_t write(int fd, const void* data, size_t size) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int syncFolder(const std::string& dir) override;
  int unlink(const std::string& path) override;
};

// The calls of the system, shared.
FileCalls& systemFileCalls();

class FileReplacement {
 public:
  // The step that failed, for the caller's message.
  enum class Step {
    kCreate,      // the work file (or the direct target) cannot be opened
    kWrite,       // a write failed
    kSync,        // the bytes did not reach the disk
    kClose,       // closing failed
    kRename,      // the work file cannot replace the target
    kSyncFolder,  // the rename did not reach the disk (the target holds the
                  // new bytes, but a crash could bring the old ones back)
  };

  explicit FileReplacement(std::string path,
                           FileCalls& calls = systemFileCalls());
  // Removes the work file unless commit() succeeded.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the work file (or opens a target that is no ordinary file).
  // False when that fails.
  bool open();
  // Appends bytes; false once any step has failed (later writes do nothing).
  bool write(std::string_view bytes);
  // Syncs, closes and renames into place; false when this or an earlier
  // step failed. After a failure the work file is gone.
  bool commit();

  // The step that failed first and its errno; nothing while all went well.
  std::optional<Step> failedStep() const { return failedStep_; }
  int error() const { return error_; }
  // True when the path is written directly (it is no ordinary file).
  bool direct() const { return direct_; }
  // The work file's path while it exists; empty otherwise.
  const std::string& workPath() const { return workPath_; }

 private:
  bool fail(Step step);
  void closeAndRemove();

  std::string path_;
  FileCalls& calls_;
  std::string workPath_;
  int fd_ = -1;
  bool direct_ = false;
  std::optional<Step> failedStep_;
  int error_ = 0;
};

}  // namespace platform
