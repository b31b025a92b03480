#pragma once

#include <cstdint>

#include "paf/paf_files.h"

// The PAF records, decoded field by field from little-endian bytes. Bytes the
// program never interprets are carried along as opaque blocks in their places.
//
// indiv2.dat, 92 bytes          marr2.dat, 28 bytes       notes2.dat, 256 bytes
//   0  surname        2           0  husband        2       0  nextNote  2
//   2  givenNames   3x2           2  wife           2       2  text    254
//   8  title          2           4  (opaque)       2
//  10  sex            1           6  marriageDate   4     name2.dat, 21 bytes
//  11  birthDate      4          10  marriagePlace  8       0  (opaque)  2
//  15  birthPlace     8          18  (opaque)       5       2  pieceText 17
//  23  (opaque)      12          23  wifeNextMarriage 2    19  (opaque)  2
//  35  deathDate      4          25  husbandNextMarriage 2
//  39  deathPlace     8          27  (opaque)       1
//  47  (opaque) 12, 15, 2
//  76  firstMarriage  2
//  78  parentsMarriage 2
//  80  (opaque)      10
//  90  firstNote      2
namespace paf {

// A packed date, 4 bytes in file order (decoded by formatDate).
struct PafDate {
  uint8_t bytes[4];
};

// Four name-piece numbers, levels 1 to 4; 0 is an absent level.
struct Place {
  uint16_t level[4];
};

struct NamePiece {
  uint8_t opaque0[2];
  char pieceText[17];  // NUL-ended when shorter than 17
  uint8_t opaque19[2];
};

struct IndividualRecord {
  uint16_t surname;
  uint16_t givenNames[3];
  uint16_t title;
  char sex;  // 'M' a man, 'D' no person (deleted), anything else not a man
  PafDate birthDate;
  Place birthPlace;
  uint8_t opaque23[12];
  PafDate deathDate;
  Place deathPlace;
  uint8_t opaque47[12];
  uint8_t opaque59[15];
  uint8_t opaque74[2];
  uint16_t firstMarriage;
  uint16_t parentsMarriage;
  uint8_t opaque80[10];
  uint16_t firstNote;
  uint16_t rin;  // the RIN the record was read from; 0 in the zero record
};

struct MarriageRecord {
  uint16_t husband;
  uint16_t wife;
  uint8_t opaque4[2];
  PafDate marriageDate;
  Place marriagePlace;
  uint8_t opaque18[5];
  uint16_t wifeNextMarriage;
  uint16_t husbandNextMarriage;
  uint8_t opaque27[1];
  uint16_t mrin;  // the MRIN the record was read from
};

inline constexpr int kNoteTextLength = 254;  // text bytes in a note record

struct NoteRecord {
  uint16_t nextNote;
  uint8_t text[kNoteTextLength];
};

// The record that stands for no person: every field and byte 0.
IndividualRecord zeroRecord();

// The fields of a record image of indiv2.dat, marr2.dat, notes2.dat or
// name2.dat (its record length of bytes), opaque blocks included; `rin` and
// `mrin` are left as they are.
void decodeIndividual(const uint8_t* r, IndividualRecord& person);
void decodeMarriage(const uint8_t* r, MarriageRecord& marriage);
void decodeNote(const uint8_t* r, NoteRecord& note);
void decodeNamePiece(const uint8_t* r, NamePiece& piece);

void readNamePiece(PafFileSet& files, uint16_t n, NamePiece& piece);
// Ends the run ("Application err." message, status -1) when rin_max is 0, on
// every call. RIN 0 or above rin_max gives the zero record without a read.
void readIndividual(PafFileSet& files, uint16_t rin, IndividualRecord& person);
void readMarriage(PafFileSet& files, uint16_t mrin, MarriageRecord& marriage);
void readNote(PafFileSet& files, uint16_t n, NoteRecord& note);

}  // namespace paf
