/*
 * Loads the database's files into memory in the constructor and answers each later read from those
 * bytes. The readers share one path: record() fills a local buffer with the record's bytes, and a
 * decode function turns the buffer into a struct or a name piece. A file that fails to load leaves
 * an empty entry instead of stopping the constructor, so the readers still work and give zeros.
 */
#include "paf/database_image.h"

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/whole_file.h"

namespace paf {
namespace {

constexpr size_t kIndividualLength = kPafFiles[kIndividualFile].recordLength;

}  // namespace

DatabaseImage::DatabaseImage(const std::string& dir, ReadWarnings& warnings) {
  for (int n = 0; n < kPafFileCount; ++n) {
    // The submitter file's entry keeps its defaults, so the file numbers still index files_
    // directly.
    if (n == kAddressFile) continue;
    FileImage& file = files_[n];
    const std::string path = platform::joinPath(dir, kPafFiles[n].name);
    std::string bytes;
    if (!platform::readWholeFile(path, bytes,
                                 platform::FileKinds::kOrdinaryOnly)) {
      warnings.warn({.kind = ReadWarning::Kind::kUnreadableFile,
                     .file = n,
                     .path = path,
                     .error = errno});
      continue;
    }
    file.records = MemoryRecords(std::move(bytes));
    file.opened = true;
    // The bytes were moved out of `bytes` above, so the count has to come from file.records.
    file.recCount = readHeaderCount(file.records);
  }
}

bool DatabaseImage::hasIndividuals() const {
  return files_[kIndividualFile].opened;
}

bool DatabaseImage::holdsIndividual(uint16_t rin) const {
  // Compares the offset of the record's first byte with the file's size: record 2 starts at 184,
  // so 185 bytes are enough. The header's count plays no part, so the answer can be true for a RIN
  // above rinMax().
  return static_cast<size_t>(rin) * kIndividualLength <
         files_[kIndividualFile].records.size();
}

void DatabaseImage::record(int file, uint16_t n, uint8_t* buffer,
                           ReadWarnings& warnings) const {
  // A record cut short gives a count above 0 and no warning; one that lies wholly past the end
  // gives 0.
  const size_t got =
      readRecord(files_[file].records, kPafFiles[file].recordLength, n, buffer);
  // A missing file was reported once, when it was read.
  if (got == 0 && files_[file].opened) {
    warnings.warn(
        {.kind = ReadWarning::Kind::kPastEnd, .file = file, .record = n});
  }
}

IndividualRecord DatabaseImage::individual(uint16_t rin,
                                           ReadWarnings& warnings) const {
  IndividualRecord person = zeroRecord();
  // A RIN within the header's count may still lie past the bytes the file holds; that case goes on
  // to record(), which warns.
  if (rin == 0 || rin > rinMax()) return person;
  uint8_t r[kIndividualLength];
  record(kIndividualFile, rin, r, warnings);
  decodeIndividual(r, person);
  // Set after the decode, so a person whose bytes are missing still carries the RIN asked for,
  // unlike the zero record returned above.
  person.rin = rin;
  return person;
}

// There is no range check as in individual(): a number past the file's end goes to record(), which
// warns and leaves zeros to decode.
MarriageRecord DatabaseImage::marriage(uint16_t mrin,
                                       ReadWarnings& warnings) const {
  MarriageRecord marriage{};
  uint8_t r[kPafFiles[kMarriageFile].recordLength];
  record(kMarriageFile, mrin, r, warnings);
  decodeMarriage(r, marriage);
  marriage.mrin = mrin;
  return marriage;
}

NoteRecord DatabaseImage::note(uint16_t n, ReadWarnings& warnings) const {
  NoteRecord note{};
  uint8_t r[kPafFiles[kNoteFile].recordLength];
  record(kNoteFile, n, r, warnings);
  decodeNote(r, note);
  return note;
}

std::string DatabaseImage::pieceText(uint16_t n, ReadWarnings& warnings) const {
  uint8_t r[kPafFiles[kNameFile].recordLength];
  record(kNameFile, n, r, warnings);
  NamePiece piece;
  decodeNamePiece(r, piece);
  return std::string(piece.pieceText,
                     strnlen(piece.pieceText, sizeof piece.pieceText));
}

}  // namespace paf
