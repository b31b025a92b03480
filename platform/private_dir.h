#pragma once

#include <string>
#include <string_view>

namespace platform {

// Removes a file, or a folder with everything in it, without following
// symbolic links; what is missing already is no error. Gives false when
// something could not be removed.
bool removeTree(const std::string& path) noexcept;

// A folder of this process's own under the temporary folder ($TMPDIR when
// it names a folder, else /tmp), open to its owner only, and removed with
// everything in it when the object goes. A front door keeps its work files
// there, so that nothing is left in the user's folders.
class PrivateDir {
 public:
  // Makes "<tmp>/<prefix>-XXXXXX". Ends the command (FatalError, status 1)
  // with a message naming the folder when it cannot be made.
  explicit PrivateDir(std::string_view prefix);
  ~PrivateDir();
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

// The temporary folder that PrivateDir uses.
std::string temporaryFolder();

}  // namespace platform
