#include "gedcom_export/database_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace gedcom_export {
namespace {

constexpr size_t kIndividualLength =
    paf::kPafFiles[paf::kIndividualFile].recordLength;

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

}  // namespace

DatabaseImage::DatabaseImage(const std::string& dir, Warnings& warnings)
    : warnings_(warnings) {
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    if (n == paf::kAddressFile) continue;
    FileImage& file = files_[n];
    const std::string path = platform::joinPath(dir, paf::kPafFiles[n].name);
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
      warnings_.warnf("cannot read %s: %s", path.c_str(), std::strerror(errno));
      continue;
    }
    file.records = paf::MemoryRecords(std::move(bytes));
    file.opened = true;
    file.recCount = paf::readHeaderCount(file.records);
  }
}

bool DatabaseImage::hasIndividuals() const {
  return files_[paf::kIndividualFile].opened;
}

bool DatabaseImage::holdsIndividual(uint16_t rin) const {
  return static_cast<size_t>(rin) * kIndividualLength <
         files_[paf::kIndividualFile].records.size();
}

void DatabaseImage::record(int file, uint16_t n, uint8_t* buffer) const {
  const paf::PafFileKind& kind = paf::kPafFiles[file];
  const size_t got =
      paf::readRecord(files_[file].records, kind.recordLength, n, buffer);
  // A missing file was reported once when it was read.
  if (got == 0 && files_[file].opened) {
    warnings_.limitedf(static_cast<WarningKind>(file),
                       "%s: record %u lies past the end of the file; read "
                       "as zeros",
                       kind.name, static_cast<unsigned>(n));
  }
}

paf::IndividualRecord DatabaseImage::individual(uint16_t rin) const {
  paf::IndividualRecord person = paf::zeroRecord();
  if (rin == 0 || rin > rinMax()) return person;
  uint8_t r[kIndividualLength];
  record(paf::kIndividualFile, rin, r);
  paf::decodeIndividual(r, person);
  person.rin = rin;
  return person;
}

paf::MarriageRecord DatabaseImage::marriage(uint16_t mrin) const {
  paf::MarriageRecord marriage{};
  uint8_t r[paf::kPafFiles[paf::kMarriageFile].recordLength];
  record(paf::kMarriageFile, mrin, r);
  paf::decodeMarriage(r, marriage);
  marriage.mrin = mrin;
  return marriage;
}

paf::NoteRecord DatabaseImage::note(uint16_t n) const {
  paf::NoteRecord note{};
  uint8_t r[paf::kPafFiles[paf::kNoteFile].recordLength];
  record(paf::kNoteFile, n, r);
  paf::decodeNote(r, note);
  return note;
}

std::string DatabaseImage::pieceText(uint16_t n) const {
  uint8_t r[paf::kPafFiles[paf::kNameFile].recordLength];
  record(paf::kNameFile, n, r);
  paf::NamePiece piece;
  paf::decodeNamePiece(r, piece);
  const size_t size = sizeof piece.pieceText;
  return std::string(piece.pieceText, strnlen(piece.pieceText, size));
}

}  // namespace gedcom_export
