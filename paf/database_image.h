#pragma once

#include <cstdint>
#include <string>

#include "paf/file_table.h"
#include "paf/read_warnings.h"
#include "paf/record_source.h"
#include "paf/records.h"

// The PAF files of a folder read whole into memory once, and their records
// read from those bytes as the chart run reads them from the files
// (paf/record_source.h): record n starts at n * record length, a record the
// file does not hold at all reads as zeros (a warning), a record cut short
// is completed with zeros, and links are handed on as they stand. A reader
// that visits every record (an export, a person search, a server's pages)
// would be slow with one positioned read per record.
//
// The image does not change once it is made, and a read keeps nothing: its
// warnings go to the sink the caller passes to that read. Any number of
// threads may read one image at once.
namespace paf {

class DatabaseImage {
 public:
  // Reads name2.dat, indiv2.dat, marr2.dat and notes2.dat from `dir` (the
  // submitter file is not read). A file that cannot be read (or is not an
  // ordinary file) is reported to `warnings` and then reads as empty.
  DatabaseImage(const std::string& dir, ReadWarnings& warnings);

  // False when indiv2.dat could not be read.
  bool hasIndividuals() const;
  // The highest valid RIN: the record count in the header of indiv2.dat.
  uint16_t rinMax() const { return files_[kIndividualFile].recCount; }
  // True when indiv2.dat holds at least one byte of record `rin`.
  bool holdsIndividual(uint16_t rin) const;

  // The person with RIN `rin`; the zero record, without a read, for 0 or
  // above rinMax().
  IndividualRecord individual(uint16_t rin, ReadWarnings& warnings) const;
  MarriageRecord marriage(uint16_t mrin, ReadWarnings& warnings) const;
  NoteRecord note(uint16_t n, ReadWarnings& warnings) const;
  // The text of name piece n: up to its first NUL, at most 17 bytes.
  std::string pieceText(uint16_t n, ReadWarnings& warnings) const;

 private:
  struct FileImage {
    MemoryRecords records;  // the whole file
    bool opened = false;
    uint16_t recCount = 0;  // the header's record count
  };

  // The bytes of record n of `file`, completed with zeros, into `buffer`.
  void record(int file, uint16_t n, uint8_t* buffer,
              ReadWarnings& warnings) const;

  FileImage files_[kPafFileCount];
};

}  // namespace paf
