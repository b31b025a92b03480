#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_calls.h"
#include "platform/unique_fd.h"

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

class StopSignals;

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

  // From now on the work file is registered with `stops` while it exists
  // (made and registered, renamed and forgotten, in uninterrupted steps),
  // so that a stop never leaves it behind. Call it before open().
  void registerWith(StopSignals& stops) { stops_ = &stops; }

  // Creates the work file (or opens a target that is no ordinary file).
  // False when that fails.
  bool open();
  // Appends bytes; false once any step has failed (later writes do nothing).
  bool write(std::string_view bytes);
  // Syncs, closes and renames into place; true once the new bytes are at
  // the path. False when this or an earlier step failed before that; the
  // work file is then gone and the target as it was. A failed sync of the
  // folder after the rename still gives true (the file is replaced, though a
  // crash could bring the old one back): failedStep() tells it, for a
  // warning.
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
  // Runs `step` uninterrupted by a stop when registered with one.
  void whole(const std::function<void()>& step);

  std::string path_;
  FileCalls& calls_;
  StopSignals* stops_ = nullptr;
  std::string workPath_;
  UniqueFd fd_;
  bool direct_ = false;
  std::optional<Step> failedStep_;
  int error_ = 0;
};

}  // namespace platform
