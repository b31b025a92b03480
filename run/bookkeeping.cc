#include "run/bookkeeping.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fatal.h"
#include "platform/files.h"

namespace run {
namespace {

constexpr const char* kRinFile = "rin_file.$$$";
constexpr const char* kContFile = "contfile.$$$";
constexpr size_t kSlotSize = 4;
constexpr size_t kEntrySize = 12;
static_assert(sizeof(off_t) >= 8, "queue offsets need 64 bits");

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
  slot.chartNo = static_cast<int16_t>(getLe16(p));
  slot.position = p[2];
  slot.placed = p[3];
  return slot;
}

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

int openFile(const char* name, int flags) {
  return ::open(name, flags | O_CLOEXEC, 0666);
}

// Writes all of `size` bytes; a regular file normally takes them at once.
bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Bookkeeping::Bookkeeping(platform::Console& console, uint16_t rin_max)
    : console_(console), rin_max_(rin_max) {}

void Bookkeeping::createRinFile() {
  int fd = openFile(kRinFile, O_WRONLY | O_CREAT | O_TRUNC);
  bool ok = fd >= 0;
  if (ok) {
    std::vector<uint8_t> zeros(kSlotSize * (size_t{rin_max_} + 1), 0);
    ok = writeAll(fd, zeros.data(), zeros.size());
    ok = ::close(fd) == 0 && ok;
  }
  if (!ok) {
    console_.outf("Unable to add to tmp file %s\n", kRinFile);
    platform::fatal(-1);
  }
}

int Bookkeeping::readChartSlot(chart::ChartSlot& slot, uint16_t rin) {
  int fd = openFile(kRinFile, O_RDONLY);
  if (fd < 0) {
    console_.outf("Unable to open tmp file %s\n", kRinFile);
    platform::fatal(-1);
  }
  // Bytes the file does not have read as zero.
  uint8_t bytes[kSlotSize] = {};
  ssize_t n = ::pread(fd, bytes, kSlotSize, off_t{kSlotSize} * rin);
  ::close(fd);
  if (n < 0) {
    console_.outf("Seek error on %s, rin # %u\n", kRinFile, unsigned{rin});
    return 0;
  }
  slot = decodeSlot(bytes);
  return 1;
}

int Bookkeeping::writeChartSlot(const chart::ChartSlot& slot, uint16_t rin) {
  int fd = openFile(kRinFile, O_RDWR);
  if (fd < 0) {
    console_.outf("Unable to open tmp file %s\n", kRinFile);
    platform::fatal(-1);
  }
  uint8_t bytes[kSlotSize];
  encodeSlot(slot, bytes);
  ssize_t n = ::pwrite(fd, bytes, kSlotSize, off_t{kSlotSize} * rin);
  bool closed = ::close(fd) == 0;
  return n == static_cast<ssize_t>(kSlotSize) && closed ? 1 : 0;
}

void Bookkeeping::deleteRinFile() { platform::removeFile(kRinFile); }

void Bookkeeping::createContFile() {
  contEntryCount_ = 0;
  int fd = openFile(kContFile, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) {
    console_.outf("Unable to open tmp file %s\n", kContFile);
    platform::fatal(-1);
  }
  ::close(fd);
}

void Bookkeeping::appendContEntry(const chart::ContinuationEntry& entry) {
  // No O_CREAT: a queue that vanished must not silently restart at entry 0
  // while the count in memory says otherwise.
  int fd = openFile(kContFile, O_WRONLY | O_APPEND);
  bool ok = fd >= 0;
  if (ok) {
    uint8_t bytes[kEntrySize];
    encodeEntry(entry, bytes);
    ok = ::write(fd, bytes, kEntrySize) == static_cast<ssize_t>(kEntrySize);
    ok = ::close(fd) == 0 && ok;
  }
  if (!ok) {
    console_.outf("Unable to add to tmp file %s\n", kContFile);
    platform::fatal(-1);
  }
  ++contEntryCount_;
}

int Bookkeeping::readContEntry(chart::ContinuationEntry& entry, int32_t index) {
  if (index < 0 || index >= contEntryCount_) return 0;
  int fd = openFile(kContFile, O_RDONLY);
  uint8_t bytes[kEntrySize];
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

void Bookkeeping::deleteContFile() { platform::removeFile(kContFile); }

}  // namespace run
