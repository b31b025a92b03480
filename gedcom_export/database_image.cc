/*
 * Loads the files of a PAF database whole into memory, then decodes single records by number on
 * request. A file that cannot be read is reported once by the constructor and the others are still
 * loaded, so callers can ask hasIndividuals before they go on. The record getters go through
 * record(), which reports numbers past the end of a file to the same Reporter, so that Reporter
 * must outlive the image.
 */
#include "gedcom_export/database_image.h"

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/whole_file.h"

namespace gedcom_export {
namespace {

constexpr size_t kIndividualLength =
    paf::kPafFiles[paf::kIndividualFile].recordLength;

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

}  // namespace

DatabaseImage::DatabaseImage(const std::string& dir, gedcom::Reporter& warnings)
    : warnings_(warnings) {
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    if (n == paf::kAddressFile) continue;
    FileImage& file = files_[n];
    const std::string path = platform::joinPath(dir, paf::kPafFiles[n].name);
    std::string bytes;
    if (!platform::readWholeFile(path, bytes,
                                 platform::FileKinds::kOrdinaryOnly)) {
      warnings_.add(gedcom::ReportKind::kUnreadableFile, 0,
                    "cannot read " + path + ": " + std::strerror(errno));
      continue;
    }
    file.records = paf::MemoryRecords(std::move(bytes));
    // Tells a file that was read, even an empty one, from one that failed; record() stays silent
    // for the latter.
    file.opened = true;
    file.recCount = paf::readHeaderCount(file.records);
  }
}

bool DatabaseImage::hasIndividuals() const {
  return files_[paf::kIndividualFile].opened;
}

bool DatabaseImage::holdsIndividual(uint16_t rin) const {
  // Record n starts at byte n times the record length, so person 3 is held once the file is longer
  // than three records. A last record that is cut short counts as held.
  return static_cast<size_t>(rin) * kIndividualLength <
         files_[paf::kIndividualFile].records.size();
}

// The buffer needs room for one whole record of that file. Each request past the end adds a
// warning, also when the same number is asked for again.
void DatabaseImage::record(int file, uint16_t n, uint8_t* buffer) const {
  const paf::PafFileKind& kind = paf::kPafFiles[file];
  const size_t got =
      paf::readRecord(files_[file].records, kind.recordLength, n, buffer);
  // A missing file was reported once when it was read.
  if (got == 0 && files_[file].opened) {
    warnings_.add(pastEndKind(file), 0,
                  std::string(kind.name) + ": record " + std::to_string(n) +
                      " lies past the end of the file; read as zeros");
  }
}

paf::IndividualRecord DatabaseImage::individual(uint16_t rin) const {
  paf::IndividualRecord person = paf::zeroRecord();
  // Numbers outside 1 to rinMax() give the zero record without a read, and so without a warning.
  // One within the range but past the end of the file does warn.
  if (rin == 0 || rin > rinMax()) return person;
  uint8_t r[kIndividualLength];
  record(paf::kIndividualFile, rin, r);
  paf::decodeIndividual(r, person);
  // Set after decoding, from the number asked for, so that it holds whatever the bytes contain.
  person.rin = rin;
  return person;
}

paf::MarriageRecord DatabaseImage::marriage(uint16_t mrin) const {
  paf::MarriageRecord marriage{};
  uint8_t r[paf::kPafFiles[paf::kMarriageFile].recordLength];
  // The number is not checked against a count first, unlike in individual(): 0 is read like any
  // other.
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
  // The length is bounded by the field, since a piece that fills it has no zero byte at its end.
  return std::string(piece.pieceText, strnlen(piece.pieceText, size));
}

}  // namespace gedcom_export
