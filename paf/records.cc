/*
 * Reads PAF records by number and decodes them into structs. Each read function has the file set
 * fill a local buffer with one record image, then passes it to the matching decode function, which
 * picks the fields out by byte offset. The decode functions touch no file, so they also work on
 * images from elsewhere. Record numbers are not part of the image; the read functions for persons
 * and marriages add them afterwards.
 */
#include "paf/records.h"

#include <cstring>

#include "paf/byte_order.h"
#include "platform/fatal.h"

namespace paf {
namespace {

// The read gets a bare pointer and no size, so each buffer takes its length from the table entry
// of its own file.
constexpr size_t kIndividualLength = kPafFiles[kIndividualFile].recordLength;
constexpr size_t kMarriageLength = kPafFiles[kMarriageFile].recordLength;
constexpr size_t kNoteLength = kPafFiles[kNoteFile].recordLength;
constexpr size_t kNameLength = kPafFiles[kNameFile].recordLength;

// Copies `size` bytes from the record at `offset` into an opaque block.
void copyBlock(void* target, const uint8_t* record, size_t offset,
               size_t size) {
  std::memcpy(target, record + offset, size);
}

PafDate copyDate(const uint8_t* bytes) {
  PafDate date;
  std::memcpy(date.bytes, bytes, sizeof date.bytes);
  return date;
}

Place decodePlace(const uint8_t* bytes) {
  Place place;
  // Level i sits at byte 2 * i, so the last of the four covers bytes 6 and 7.
  for (int i = 0; i < 4; ++i) place.level[i] = decode16(bytes + 2 * i);
  return place;
}

void readFrom(PafFileSet& files, int number, uint16_t n, uint8_t* buffer) {
  files.readPafRecord(*files.pafFileByNumber(number), n, buffer);
}

}  // namespace

// Fields are packed without gaps, each starting where the one before ends: the one-byte sex at 10
// puts the birth date at the odd offset 11, its place at 15 and the next block at 23. The image
// therefore can't be laid over the struct, and a change to one length shifts all later offsets.
void decodeIndividual(const uint8_t* r, IndividualRecord& person) {
  person.surname = decode16(r + 0);
  for (int i = 0; i < 3; ++i) person.givenNames[i] = decode16(r + 2 + 2 * i);
  person.title = decode16(r + 8);
  person.sex = static_cast<char>(r[10]);
  person.birthDate = copyDate(r + 11);
  person.birthPlace = decodePlace(r + 15);
  copyBlock(person.opaque23, r, 23, sizeof person.opaque23);
  person.deathDate = copyDate(r + 35);
  person.deathPlace = decodePlace(r + 39);
  copyBlock(person.opaque47, r, 47, sizeof person.opaque47);
  copyBlock(person.opaque59, r, 59, sizeof person.opaque59);
  copyBlock(person.opaque74, r, 74, sizeof person.opaque74);
  person.firstMarriage = decode16(r + 76);
  person.parentsMarriage = decode16(r + 78);
  copyBlock(person.opaque80, r, 80, sizeof person.opaque80);
  person.firstNote = decode16(r + 90);
}

void decodeMarriage(const uint8_t* r, MarriageRecord& marriage) {
  marriage.husband = decode16(r + 0);
  marriage.wife = decode16(r + 2);
  copyBlock(marriage.opaque4, r, 4, sizeof marriage.opaque4);
  marriage.marriageDate = copyDate(r + 6);
  marriage.marriagePlace = decodePlace(r + 10);
  copyBlock(marriage.opaque18, r, 18, sizeof marriage.opaque18);
  // The wife's link comes before the husband's here, the reverse of the order of the partners at
  // the start of the record.
  marriage.wifeNextMarriage = decode16(r + 23);
  marriage.husbandNextMarriage = decode16(r + 25);
  copyBlock(marriage.opaque27, r, 27, sizeof marriage.opaque27);
}

void decodeNote(const uint8_t* r, NoteRecord& note) {
  note.nextNote = decode16(r);
  copyBlock(note.text, r, 2, sizeof note.text);
}

void decodeNamePiece(const uint8_t* r, NamePiece& piece) {
  copyBlock(piece.opaque0, r, 0, sizeof piece.opaque0);
  // All 17 bytes are copied and no NUL is added, so a piece of full length has no end mark and
  // users must limit the length themselves.
  copyBlock(piece.pieceText, r, 2, sizeof piece.pieceText);
  copyBlock(piece.opaque19, r, 19, sizeof piece.opaque19);
}

IndividualRecord zeroRecord() {
  // The braces zero every field; without them the members would be indeterminate, as the struct
  // gives them no defaults.
  IndividualRecord person{};
  return person;
}

void readNamePiece(PafFileSet& files, uint16_t n, NamePiece& piece) {
  uint8_t buffer[kNameLength];
  readFrom(files, kNameFile, n, buffer);
  decodeNamePiece(buffer, piece);
}

void readIndividual(PafFileSet& files, uint16_t rin, IndividualRecord& person) {
  if (files.rin_max == 0) {
    files.console().err("\nApplication err.  Must fill in rin_max. Aborting\n");
    platform::fatal(-1);
  }
  // Cleared before the range check, so a struct used again does not keep the previous person. With
  // rin_max 3, RIN 4 returns here with every field 0, rin included.
  person = zeroRecord();
  if (rin == 0 || rin > files.rin_max) return;
  uint8_t buffer[kIndividualLength];
  readFrom(files, kIndividualFile, rin, buffer);
  decodeIndividual(buffer, person);
  // Set last, since decoding leaves this field alone; a nonzero rin marks a person that was asked
  // for within range.
  person.rin = rin;
}

// Unlike readIndividual, this passes the number on without a range check, so callers must deal
// with 0, which means no marriage, beforehand.
void readMarriage(PafFileSet& files, uint16_t mrin, MarriageRecord& marriage) {
  uint8_t buffer[kMarriageLength];
  readFrom(files, kMarriageFile, mrin, buffer);
  decodeMarriage(buffer, marriage);
  marriage.mrin = mrin;
}

// The struct does not keep its own number, so a caller following nextNote has to remember n itself
// and stop at 0.
void readNote(PafFileSet& files, uint16_t n, NoteRecord& note) {
  uint8_t buffer[kNoteLength];
  readFrom(files, kNoteFile, n, buffer);
  decodeNote(buffer, note);
}

}  // namespace paf
