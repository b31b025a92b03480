#pragma once

#include <cstdint>
#include <string>

#include "paf/file_table.h"
#include "paf/problems.h"
#include "paf/record_source.h"
#include "platform/console.h"

// The five PAF version-2 files of one folder (paf/file_table.h).
// Each is a sequence of fixed-length records addressed by number; record 0 is
// the header, whose first ten bytes hold the number of the last record as
// text (paf/record_source.h). Record n starts at byte n * recordLength. Files
// are opened read-only and never written; every record read is one
// positioned read of one record.
namespace paf {

struct PafFile {
  char fileName[30];
  int16_t recordLength;
  FileRecords stream;      // not open before the open or after a failed one
  uint16_t rec_count = 0;  // number of the last data record, from the header
};

// The file set: the five descriptors, rin_max, and the console (and the
// problem sink, if any) that opens and record reads report to. Owned by the
// run driver; the files stay open until it goes. The files are read in
// `folder` ("" is the current folder).
class PafFileSet {
 public:
  explicit PafFileSet(platform::Console& console, std::string folder = {},
                      ProblemSink* sink = nullptr);
  PafFileSet(const PafFileSet&) = delete;
  PafFileSet& operator=(const PafFileSet&) = delete;

  // The descriptor of file number 0 to 4; nullptr for any other number.
  PafFile* pafFileByNumber(int number);

  // Opens the file read-only and reads rec_count from its header. A file that
  // cannot be opened (or is not an ordinary file) is reported with
  // "Cannot open %s.\n" on standard error and stays unopened.
  void openPafFile(PafFile& file);

  // Reads record n into buffer (at least recordLength bytes). Bytes the file
  // does not deliver are zero; a read that delivers nothing, or a read of an
  // unopened file, prints "Error in read %u\n" on standard output.
  void readPafRecord(const PafFile& file, uint16_t n, uint8_t* buffer);

  platform::Console& console() { return console_; }
  // Reports a problem of the run on its console and to its sink.
  void report(Problem problem);

  uint16_t rin_max =
      0;  // highest valid RIN; set by the run driver after the opens

 private:
  PafFile files_[kPafFileCount];
  platform::Console& console_;
  std::string folder_;
  ProblemSink* sink_;
};

}  // namespace paf
