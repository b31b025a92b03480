#include "platform/folder_switch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/private_dir.h"
#include "platform/stop_signals.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

namespace stdfs = std::filesystem;

std::string withError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Holds an exclusive lock on a folder while it lives (none when the folder
// cannot be opened: the switch then goes on unguarded).
class FolderLock {
 public:
  explicit FolderLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_) {
      while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }

 private:
  UniqueFd fd_;  // closing it ends the lock
};

// The build folder of a switch under way, removed (and forgotten by the stop
// handling) when the switch ends before it took the folder: after a
// failure, and when writing a file throws.
class Unfinished {
 public:
  Unfinished(std::string build, StopSignals* stops)
      : build_(std::move(build)), stops_(stops) {}
  ~Unfinished() {
    if (build_.empty()) return;
    removeTree(build_);
    if (stops_) stops_->forget(build_);
  }
  Unfinished(const Unfinished&) = delete;
  Unfinished& operator=(const Unfinished&) = delete;

  // The switch has the folder now.
  void taken() {
    if (stops_) stops_->forget(build_);
    build_.clear();
  }

 private:
  std::string build_;
  StopSignals* stops_;
};

// Runs `step` uninterrupted by a stop when there is stop handling.
void whole(StopSignals* stops, const std::function<void()>& step) {
  if (stops) {
    stops->uninterrupted(step);
  } else {
    step();
  }
}

// The entries of a folder, without "." and "..".
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : stdfs::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace

// The folder and its leftovers' names, all in one parent folder.
struct FolderSwitch::Places {
  std::string parent;  // absolute, links resolved
  std::string folder;  // parent/NAME: the folder itself
  std::string build;   // parent/.NAME.TAG-build: new files being written
  std::string ready;   // parent/.NAME.TAG-ready: complete, not yet in place
  std::string old;     // parent/.NAME.TAG-old: the old folder, set aside
};

FolderSwitch::FolderSwitch(std::string dir, std::vector<std::string> names,
                           std::string tag, FileCalls& calls)
    : dir_(std::move(dir)),
      names_(std::move(names)),
      tag_(std::move(tag)),
      fs_(calls) {}

bool FolderSwitch::isOfSet(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

// The folder's places: a link to a folder is followed, so that the folder
// it names is the one switched; the parents are made when missing.
FolderSwitch::Places FolderSwitch::places(std::string& failure) const {
  stdfs::path dir = stdfs::path(dir_).lexically_normal();
  if (dir.filename().empty()) dir = dir.parent_path();  // a trailing "/"
  std::error_code ec;
  if (entryExists(dir.string())) {
    dir = stdfs::canonical(dir, ec);
  } else {
    const stdfs::path parent =
        dir.has_parent_path() ? dir.parent_path() : stdfs::path(".");
    stdfs::create_directories(parent, ec);
    dir = stdfs::canonical(parent, ec) / dir.filename();
  }
  if (ec || dir.filename().empty() || dir.filename() == "." ||
      dir.filename() == ".." || dir == dir.root_path()) {
    failure = "cannot make " + dir_ + (ec ? ": " + ec.message() : "");
    return {};
  }
  const std::string parent = dir.parent_path().string();
  const std::string hidden =
      parent + "/." + dir.filename().string() + "." + tag_;
  return {parent, dir.string(), hidden + "-build", hidden + "-ready",
          hidden + "-old"};
}

std::vector<std::string> FolderSwitch::recover() {
  std::string failure;
  const Places at = places(failure);
  if (!failure.empty()) return {};
  FolderLock lock(at.parent);
  return recoverLocked(at);
}

bool FolderSwitch::carryOver(const std::string& from, const std::string& to,
                             std::vector<std::string>& problems) {
  bool all = true;
  for (const std::string& name : entriesOf(from)) {
    if (isOfSet(name) || entryExists(to + "/" + name)) continue;
    const std::string source = from + "/" + name;
    if (fs_.rename(source, to + "/" + name) != 0) {
      problems.push_back(withError(name + " stays in " + from));
      all = false;
    }
  }
  return all;
}

// The states a switch can be killed in, and what each needs: a build folder
// is unfinished (removed: the folder is as it was). With no folder at the
// name, the switch was between its two renames: a ready folder is complete
// and goes into place, else the old one goes back. With the folder in place,
// a ready or old folder is what is left of a switch that either had not
// begun or had ended; either way the folder is whole, and what the user kept
// beside the set in the leftover (a folder that could not be linked) is
// moved into it before the leftover goes.
std::vector<std::string> FolderSwitch::recoverLocked(const Places& at) {
  std::vector<std::string> lines;
  if (entryExists(at.build)) {
    removeTree(at.build);
    lines.push_back(dir_ + ": the unfinished files of an interrupted switch "
                           "were removed; the folder is as it was");
  }
  if (!entryExists(at.folder)) {
    if (entryExists(at.ready) && fs_.rename(at.ready, at.folder)) {
      lines.push_back(withError(dir_ + ": cannot complete an interrupted "
                                       "switch"));
      return lines;
    }
    if (isFolderEntry(at.folder)) {
      lines.push_back(dir_ + ": an interrupted switch was completed; the new "
                             "files are in place");
    } else if (entryExists(at.old) &&
               fs_.rename(at.old, at.folder) == 0) {
      lines.push_back(dir_ + ": an interrupted switch was undone; the old "
                             "files are back");
    }
  }
  for (const std::string* leftover : {&at.ready, &at.old}) {
    if (!entryExists(*leftover)) continue;
    if (carryOver(*leftover, at.folder, lines)) removeTree(*leftover);
    fs_.syncFolder(at.folder);
    if (lines.empty()) {
      lines.push_back(dir_ + ": what an interrupted switch left beside it "
                             "was removed");
    }
  }
  if (!lines.empty()) fs_.syncFolder(at.parent);
  return lines;
}

SwitchOutcome FolderSwitch::put(const std::vector<NewFile>& files) {
  SwitchOutcome outcome;
  const Places at = places(outcome.failure);
  if (!outcome.failure.empty()) return outcome;
  FolderLock lock(at.parent);
  return putLocked(at, files);
}

// Writes every file's bytes first, then syncs them all: the disk takes the
// files side by side, and the syncs mostly find their data written already.
// Gives the message of the first file that failed; empty when all are safe.
std::string FolderSwitch::writeFiles(const Places& at,
                                     const std::vector<NewFile>& files) {
  std::string failure;
  // Owned, so that a `bytes` that throws leaves none of them open.
  std::vector<UniqueFd> open;
  for (const NewFile& file : files) {
    const std::string path = at.build + "/" + file.name;
    UniqueFd fd(fs_.createFile(path));
    const std::string bytes = fd ? file.bytes() : std::string();
    if (!fd || !writeAll(fs_, fd.get(), bytes.data(), bytes.size())) {
      failure =
          withError("cannot write " + (stdfs::path(dir_) / file.name).string());
      if (fd) fs_.close(fd.release());
      break;
    }
#ifdef __linux__
    // Only a hint: the fsync below is what makes the data safe.
    ::sync_file_range(fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    open.push_back(std::move(fd));
  }
  for (std::size_t i = 0; i < open.size(); ++i) {
    const bool synced = fs_.fsync(open[i].get()) == 0;
    if (!synced && failure.empty()) {
      failure = withError("cannot write " +
                          (stdfs::path(dir_) / files[i].name).string());
    }
    if (fs_.close(open[i].release()) != 0 && failure.empty()) {
      failure = withError("cannot write " +
                          (stdfs::path(dir_) / files[i].name).string());
    }
  }
  return failure;
}

SwitchOutcome FolderSwitch::putLocked(const Places& at,
                                      const std::vector<NewFile>& files) {
  SwitchOutcome outcome;
  outcome.warnings = recoverLocked(at);
  const bool existed = entryExists(at.folder);
  if (existed && !isFolderEntry(at.folder)) {
    outcome.failure = dir_ + " exists and is not a directory";
    return outcome;
  }
  bool made = false;
  whole(stops_, [&] {
    made = fs_.makeFolder(at.build) == 0;
    if (made && stops_) stops_->removeOnStop(at.build);
  });
  if (!made) {
    outcome.failure = withError("cannot write into " + dir_);
    return outcome;
  }
  Unfinished build(at.build, stops_);
  std::string failure = writeFiles(at, files);
  if (!failure.empty()) {
    outcome.failure = std::move(failure);
    return outcome;
  }

  // The folder's other entries come along as hard links; what cannot be
  // linked (a folder) is moved over once the switch is done.
  std::vector<std::string> carried;
  if (existed) {
    for (const std::string& name : entriesOf(at.folder)) {
      if (isOfSet(name)) continue;
      const std::string from = at.folder + "/" + name;
      if (isFolderEntry(from) ||
          fs_.link(from, at.build + "/" + name) != 0) {
        carried.push_back(name);
      }
    }
    struct stat info;
    if (::stat(at.folder.c_str(), &info) == 0) {
      ::chmod(at.build.c_str(), info.st_mode & 07777);
    }
  }
  if (fs_.syncFolder(at.build) != 0) {
    outcome.failure = withError("cannot write into " + dir_);
    return outcome;
  }
  // From here on a stop waits: the folder is switched whole, with what the
  // user kept beside the set carried over.
  whole(stops_, [&] {
    build.taken();
    outcome = switchLocked(at, existed, carried, std::move(outcome));
  });
  return outcome;
}

SwitchOutcome FolderSwitch::switchLocked(
    const Places& at, bool existed, const std::vector<std::string>& carried,
    SwitchOutcome outcome) {
  auto fail = [&](std::string failure) {
    removeTree(at.build);
    removeTree(at.ready);
    outcome.failure = std::move(failure);
    return outcome;
  };
  if (!existed) {
    if (fs_.rename(at.build, at.folder) != 0) {
      return fail(withError("cannot rename into " + dir_));
    }
    outcome.written = true;
    if (fs_.syncFolder(at.parent) != 0) {
      outcome.warnings.push_back(withError("cannot sync " + at.parent));
    }
    return outcome;
  }

  if (fs_.rename(at.build, at.ready) != 0 ||
      fs_.syncFolder(at.parent) != 0) {
    return fail(withError("cannot rename into " + dir_));
  }
  std::string oldFolder = at.ready;
  if (fs_.exchange(at.ready, at.folder) != 0) {
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
      return fail(withError("cannot rename into " + dir_));
    }
    // No swap in one step here: the old folder aside, then the new one in.
    if (fs_.rename(at.folder, at.old) != 0) {
      return fail(withError("cannot rename into " + dir_));
    }
    if (fs_.rename(at.ready, at.folder) != 0) {
      const std::string why = withError("cannot rename into " + dir_);
      if (fs_.rename(at.old, at.folder) != 0) {
        // Neither folder could be put back: the next switch completes it.
        outcome.failure = why;
        return outcome;
      }
      return fail(why);
    }
    oldFolder = at.old;
  }
  outcome.written = true;
  if (fs_.syncFolder(at.parent) != 0) {
    outcome.warnings.push_back(withError("cannot sync " + at.parent));
  }
  std::vector<std::string> problems;
  bool all = true;
  for (const std::string& name : carried) {
    const std::string from = oldFolder + "/" + name;
    if (fs_.rename(from, at.folder + "/" + name) != 0) {
      problems.push_back(withError(name + " stays in " + oldFolder));
      all = false;
    }
  }
  if (!carried.empty()) fs_.syncFolder(at.folder);
  if (all && !removeTree(oldFolder)) {
    problems.push_back(withError("cannot remove " + oldFolder));
  }
  outcome.warnings.insert(outcome.warnings.end(), problems.begin(),
                          problems.end());
  return outcome;
}

}  // namespace platform
