/*
 * Buffers reads and writes over file handles and translates line ends in text mode. Written bytes
 * gather in one block that flush() hands to the handle; pieces of a block or more skip the buffer.
 * The first write error sticks: later bytes are dropped, and flush() and close() keep returning
 * false. On the reading side, fill() is what brings in raw bytes, and peek(), get() and getLine()
 * turn CR LF into "\n" on top of it, also where the pair is split between two reads. An object
 * without a handle has no buffer either.
 */
#include "platform/file_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace platform {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

}  // namespace

// ---- FileWriter ------------------------------------------------------------

FileWriter::FileWriter(int fd, FileMode mode, bool owned, FileCalls& calls)
    : fd_(fd),
      owned_(owned),
      text_(mode == FileMode::kText),
      calls_(&calls),
      buffer_(new char[kBufferSize]) {}

// The result of close() is lost here; a caller that must know whether the bytes reached the file
// calls close() itself first.
FileWriter::~FileWriter() { close(); }

FileWriter::FileWriter(FileWriter&& other) noexcept {
  *this = std::move(other);
}

// Flushes and closes the file held so far before taking the other's. The other is left with no
// handle, no buffer and no pending bytes, so its destructor neither writes the bytes again nor
// closes the handle; a later write to it fails with EBADF.
FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    owned_ = other.owned_;
    text_ = other.text_;
    failed_ = other.failed_;
    error_ = other.error_;
    position_ = other.position_;
    calls_ = other.calls_;
    buffer_ = std::exchange(other.buffer_, nullptr);
    used_ = std::exchange(other.used_, 0);
  }
  return *this;
}

FileWriter FileWriter::create(const std::string& path, FileMode mode,
                              CreateOptions options, FileCalls& calls) {
  int flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (options.noFollow) flags |= O_NOFOLLOW;
  if (options.exclusive) flags |= O_EXCL;
  int fd = calls.openFile(path, flags, options.permissions);
  if (fd < 0) return FileWriter();
  return FileWriter(fd, mode, true, calls);
}

// With owned false, close() still flushes but leaves the handle open for its owner.
FileWriter FileWriter::onHandle(int fd, FileMode mode) {
  return FileWriter(fd, mode, false, systemFileCalls());
}

void FileWriter::fail(int error) {
  // Only the first error is kept, since later ones may merely follow from it.
  if (!failed_) error_ = error != 0 ? error : EIO;
  failed_ = true;
}

void FileWriter::put(char c) {
  if (buffer_ == nullptr) {  // not open: nothing can be written
    fail(EBADF);
    return;
  }
  if (c == '\n' && text_) {
    // Makes room for CR and LF together: with 65535 bytes used, 65537 would be needed, so the
    // buffer is emptied first. flush() resets used_ even when it fails, so the stores below stay
    // within the buffer.
    if (used_ + 2 > kBufferSize) flush();
    buffer_[used_++] = '\r';
    ++position_;
  } else if (used_ == kBufferSize) {
    flush();
  }
  buffer_[used_++] = c;
  ++position_;
}

// Splits text at each "\n" and lets put() write the line end: "a\nb" goes out as a, CR LF, b, four
// bytes in the file. A binary stream finds no split and passes the text on in one piece.
void FileWriter::write(std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    size_t take = left;
    const char* nl = nullptr;
    if (text_) {
      nl = static_cast<const char*>(std::memchr(p, '\n', left));
      if (nl) take = static_cast<size_t>(nl - p);
    }
    if (take > 0) writeRaw(p, take);
    p += take;
    left -= take;
    if (nl) {
      put('\n');
      ++p;
      --left;
    }
  }
}

void FileWriter::printf(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length without the NUL, so 511 characters still fit in `small` and 512
  // take the second pass.
  if (static_cast<size_t>(n) < sizeof small) {
    write(std::string_view(small, static_cast<size_t>(n)));
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  // The first pass has used up the argument list, so it must be started anew.
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  big.resize(static_cast<size_t>(n));
  write(big);
}

void FileWriter::writeRaw(const char* data, size_t size) {
  if (buffer_ == nullptr) {
    fail(EBADF);
    return;
  }
  position_ += size;
  // What is pending must go out before the new bytes to keep their order. A piece of 65536 bytes
  // or more with anything pending always exceeds the limit, so the direct write below never
  // overtakes buffered bytes.
  if (used_ + size > kBufferSize) flush();
  if (size >= kBufferSize) {
    // If the flush above failed, the loop does not run and the piece is dropped, though position_
    // has already counted it.
    while (size > 0 && !failed_) {
      ssize_t n = calls_->write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        fail(n < 0 ? errno : EIO);
        return;
      }
      data += n;
      size -= static_cast<size_t>(n);
    }
    return;
  }
  std::memcpy(buffer_ + used_, data, size);
  used_ += size;
}

bool FileWriter::flush() {
  if (fd_ < 0) return !failed_;
  size_t done = 0;
  while (done < used_ && !failed_) {
    ssize_t n = calls_->write(fd_, buffer_ + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : EIO);
      break;
    }
    // A write may take only part of the bytes; the next round goes on after them.
    done += static_cast<size_t>(n);
  }
  // Emptied after a failure too: the unwritten bytes are given up, and put() and writeRaw() can
  // rely on having room.
  used_ = 0;
  return !failed_;
}

bool FileWriter::close() {
  if (fd_ < 0) {
    delete[] buffer_;
    buffer_ = nullptr;
    return !failed_;
  }
  flush();
  if (owned_ && calls_->close(fd_) != 0) fail(errno);
  // Forgotten even when the close failed, so a second close() cannot hit a handle number that has
  // since been given to another file. It returns the same result again.
  fd_ = -1;
  delete[] buffer_;
  buffer_ = nullptr;
  return !failed_;
}

// ---- FileReader ------------------------------------------------------------

FileReader::FileReader(int fd, FileMode mode)
    : fd_(fd), text_(mode == FileMode::kText), buffer_(new char[kBufferSize]) {}

FileReader::~FileReader() { close(); }

FileReader::FileReader(FileReader&& other) noexcept {
  *this = std::move(other);
}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    text_ = other.text_;
    buffer_ = std::exchange(other.buffer_, nullptr);
    pos_ = std::exchange(other.pos_, 0);
    end_ = std::exchange(other.end_, 0);
    eof_ = other.eof_;
  }
  return *this;
}

FileReader FileReader::open(const std::string& path, FileMode mode,
                            bool noFollow) {
  int flags = O_RDONLY | O_CLOEXEC;
  if (noFollow) flags |= O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return FileReader();
  return FileReader(fd, mode);
}

void FileReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  delete[] buffer_;
  buffer_ = nullptr;
  // With no bytes left between pos_ and end_, fill() returns false after a close and does not
  // point callers at the freed buffer.
  pos_ = end_ = 0;
}

// `want` must not exceed kBufferSize; the callers here ask for 1 or 2.
bool FileReader::fill(size_t want) {
  if (end_ - pos_ >= want) return true;
  if (fd_ < 0) return false;
  if (pos_ > 0) {
    // Moving the unread bytes to the front makes room behind them. With a lone CR at index 65535
    // and want 2, the read would otherwise ask for 0 bytes, get 0 and be taken for the end of the
    // file.
    std::memmove(buffer_, buffer_ + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  while (!eof_ && end_ < want) {
    ssize_t n = ::read(fd_, buffer_ + end_, kBufferSize - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      eof_ = true;  // a read error ends the input like the end of the file
      break;
    }
    end_ += static_cast<size_t>(n);
  }
  return end_ - pos_ >= want;
}

int FileReader::peek() {
  if (!fill(1)) return -1;
  // Taken as unsigned, so that byte 0xFF gives 255 and not the -1 that means the end. It is also
  // copied before fill(2), which may move the buffer.
  unsigned char c = static_cast<unsigned char>(buffer_[pos_]);
  if (text_ && c == '\r' && fill(2) && buffer_[pos_ + 1] == '\n') return '\n';
  return c;
}

int FileReader::get() {
  int c = peek();
  if (c < 0) return c;
  // A raw CR reported as "\n" means that peek() saw a pair, so both bytes are taken. A lone CR is
  // returned as it is and counts once.
  if (text_ && buffer_[pos_] == '\r' && c == '\n') ++pos_;
  ++pos_;
  return c;
}

size_t FileReader::getLine(char* buffer, size_t size) {
  if (size < 2) {
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  // One place is kept for the closing NUL.
  const size_t cap = size - 1;
  size_t len = 0;
  while (len < cap) {
    // At the end of the file the characters gathered so far are returned, so a last line without
    // "\n" is not lost.
    if (!fill(1)) break;
    size_t take = end_ - pos_;
    if (take > cap - len) take = cap - len;
    const char* start = buffer_ + pos_;
    const char* nl = static_cast<const char*>(std::memchr(start, '\n', take));
    size_t chunk = nl ? static_cast<size_t>(nl - start) + 1 : take;
    std::memcpy(buffer + len, start, chunk);
    pos_ += chunk;
    len += chunk;
    if (nl) {
      // Shortens the stored pair by one: "ab\r\n" has len 4 here and becomes "ab\n" with len 3.
      if (text_ && len >= 2 && buffer[len - 2] == '\r') {
        buffer[len - 2] = '\n';
        --len;
      }
      break;
    }
    // A CR that ends the piece may pair with a LF still unread: together they
    // are the single character "\n".
    if (text_ && buffer[len - 1] == '\r' && fill(1) && buffer_[pos_] == '\n') {
      // The LF is taken without growing the text: with size 4, "ab\r" fills the three places and
      // becomes "ab\n". Left unread, the LF would come back as an empty line of its own.
      ++pos_;
      buffer[len - 1] = '\n';
      break;
    }
  }
  buffer[len] = '\0';
  return len;
}

}  // namespace platform
