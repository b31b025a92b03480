/*
 * Writes a file that ends in a running check of all bytes before it, and reads such a file back.
 * Both sides feed each piece to a Check, which the writer's finish() appends and the reader's
 * finish() compares. What was read is therefore confirmed only once finish() returns true.
 */
#include "gedcom_index/kept_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gedcom_index {
namespace {

constexpr std::size_t kBuffer = 1u << 20;

std::uint64_t mixed(std::uint64_t check, std::uint64_t word) {
  check = (check ^ word) * 0x9E3779B97F4A7C15ull;
  return check ^ (check >> 29);
}

}  // namespace

void Check::add(const void* data, std::size_t size) {
  // Eight bytes at a time; a word cut between two calls waits in carried_.
  const auto* p = static_cast<const unsigned char*>(data);
  // Completes a carried word first: after 3 bytes, a call with 13 gives 5 here and 8 to the loop
  // below, so the check doesn't depend on how calls split the data.
  while (size > 0 && (carriedBytes_ > 0 || size < 8)) {
    carried_[carriedBytes_++] = *p++;
    --size;
    if (carriedBytes_ == 8) {
      std::uint64_t word;
      std::memcpy(&word, carried_, 8);
      value_ = mixed(value_, word);
      carriedBytes_ = 0;
    }
  }
  for (; size >= 8; p += 8, size -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    value_ = mixed(value_, word);
  }
  for (; size > 0; --size) carried_[carriedBytes_++] = *p++;
}

std::uint64_t Check::value() const {
  std::uint64_t value = value_;
  for (std::size_t i = 0; i < carriedBytes_; ++i) {
    value = mixed(value, carried_[i]);
  }
  // The count of leftover bytes is mixed in last; value_ itself stays unchanged, so adding may go
  // on.
  return mixed(value, carriedBytes_);
}

void KeptWriter::bytes(const void* data, std::size_t size) {
  check_.add(data, size);
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const std::size_t piece = std::min(kBuffer - buffer_.size(), size);
    buffer_.append(p, piece);
    p += piece;
    size -= piece;
    if (buffer_.size() == kBuffer) flush();
  }
}

void KeptWriter::flush() {
  std::string_view rest = buffer_;
  while (!failed_ && !rest.empty()) {
    const ssize_t wrote = ::write(fd_.get(), rest.data(), rest.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) failed_ = true;
    if (wrote > 0) rest.remove_prefix(static_cast<std::size_t>(wrote));
  }
  // Dropped after a failure too, so bytes() always finds room; failed_ stays set until finish()
  // reports it.
  buffer_.clear();
}

bool KeptWriter::finish() {
  // Taken before bytes(), which adds the check's own bytes to check_.
  const std::uint64_t check = check_.value();
  bytes(&check, sizeof check);
  flush();
  return !failed_ && ::close(fd_.release()) == 0;
}

bool KeptReader::bytes(void* data, std::size_t size) {
  if (size > left_) return false;
  auto* p = static_cast<char*>(data);
  for (std::size_t done = 0; done < size;) {
    const ssize_t got = ::read(fd_.get(), p + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  left_ -= size;
  check_.add(data, size);
  return true;
}

bool KeptReader::finish() {
  const std::uint64_t expected = check_.value();
  std::uint64_t written = 0;
  // Exactly eight bytes must remain, so content left unread fails as well.
  return left_ == sizeof written && bytes(&written, sizeof written) &&
         written == expected;
}

}  // namespace gedcom_index
