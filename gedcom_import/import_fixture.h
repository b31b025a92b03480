#pragma once
// Helpers of the import tests: the built program, and a database read back
// field by field from the bytes of its files.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "paf/file_table.h"
#include "paf/record_source.h"
#include "paf/records.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace gedcom_import {

inline std::string importProgram() {
  return testing_support::builtProgram("gedcom_import/paf-import");
}

inline constexpr char kHead[] = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";

// A family: John's two marriages in FAMS order (the second listed first),
// a pair of women, RINs from the xref numbers with a gap at 3, notes inline,
// shared and continued, and texts that do not fit.
inline constexpr char kFamily[] =
    "0 @I1@ INDI\n"
    "1 NAME John Henry /Smith/ Jr.\n"
    "1 SEX M\n"
    "1 BIRT\n2 DATE 5 MAR 1850\n2 PLAC Boston, Suffolk, Massachusetts, USA\n"
    "1 DEAT\n2 DATE BET 1900 AND 1910\n"
    "1 FAMS @F2@\n1 FAMS @F1@\n1 FAMC @F9@\n"
    "1 NOTE First line\n2 CONT second line\n"
    "1 NOTE @N1@\n"
    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I4@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 FAMS @F2@\n1 FAMS @F3@\n"
    "1 CHR\n2 DATE 7 APR 1855\n2 PLAC Aldmoor\n"
    "0 @I5@ INDI\n1 NAME Eve Maximiliana Theodora /Unterhollenbergerin/\n"
    "1 SEX F\n1 FAMS @F3@\n1 BIRT\n2 DATE 1860\n"
    "2 PLAC Stratford-upon-Avon, Warwickshire, England\n"
    "0 @I6@ INDI\n1 NAME Paul /Smith/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @I7@ INDI\n1 NAME Old /Smith/\n1 SEX M\n1 FAMS @F9@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I6@\n"
    "1 MARR\n2 DATE 1875\n2 PLAC Boston\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 MARR\n2 DATE ABT 1880\n"
    "0 @F3@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n"
    "0 @F9@ FAM\n1 HUSB @I7@\n1 CHIL @I1@\n"
    "0 @N1@ NOTE A shared note\n"
    "0 TRLR\n";

// The PAF files of a directory, read through the record decoders.
class DatabaseView {
 public:
  explicit DatabaseView(const std::string& dir) {
    for (int n = 0; n < paf::kPafFileCount; ++n) {
      files_[n] = paf::MemoryRecords(
          testing_support::readFile(dir + "/" + paf::kPafFiles[n].name));
    }
  }

  size_t personCount() const { return recordsIn(paf::kIndividualFile) - 1; }
  size_t marriageCount() const { return recordsIn(paf::kMarriageFile) - 1; }

  paf::IndividualRecord person(uint16_t rin) const {
    paf::IndividualRecord person{};
    paf::decodeIndividual(record(paf::kIndividualFile, rin).data(), person);
    person.rin = rin;
    return person;
  }
  paf::MarriageRecord marriage(uint16_t mrin) const {
    paf::MarriageRecord marriage{};
    paf::decodeMarriage(record(paf::kMarriageFile, mrin).data(), marriage);
    marriage.mrin = mrin;
    return marriage;
  }
  std::string piece(uint16_t n) const {
    if (n == 0) return "";
    paf::NamePiece piece;
    paf::decodeNamePiece(record(paf::kNameFile, n).data(), piece);
    return std::string(piece.pieceText,
                       strnlen(piece.pieceText, sizeof piece.pieceText));
  }
  // "Given1 Given2 Given3 /Surname/ Title", absent pieces left out.
  std::string name(uint16_t rin) const {
    const paf::IndividualRecord p = person(rin);
    std::string out;
    for (uint16_t given : p.givenNames) {
      if (!piece(given).empty()) out += piece(given) + " ";
    }
    out += "/" + piece(p.surname) + "/";
    if (!piece(p.title).empty()) out += " " + piece(p.title);
    return out;
  }
  // The levels joined by ",", empty levels at the end left out.
  std::string place(const paf::Place& place) const {
    std::string out;
    for (int i = 0; i < 4; ++i) {
      if (i) out += ",";
      out += piece(place.level[i]);
    }
    return out.substr(0, out.find_last_not_of(',') + 1);
  }
  // The raw note bytes of a person's chain.
  std::string noteBytes(uint16_t rin) const {
    std::string out;
    paf::NoteRecord note;
    for (uint16_t n = person(rin).firstNote; n != 0 && out.size() < 1000000;
         n = note.nextNote) {
      paf::decodeNote(record(paf::kNoteFile, n).data(), note);
      out.append(reinterpret_cast<const char*>(note.text), sizeof note.text);
    }
    return out.substr(0, out.find_last_not_of('\0') + 1);
  }

 private:
  size_t recordsIn(int file) const {
    return files_[file].size() / paf::kPafFiles[file].recordLength;
  }
  std::vector<uint8_t> record(int file, uint16_t n) const {
    std::vector<uint8_t> bytes(paf::kPafFiles[file].recordLength);
    paf::readRecord(files_[file], bytes.size(), n, bytes.data());
    return bytes;
  }

  paf::MemoryRecords files_[paf::kPafFileCount];
};

// The four bytes of a packed date in hex, in file order: "73A19600".
inline std::string hexOf(const paf::PafDate& date) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t c : date.bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace gedcom_import
