/*
 * Sends text for standard output through a 64 KiB buffer and text for standard error straight to
 * its handle, or keeps both in memory when capturing. outf() and errf() format first and then hand
 * over to out() and err(), so the buffering and ordering rules live in those two. The destructor
 * flushes what is left.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace platform {
namespace {

constexpr size_t kOutBufferSize = 64 * 1024;

// The first pass tries a stack buffer and learns the full length n; it works on a copy because
// vsnprintf uses up its va_list and the second pass needs args intact. A length of 511 still fits,
// 512 does not, as the terminator needs a byte.
std::string vformat(const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, n);
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), format, args);
  big.resize(static_cast<size_t>(n));
  return big;
}

}  // namespace

Console::Console(int outFd, int errFd)
    : outFd_(outFd), errFd_(errFd), outIsTerminal_(isatty(outFd) == 1) {
  outBuffer_.reserve(kOutBufferSize);
}

Console::Console(CaptureTag) : outFd_(-1), errFd_(-1), capture_(true) {}

Console Console::capturing() { return Console(CaptureTag{}); }

Console::~Console() { flush(); }

void Console::out(std::string_view text) {
  if (capture_) {
    capturedOut_.append(text);
    capturedAll_.append(text);
    return;
  }
  // Flushing first keeps the order: with 65,000 bytes waiting, 1,000 more would pass 65,536, so
  // the old bytes go out before the new are stored or written directly.
  if (outBuffer_.size() + text.size() > kOutBufferSize) flush();
  if (text.size() >= kOutBufferSize) {
    writeAll(outFd_, text.data(), text.size());
  } else {
    outBuffer_.append(text);
  }
}

void Console::outf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  out(text);
}

void Console::err(std::string_view text) {
  if (capture_) {
    capturedErr_.append(text);
    capturedAll_.append(text);
    return;
  }
  flush();
  writeAll(errFd_, text.data(), text.size());
}

void Console::errf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  err(text);
}

void Console::flush() {
  if (capture_ || outBuffer_.empty()) return;
  writeAll(outFd_, outBuffer_.data(), outBuffer_.size());
  outBuffer_.clear();
}

void Console::flushIfTerminal() {
  if (outIsTerminal_) flush();
}

void Console::writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the console cannot report its own failure
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace platform
