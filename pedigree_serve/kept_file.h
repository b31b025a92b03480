#pragma once

#include <cstddef>
#include <string>

// A result of the site's kept on the disk instead of in memory: a cascade's
// report and index of names, a PDF. Read a piece at a time by positioned
// reads; a file given to it to keep is removed when the last holder lets
// go, so that a result dropped by the cache (or still read by a slow
// client) costs no memory and leaves nothing behind.
namespace pedigree_serve {

class KeptFile {
 public:
  // Opens `path` for reading, as it is being written or once written; when
  // `owned`, the file is removed with it. Ends the request (FatalError) when
  // it cannot.
  explicit KeptFile(const std::string& path, bool owned = false);
  ~KeptFile();
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;

  // Moves the file to `path` (in the same file system), which is its own
  // from now on: removed with it.
  void keepAs(const std::string& path);

  // Up to `size` bytes from `offset`: fewer at the end of the file.
  std::string read(std::size_t offset, std::size_t size) const;
  // The bytes written so far.
  std::size_t size() const;
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
  bool owned_ = false;
};

}  // namespace pedigree_serve
