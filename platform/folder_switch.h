#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/file_calls.h"

// A set of files put into a folder all at once: after any failure, and after
// the process is killed at any moment, the folder holds either all the files
// it had or all the new ones, never a mixture. Files in the folder that are
// not of the set are kept as they are.
//
// The new files are written into a build folder beside the folder, with hard
// links to the folder's other entries, synced, renamed to a ready name, and
// the two folders are then swapped in one step (RENAME_EXCHANGE). Where the
// file system cannot swap, the folder is renamed aside and the ready one
// renamed into its place; a crash between those two renames leaves no folder
// at the name, and recover() completes the switch from the ready folder. The
// leftovers have fixed names beside the folder, ".NAME.TAG-build",
// "-ready" and "-old", so that the next switch finds them; a lock on the
// parent folder keeps two switches of one folder apart.
namespace platform {

class StopSignals;

struct NewFile {
  std::string name;
  std::function<std::string()> bytes;  // called once, when the file is written
};

// What a switch did, for the command to report: `written` is true only when
// the new files are in place. `failure` names what failed when not written;
// `warnings` are things that went wrong without undoing the switch (an old
// folder not removed), or what recover() found of an interrupted switch.
struct SwitchOutcome {
  bool written = false;
  std::string failure;
  std::vector<std::string> warnings;
};

class FolderSwitch {
 public:
  // `names` are the names of the set, the files that a switch replaces;
  // `tag` names the leftovers (".NAME.TAG-build"); `calls` makes every
  // call that writes or moves.
  FolderSwitch(std::string dir, std::vector<std::string> names, std::string tag,
               FileCalls& calls = systemFileCalls());

  // Completes or undoes an interrupted switch of the folder and removes its
  // leftovers; the lines say what was found (none when nothing was). A
  // command calls it before it looks at the folder; put() calls it too.
  std::vector<std::string> recover();

  // From now on the build folder is registered with `stops` while the new
  // files are written into it, and the switch itself is one uninterrupted
  // step: a stop leaves the folder as it was, with nothing beside it, or
  // comes after the switch.
  void registerWith(StopSignals& stops) { stops_ = &stops; }

  // Makes the folder hold `files`, which are of the set, in place of the
  // set's files it holds (the folder is made, with its parents, when
  // missing). A `bytes` that throws leaves the folder as it was, with
  // nothing beside it, and the exception goes on.
  SwitchOutcome put(const std::vector<NewFile>& files);

 private:
  struct Places;
  Places places(std::string& failure) const;
  SwitchOutcome putLocked(const Places& at, const std::vector<NewFile>& files);
  // The new files are in the build folder: puts them in place.
  SwitchOutcome switchLocked(const Places& at, bool existed,
                             const std::vector<std::string>& carried,
                             SwitchOutcome outcome);
  std::vector<std::string> recoverLocked(const Places& at);
  std::string writeFiles(const Places& at, const std::vector<NewFile>& files);
  bool isOfSet(const std::string& name) const;
  // Moves the entries of `from` that `to` lacks, not of the set, into `to`;
  // false (with a line in `problems`) when one stays behind.
  bool carryOver(const std::string& from, const std::string& to,
                 std::vector<std::string>& problems);

  std::string dir_;
  std::vector<std::string> names_;
  std::string tag_;
  FileCalls& fs_;
  StopSignals* stops_ = nullptr;
};

}  // namespace platform
