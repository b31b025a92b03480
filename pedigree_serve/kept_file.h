#pragma once

#include <cstddef>
#include <memory>
#include <string>

// A result of the site's kept on the disk instead of in memory: a cascade's
// report and index of names, a PDF. Read a piece at a time, each read on a
// descriptor of its own that is closed before it returns, so that the
// thousands of results a cache holds hold no descriptor between requests. A
// file given to it to keep is removed when the last holder lets go: a
// result dropped by the cache and still read by a slow client stays
// readable until that client is done, and then costs nothing.
namespace pedigree_serve {

class KeptFile {
 public:
  // Reads `path`, as it is being written or, when `owned`, complete: an
  // owned file does not change any more, and is removed with the KeptFile.
  // Ends the request (FatalError) when it cannot be read.
  explicit KeptFile(std::string path, bool owned = false);
  ~KeptFile();
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;

  // Moves the file at `from` to `to` (in the same file system) and keeps it
  // there, owned.
  static std::unique_ptr<KeptFile> moved(const std::string& from,
                                         const std::string& to);

  // Up to `size` bytes from `offset`: fewer at the end of the file.
  std::string read(std::size_t offset, std::size_t size) const;
  // The bytes written so far: for an owned file, its size when it was
  // given; for another, its size now (FatalError when it cannot be read).
  std::size_t size() const;
  const std::string& path() const { return path_; }

 private:
  std::size_t currentSize() const;
  [[noreturn]] void cannotRead(int error) const;

  const std::string path_;
  const bool owned_;
  std::size_t ownedSize_ = 0;
};

}  // namespace pedigree_serve
