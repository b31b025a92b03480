#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_calls.h"

// Buffered file streams over plain file handles. A text-mode stream behaves
// like a text file of the old platform: "\n" is stored as CR LF and CR LF reads
// back as "\n". A binary stream passes every byte unchanged. Both close in
// their destructor (flushing what is buffered) and can be moved, not copied.
namespace platform {

enum class FileMode { kText, kBinary };

struct CreateOptions {
  mode_t permissions = 0666;  // before the umask
  bool noFollow = false;      // refuse a symbolic link at the name
  bool exclusive = false;     // refuse an existing file
};

class FileWriter {
 public:
  FileWriter() = default;
  ~FileWriter();
  FileWriter(FileWriter&& other) noexcept;
  FileWriter& operator=(FileWriter&& other) noexcept;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Creates `path`, or empties an existing file, for writing. On failure the
  // writer is not open and errno tells why. Every open, write and close of
  // the file goes through `calls`.
  static FileWriter create(const std::string& path, FileMode mode,
                           CreateOptions options = {},
                           FileCalls& calls = systemFileCalls());
  // Writes to a handle the writer does not own (standard output); no line-end
  // translation when `mode` is binary.
  static FileWriter onHandle(int fd, FileMode mode);

  bool isOpen() const { return fd_ >= 0; }
  void put(char c);
  void write(std::string_view text);
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // True once any write to the handle has failed.
  bool failed() const { return failed_; }
  // The system's error number of the first failure (EIO when the system
  // gave none); 0 while nothing failed.
  int error() const { return error_; }
  // The bytes written so far, buffered ones included, as they stand in the
  // file (a text stream's line ends counted as two).
  uint64_t position() const { return position_; }
  // Writes what is buffered; false when that or an earlier write failed.
  bool flush();
  // Flushes and closes; false when any write or the close failed.
  bool close();

 private:
  FileWriter(int fd, FileMode mode, bool owned, FileCalls& calls);
  void writeRaw(const char* data, size_t size);
  void fail(int error);

  int fd_ = -1;
  bool owned_ = false;
  bool text_ = true;
  bool failed_ = false;
  int error_ = 0;
  uint64_t position_ = 0;
  FileCalls* calls_ = nullptr;
  char* buffer_ = nullptr;
  size_t used_ = 0;
};

class FileReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(FileReader&& other) noexcept;
  FileReader& operator=(FileReader&& other) noexcept;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Opens `path` for reading. On failure the reader is not open and errno
  // tells why; with `noFollow` a symbolic link at the name is refused.
  static FileReader open(const std::string& path, FileMode mode,
                         bool noFollow = false);

  bool isOpen() const { return fd_ >= 0; }
  // The next character (after line-end translation), or -1 at the end.
  int get();
  // The next character without taking it, or -1 at the end.
  int peek();
  // Reads like the standard line input: at most size - 1 characters, up to and
  // including a "\n". The text is terminated with a NUL. Returns the number of
  // characters stored, 0 at the end of the file (or when size < 2).
  size_t getLine(char* buffer, size_t size);
  void close();

 private:
  FileReader(int fd, FileMode mode);
  // Makes at least `want` raw bytes available if the file has them.
  bool fill(size_t want);

  int fd_ = -1;
  bool text_ = true;
  char* buffer_ = nullptr;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
};

}  // namespace platform
