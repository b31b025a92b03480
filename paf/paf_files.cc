#include "paf/paf_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/decimal.h"

namespace paf {
namespace {

// The header number lies in bytes 1 to 10 of record 0; byte 0 is skipped.
constexpr off_t kHeaderNumberOffset = 1;
constexpr size_t kHeaderNumberLength = 10;

// One positioned read, retried when a signal interrupts it. Gives the bytes
// read, 0 at the end of the file, or -1 on an error.
ssize_t preadRetrying(int fd, uint8_t* buffer, size_t size, off_t offset) {
  ssize_t got;
  do {
    got = ::pread(fd, buffer, size, offset);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Opens read-only and keeps the handle only when it names an ordinary file,
// so a directory at the name counts as a file that cannot be opened.
int openOrdinaryFile(const char* name) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

uint16_t readHeaderNumber(int fd) {
  uint8_t text[kHeaderNumberLength];
  ssize_t got = preadRetrying(fd, text, sizeof text, kHeaderNumberOffset);
  if (got <= 0) return 0;
  // The old number input stopped at a NUL as at any other non-digit.
  std::string_view view(reinterpret_cast<const char*>(text),
                        static_cast<size_t>(got));
  return platform::decimalLow16(view.substr(0, view.find('\0')));
}

}  // namespace

PafFileSet::PafFileSet(platform::Console& console) : console_(console) {
  for (int n = 0; n < kPafFileCount; ++n) {
    PafFile& file = files_[n];
    std::snprintf(file.fileName, sizeof file.fileName, "%s", kPafFiles[n].name);
    file.recordLength = static_cast<int16_t>(kPafFiles[n].recordLength);
  }
}

PafFileSet::~PafFileSet() {
  for (PafFile& file : files_) {
    if (file.stream >= 0) ::close(file.stream);
  }
}

PafFile* PafFileSet::pafFileByNumber(int number) {
  if (number < 0 || number >= kPafFileCount) return nullptr;
  return &files_[number];
}

void PafFileSet::openPafFile(PafFile& file) {
  if (file.stream >= 0) ::close(file.stream);
  file.rec_count = 0;
  file.stream = openOrdinaryFile(file.fileName);
  if (file.stream < 0) {
    console_.errf("Cannot open %s.\n", file.fileName);
    return;
  }
  file.rec_count = readHeaderNumber(file.stream);
}

void PafFileSet::readPafRecord(const PafFile& file, uint16_t n,
                               uint8_t* buffer) {
  const size_t length = static_cast<size_t>(file.recordLength);
  std::memset(buffer, 0, length);
  size_t total = 0;
  if (file.stream >= 0) {
    const off_t start = static_cast<off_t>(static_cast<uint64_t>(n) * length);
    // Normally one call; a partial record is completed only if pread stops
    // short before the end of the file.
    while (total < length) {
      ssize_t got = preadRetrying(file.stream, buffer + total, length - total,
                                  start + static_cast<off_t>(total));
      if (got <= 0) break;
      total += static_cast<size_t>(got);
    }
  }
  if (total == 0) console_.outf("Error in read %u\n", static_cast<unsigned>(n));
}

}  // namespace paf
