#pragma once

#include <string>
#include <string_view>

namespace platform {

class StopSignals;

// Removes a file, or a folder with everything in it, without following
// symbolic links; what is missing already is no error. Gives false when
// something could not be removed.
bool removeTree(const std::string& path) noexcept;

// A folder of this process's own under the temporary folder ($TMPDIR when
// it names a folder, else /tmp), open to its owner only, and removed with
// everything in it when the object goes. A front door keeps its work files
// there, so that nothing is left in the user's folders.
//
// Its name, "<prefix>-<pid>-XXXXXX", carries the owner's process id: a
// process that was killed outright leaves its folder behind, and the next
// PrivateDir of the same prefix removes every such folder of this user
// whose owner is gone.
class PrivateDir {
 public:
  // Makes "<tmp>/<prefix>-<pid>-XXXXXX". Ends the command (FatalError,
  // status 1) with a message naming the folder when it cannot be made.
  explicit PrivateDir(std::string_view prefix);
  // The same, made and registered with `stops` in one uninterrupted step,
  // so that a stop removes it whenever it comes.
  PrivateDir(std::string_view prefix, StopSignals& stops);
  ~PrivateDir();
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;

 private:
  void make(std::string_view prefix);

  std::string path_;
  StopSignals* stops_ = nullptr;
};

// The temporary folder that PrivateDir uses.
std::string temporaryFolder();

// Removes the folders in `tmp` that a PrivateDir of `prefix` made for a
// process that no longer runs: only folders (never a link), of this user,
// named exactly as PrivateDir names them (or as the stop handling renames
// them on the way out).
void removeFoldersOfGoneOwners(const std::string& tmp, std::string_view prefix);

}  // namespace platform
