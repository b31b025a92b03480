#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paf/date_fields.h"
#include "paf/records.h"

// Writes a PAF database: the exact inverse of the record readers. It builds
// every database the project writes: paf-import's output, paf-sample's
// sample families, and the small databases the tests make in code.
//
// Records are numbered from 1 in the order they are added; every file gets a
// header record 0 holding " %-9u" of its last record number and " %-9u" of
// the free chain (always 0), padded with zero bytes to the record length.
// A file can hold at most 65535 records; adding more throws std::length_error.
namespace paf {

using NoteBlock = std::array<uint8_t, kNoteTextLength>;

// The note byte stream of a text: every line ends with a zero byte, an empty
// line is a byte 1 before the line that follows it, a line of one character
// gets a blank so that its zero byte is not taken as the end of the record.
// Trailing empty lines are dropped.
std::string encodeNoteText(std::string_view text);

// A person in words; empty words are absent pieces, places list levels 1-4.
struct PersonSpec {
  std::array<std::string, 3> given{};
  std::string surname{};
  std::string title{};
  char sex = 'M';
  PafDate birthDate{};
  std::array<std::string, 4> birthPlace{};
  PafDate deathDate{};
  std::array<std::string, 4> deathPlace{};
  std::string notes{};  // note text, see encodeNoteText; empty for none
};

class PafBuilder {
 public:
  // Piece number of a word; an equal word added before is reused.
  uint16_t addPiece(std::string_view text);
  // A new piece from a raw 21-byte record image (no reuse).
  uint16_t addRawPiece(const NamePiece& piece);
  Place place(const std::array<std::string, 4>& levels);

  // Room for this many records of each kind, so that a large database is
  // built without its vectors being copied as they grow.
  void reserve(size_t individuals, size_t marriages, size_t notes);

  // Appends a record as it stands (its rin/mrin field is not written).
  uint16_t addIndividual(const IndividualRecord& person);
  uint16_t addMarriage(const MarriageRecord& marriage);
  // Appends a person made from words; notes become a note chain.
  uint16_t addPerson(const PersonSpec& entry);
  // Appends the marriage of husband and wife (0 for none) and links it at the
  // end of each partner's chain of marriages.
  uint16_t marry(uint16_t husband, uint16_t wife, PafDate date = {},
                 const std::array<std::string, 4>& where = {});
  void setParents(uint16_t child, uint16_t mrin);

  // A note chain of the encoded text, cut into as many records as it needs;
  // gives the first record number.
  uint16_t addNoteText(std::string_view text);
  // A note chain of raw blocks linked in order; gives the first record.
  uint16_t addNoteBlocks(const std::vector<NoteBlock>& blocks);
  // One note record as it stands, nextNote included.
  uint16_t addNoteRecord(const NoteRecord& note);

  IndividualRecord& individual(uint16_t rin) {
    return individuals_.at(rin - 1);
  }
  MarriageRecord& marriage(uint16_t mrin) { return marriages_.at(mrin - 1); }
  NoteRecord& note(uint16_t n) { return notes_.at(n - 1); }
  size_t individualCount() const { return individuals_.size(); }
  size_t marriageCount() const { return marriages_.size(); }
  size_t noteCount() const { return notes_.size(); }
  size_t pieceCount() const { return pieces_.size(); }
  // The text of piece n (up to its first NUL); empty for 0.
  std::string pieceText(uint16_t n) const;

  // Replaces the start of record 0 of file `number` by raw bytes, in place of
  // the header the builder would write.
  void setHeaderText(int number, std::string text);
  // A submitter record for namadd2.dat (at most 224 bytes, zero-padded).
  void addAddressRecord(std::string_view bytes);

  // The bytes of file number 0 to 4 as write() would store them.
  std::string fileBytes(int number) const;
  // Writes the five files into `dir`; false when a file cannot be written.
  bool write(const std::string& dir) const;

 private:
  std::string header(int number, size_t recordCount) const;

  std::vector<NamePiece> pieces_;
  std::map<std::string, uint16_t, std::less<>> pieceNumbers_;
  std::vector<IndividualRecord> individuals_;
  std::vector<MarriageRecord> marriages_;
  std::vector<NoteRecord> notes_;
  std::vector<std::string> addresses_;
  std::map<int, std::string> headerTexts_;
};

}  // namespace paf
