#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gedcom/reporter.h"
#include "paf/record_source.h"
#include "paf/records.h"

// The PAF files of a directory read whole into memory once, and their records
// read from those bytes as the run reads them from the files
// (paf/record_source.h): record n starts at n * record length, a record the
// file does not hold at all reads as zeros (reported), a record cut short is
// completed with zeros, and links are handed on as they stand. A bulk export
// reads every record, which one positioned read per record would make slow.
namespace gedcom_export {

struct FileImage {
  paf::MemoryRecords records;  // the whole file
  bool opened = false;
  uint16_t recCount = 0;  // the header's record count
};

class DatabaseImage {
 public:
  // Reads name2.dat, indiv2.dat, marr2.dat and notes2.dat from `dir` (the
  // submitter file is not read). A file that cannot be read is reported and
  // then reads as empty.
  DatabaseImage(const std::string& dir, gedcom::Reporter& warnings);

  // False when indiv2.dat could not be read: there is nothing to export.
  bool hasIndividuals() const;
  // The highest valid RIN: the record count in the header of indiv2.dat.
  uint16_t rinMax() const { return files_[paf::kIndividualFile].recCount; }
  // True when indiv2.dat holds at least one byte of record `rin`.
  bool holdsIndividual(uint16_t rin) const;

  // The person with RIN `rin`; the zero record for 0 or above rinMax().
  paf::IndividualRecord individual(uint16_t rin) const;
  paf::MarriageRecord marriage(uint16_t mrin) const;
  paf::NoteRecord note(uint16_t n) const;
  // The text of name piece n: up to its first NUL, at most 17 bytes.
  std::string pieceText(uint16_t n) const;

 private:
  // The bytes of record n, completed with zeros, into `buffer`.
  void record(int file, uint16_t n, uint8_t* buffer) const;

  FileImage files_[paf::kPafFileCount];
  gedcom::Reporter& warnings_;
};

}  // namespace gedcom_export
