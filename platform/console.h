#pragma once

#include <string>
#include <string_view>

namespace platform {

// The console of the run: standard output, buffered, and standard error,
// unbuffered (every err() call is one write to the handle). Standard output is
// flushed before anything goes to standard error, so both stay in the order the
// run wrote them when they share a file. Nothing is translated: a line ends in
// "\n" alone here.
//
// A capturing console keeps both streams in memory instead, for tests.
class Console {
 public:
  explicit Console(int outFd = 1, int errFd = 2);
  static Console capturing();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  Console(Console&&) = default;

  void out(std::string_view text);
  void outf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void err(std::string_view text);
  void errf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Writes buffered standard output to its handle.
  void flush();
  // Flushes when standard output is a terminal, so that a progress line ending
  // in "\r" reaches the person watching; into a file or pipe it stays buffered.
  void flushIfTerminal();

  // Capturing consoles only: what was written to each stream, and both
  // interleaved in the order written.
  const std::string& capturedOut() const { return capturedOut_; }
  const std::string& capturedErr() const { return capturedErr_; }
  const std::string& capturedAll() const { return capturedAll_; }

 private:
  struct CaptureTag {};
  explicit Console(CaptureTag);
  void writeAll(int fd, const char* data, size_t size);

  int outFd_;
  int errFd_;
  bool capture_ = false;
  bool outIsTerminal_ = false;
  std::string outBuffer_;
  std::string capturedOut_;
  std::string capturedErr_;
  std::string capturedAll_;
};

}  // namespace platform
