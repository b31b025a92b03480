#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/huge_pages.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// A file open for reading, closed when it goes; errno survives the close.
class InputFile {
 public:
  InputFile(const std::string& path, FileKinds accept)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (!fd_) return;
    if (::fstat(fd_.get(), &info_) != 0) {
      fd_.reset();
      return;
    }
    if (accept == FileKinds::kOrdinaryOnly && !S_ISREG(info_.st_mode)) {
      fd_.reset();
      errno = EISDIR;
    }
  }

  bool isOpen() const { return fd_.valid(); }
  // The size an ordinary file has now; 0 for anything else.
  size_t sizeHint() const {
    return S_ISREG(info_.st_mode) ? static_cast<size_t>(info_.st_size) : 0;
  }

  // Reads until `size` bytes are in or the file ends; gives the count, or
  // -1 with errno set when a read fails.
  ssize_t readFully(char* buffer, size_t size) {
    size_t total = 0;
    while (total < size) {
      const ssize_t got = ::read(fd_.get(), buffer + total, size - total);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return -1;
      if (got == 0) break;
      total += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(total);
  }

 private:
  UniqueFd fd_;
  struct stat info_ {};
};

constexpr size_t kTailPiece = 64 * 1024;

}  // namespace

bool readWholeFile(const std::string& path, std::string& bytes,
                   FileKinds accept) {
  InputFile file(path, accept);
  if (!file.isOpen()) return false;
  // The size the file has now, read in one go into memory of that size; a
  // file that grew meanwhile, or one without a size (a pipe), comes after
  // in pieces.
  const size_t expected = file.sizeHint();
  bytes.clear();
  bytes.reserve(expected);
  preferHugePages(bytes.data(), bytes.capacity());
  bytes.resize(expected);
  const ssize_t got = file.readFully(bytes.data(), expected);
  if (got < 0) return false;
  bytes.resize(static_cast<size_t>(got));
  if (static_cast<size_t>(got) < expected) return true;
  std::vector<char> piece(kTailPiece);
  for (;;) {
    const ssize_t more = file.readFully(piece.data(), piece.size());
    if (more < 0) return false;
    bytes.append(piece.data(), static_cast<size_t>(more));
    if (static_cast<size_t>(more) < piece.size()) return true;
  }
}

bool readFileInPieces(const std::string& path, size_t pieceSize,
                      const std::function<void(std::string_view)>& take,
                      FileKinds accept) {
  InputFile file(path, accept);
  if (!file.isOpen()) return false;
  std::vector<char> piece(pieceSize);
  for (;;) {
    const ssize_t got = file.readFully(piece.data(), piece.size());
    if (got < 0) return false;
    if (got > 0) take(std::string_view(piece.data(), static_cast<size_t>(got)));
    if (static_cast<size_t>(got) < piece.size()) return true;
  }
}

}  // namespace platform
