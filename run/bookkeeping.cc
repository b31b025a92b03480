/*
 * Stores the run's memory between charts as fixed-size binary records, placing record i at i times
 * the record size. The encode and decode helpers set the byte layout, and the members wrap them in
 * an open, one transfer and a close. createRinFile and createContFile must run first, because the
 * other accesses open without O_CREAT and end the run when their file is missing. For the queue,
 * the count in memory decides which indexes can be read.
 */
#include "run/bookkeeping.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/fatal.h"
#include "platform/files.h"

namespace run {
namespace {

constexpr const char* kRinFile = "rin_file.$$$";
constexpr const char* kContFile = "contfile.$$$";
constexpr size_t kSlotSize = 4;
constexpr size_t kEntrySize = 12;
// An int32_t queue index times 12 can reach about 25.8 billion, far beyond what a 32-bit offset
// holds.
static_assert(sizeof(off_t) >= 8, "queue offsets need 64 bits");

// Splits by value, so the file does not depend on the host's byte order: 258 (0x0102) is stored as
// 02 01.
void putLe16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t getLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void encodeSlot(const chart::ChartSlot& slot, uint8_t* p) {
  putLe16(p, static_cast<uint16_t>(slot.chartNo));
  p[2] = slot.position;
  p[3] = slot.placed;
}

chart::ChartSlot decodeSlot(const uint8_t* p) {
  chart::ChartSlot slot;
  // The cast back to a signed type restores negative numbers: bytes FE FF read as 65534 and become
  // -2.
  slot.chartNo = static_cast<int16_t>(getLe16(p));
  slot.position = p[2];
  slot.placed = p[3];
  return slot;
}

// The six numbers fill bytes 0 to 11. A changed offset or width must be matched in decodeEntry and
// kEntrySize, or entries would overlap or decode wrongly.
void encodeEntry(const chart::ContinuationEntry& e, uint8_t* p) {
  putLe16(p + 0, e.rin);
  putLe16(p + 2, e.spouseRin);
  putLe16(p + 4, static_cast<uint16_t>(e.chartNo));
  putLe16(p + 6, static_cast<uint16_t>(e.position));
  putLe16(p + 8, static_cast<uint16_t>(e.fromChart));
  putLe16(p + 10, static_cast<uint16_t>(e.generation));
}

chart::ContinuationEntry decodeEntry(const uint8_t* p) {
  chart::ContinuationEntry e;
  e.rin = getLe16(p + 0);
  e.spouseRin = getLe16(p + 2);
  e.chartNo = static_cast<int16_t>(getLe16(p + 4));
  e.position = static_cast<int16_t>(getLe16(p + 6));
  e.fromChart = static_cast<int16_t>(getLe16(p + 8));
  e.generation = static_cast<int16_t>(getLe16(p + 10));
  return e;
}

}  // namespace

// The paths are built from work_, not from the parameter it was moved from. That relies on work_
// being declared before both paths in the class.
Bookkeeping::Bookkeeping(platform::Console& console, uint16_t rin_max,
                         chart::WorkFolder work, paf::ProblemSink* sink)
    : console_(console),
      rin_max_(rin_max),
      work_(std::move(work)),
      sink_(sink),
      rinPath_(work_.path(kRinFile)),
      contPath_(work_.path(kContFile)) {}

int Bookkeeping::openFile(const std::string& path, int flags) {
  return work_.calls->openFile(path, flags, 0666);
}

void Bookkeeping::writeAndClose(int fd, const uint8_t* bytes, size_t size,
                                const char* name) {
  const bool written = platform::writeAll(
      *work_.calls, fd, reinterpret_cast<const char*>(bytes), size);
  // Saved before the close, which may change errno. If both calls fail, the write's error is the
  // one reported.
  int error = errno;
  const bool closed = work_.calls->close(fd) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed) chart::writeFailure(console_, name, error);
}

void Bookkeeping::createRinFile() {
  int fd = openFile(rinPath_, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) {
    console_.outf("Unable to add to tmp file %s\n", kRinFile);
    platform::fatal(-1);
  }
  // RIN 0 has an entry too, hence the + 1: a rin_max of 65535 gives 65536 entries, or 262144
  // bytes.
  std::vector<uint8_t> zeros(kSlotSize * (size_t{rin_max_} + 1), 0);
  writeAndClose(fd, zeros.data(), zeros.size(), kRinFile);
}

int Bookkeeping::readChartSlot(chart::ChartSlot& slot, uint16_t rin) {
  int fd = openFile(rinPath_, O_RDONLY);
  if (fd < 0) {
    console_.outf("Unable to open tmp file %s\n", kRinFile);
    platform::fatal(-1);
  }
  // Bytes the file does not have read as zero.
  uint8_t bytes[kSlotSize] = {};
  ssize_t n = ::pread(fd, bytes, kSlotSize, off_t{kSlotSize} * rin);
  const int error = errno;
  ::close(fd);
  // Only a negative result is an error. A short or empty read keeps the zeros set above, and on
  // failure `slot` is left as the caller passed it.
  if (n < 0) {
    paf::Problem problem;
    problem.kind = paf::Problem::Kind::kSlotSeekError;
    problem.file = kRinFile;
    problem.error = error;
    problem.record = rin;
    paf::reportProblem(console_, sink_, std::move(problem));
    return 0;
  }
  slot = decodeSlot(bytes);
  return 1;
}

int Bookkeeping::writeChartSlot(const chart::ChartSlot& slot, uint16_t rin) {
  // Opened without O_TRUNC, so the entries of the other RINs survive.
  int fd = openFile(rinPath_, O_RDWR);
  if (fd < 0) {
    console_.outf("Unable to open tmp file %s\n", kRinFile);
    platform::fatal(-1);
  }
  uint8_t bytes[kSlotSize];
  encodeSlot(slot, bytes);
  // A positioned write has no positioning of its own to fail: whatever
  // fails here is a lost entry, and later charts would repeat the person.
  ssize_t n = work_.calls->pwrite(fd, bytes, kSlotSize, off_t{kSlotSize} * rin);
  // A short write returns a count and sets no errno, so EIO serves as its reason.
  int error = n < 0 ? errno : EIO;
  const bool written = n == static_cast<ssize_t>(kSlotSize);
  const bool closed = work_.calls->close(fd) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed) chart::writeFailure(console_, kRinFile, error);
  return 1;
}

void Bookkeeping::deleteRinFile() { platform::removeFile(rinPath_); }

void Bookkeeping::createContFile() {
  // Reset together with the truncation, so that entries of an earlier queue can no longer be asked
  // for.
  contEntryCount_ = 0;
  int fd = openFile(contPath_, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) {
    console_.outf("Unable to open tmp file %s\n", kContFile);
    platform::fatal(-1);
  }
  if (work_.calls->close(fd) != 0)
    chart::writeFailure(console_, kContFile, errno);
}

void Bookkeeping::appendContEntry(const chart::ContinuationEntry& entry) {
  // No O_CREAT: a queue that vanished must not silently restart at entry 0
  // while the count in memory says otherwise.
  int fd = openFile(contPath_, O_WRONLY | O_APPEND);
  if (fd < 0) {
    console_.outf("Unable to add to tmp file %s\n", kContFile);
    platform::fatal(-1);
  }
  uint8_t bytes[kEntrySize];
  encodeEntry(entry, bytes);
  writeAndClose(fd, bytes, kEntrySize, kContFile);
  // Reached only when write and close both succeeded, since writeAndClose otherwise ends the run;
  // the count never includes a failed append.
  ++contEntryCount_;
}

int Bookkeeping::readContEntry(chart::ContinuationEntry& entry, int32_t index) {
  if (index < 0 || index >= contEntryCount_) return 0;
  int fd = openFile(contPath_, O_RDONLY);
  uint8_t bytes[kEntrySize];
  // Starting at -1 sends a failed open down the same fatal path as a short read.
  ssize_t n = -1;
  if (fd >= 0) {
    n = ::pread(fd, bytes, kEntrySize, off_t{kEntrySize} * index);
    ::close(fd);
  }
  // The count says the entry was appended; a file that no longer holds it has
  // lost queued charts, which must not end the run as if it were complete.
  if (n != static_cast<ssize_t>(kEntrySize)) {
    console_.outf("Unable read chart continuation file %s\n", kContFile);
    platform::fatal(-1);
  }
  entry = decodeEntry(bytes);
  return 1;
}

void Bookkeeping::deleteContFile() { platform::removeFile(contPath_); }

}  // namespace run
