#include "gedcom_export/database_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "paf/byte_order.h"
#include "platform/decimal.h"
#include "platform/files.h"

namespace gedcom_export {
namespace {

struct FileKind {
  const char* name;
  size_t recordLength;
};

constexpr FileKind kFiles[paf::kPafFileCount] = {{"name2.dat", 21},
                                                 {"indiv2.dat", 92},
                                                 {"marr2.dat", 28},
                                                 {"notes2.dat", 256},
                                                 {"namadd2.dat", 224}};

// Reads an ordinary file whole; false (errno set) when it cannot be.
bool readWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t total = 0;
  for (;;) {
    if (total == bytes.size()) bytes.resize(total + 65536);
    const ssize_t got = ::read(fd, bytes.data() + total, bytes.size() - total);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += static_cast<size_t>(got);
  }
  bytes.resize(total);
  ::close(fd);
  return true;
}

// A read past the end of each file is counted apart.
gedcom::ReportKind pastEndKind(int file) {
  switch (file) {
    case paf::kNameFile:
      return gedcom::ReportKind::kNameRecordPastEnd;
    case paf::kIndividualFile:
      return gedcom::ReportKind::kIndividualRecordPastEnd;
    case paf::kMarriageFile:
      return gedcom::ReportKind::kMarriageRecordPastEnd;
    default:  // notes2.dat; namadd2.dat is not read
      return gedcom::ReportKind::kNoteRecordPastEnd;
  }
}

// The record count of the header: bytes 1 to 10 as a decimal text, up to a
// NUL, as the file set reads it.
uint16_t headerCount(const std::string& bytes) {
  if (bytes.size() < 2) return 0;
  std::string_view text(bytes.data() + 1,
                        bytes.size() - 1 < 10 ? bytes.size() - 1 : 10);
  return platform::decimalLow16(text.substr(0, text.find('\0')));
}

}  // namespace

DatabaseImage::DatabaseImage(const std::string& dir, gedcom::Reporter& warnings)
    : warnings_(warnings) {
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    if (n == paf::kAddressFile) continue;
    FileImage& file = files_[n];
    const std::string path = platform::joinPath(dir, kFiles[n].name);
    if (!readWholeFile(path, file.bytes)) {
      warnings_.add(gedcom::ReportKind::kUnreadableFile, 0,
                    "cannot read " + path + ": " + std::strerror(errno));
      file.bytes.clear();
      continue;
    }
    file.opened = true;
    file.recCount = headerCount(file.bytes);
  }
}

bool DatabaseImage::hasIndividuals() const {
  return files_[paf::kIndividualFile].opened;
}

bool DatabaseImage::holdsIndividual(uint16_t rin) const {
  return static_cast<size_t>(rin) * kFiles[paf::kIndividualFile].recordLength <
         files_[paf::kIndividualFile].bytes.size();
}

void DatabaseImage::record(int file, uint16_t n, uint8_t* buffer) const {
  const size_t length = kFiles[file].recordLength;
  const std::string& bytes = files_[file].bytes;
  const size_t start = static_cast<size_t>(n) * length;
  std::memset(buffer, 0, length);
  if (start >= bytes.size()) {
    // A missing file was reported once when it was read.
    if (files_[file].opened) {
      warnings_.add(pastEndKind(file), 0,
                    std::string(kFiles[file].name) + ": record " +
                        std::to_string(n) +
                        " lies past the end of the file; read as zeros");
    }
    return;
  }
  const size_t available = bytes.size() - start;
  std::memcpy(buffer, bytes.data() + start,
              available < length ? available : length);
}

paf::IndividualRecord DatabaseImage::individual(uint16_t rin) const {
  paf::IndividualRecord person = paf::zeroRecord();
  if (rin == 0 || rin > rinMax()) return person;
  uint8_t r[92];
  record(paf::kIndividualFile, rin, r);
  paf::decodeIndividual(r, person);
  person.rin = rin;
  return person;
}

paf::MarriageRecord DatabaseImage::marriage(uint16_t mrin) const {
  paf::MarriageRecord marriage{};
  uint8_t r[28];
  record(paf::kMarriageFile, mrin, r);
  paf::decodeMarriage(r, marriage);
  marriage.mrin = mrin;
  return marriage;
}

paf::NoteRecord DatabaseImage::note(uint16_t n) const {
  paf::NoteRecord note{};
  uint8_t r[256];
  record(paf::kNoteFile, n, r);
  note.nextNote = paf::decode16(r);
  std::memcpy(note.text, r + 2, sizeof note.text);
  return note;
}

std::string DatabaseImage::pieceText(uint16_t n) const {
  uint8_t r[21];
  record(paf::kNameFile, n, r);
  const char* text = reinterpret_cast<const char*>(r + 2);
  const void* nul = std::memchr(text, '\0', 17);
  return std::string(text, nul ? static_cast<const char*>(nul) - text : 17);
}

}  // namespace gedcom_export
