#include "paf/paf_files.h"

#include <cstdio>

namespace paf {

PafFileSet::PafFileSet(platform::Console& console) : console_(console) {
  for (int n = 0; n < kPafFileCount; ++n) {
    PafFile& file = files_[n];
    std::snprintf(file.fileName, sizeof file.fileName, "%s", kPafFiles[n].name);
    file.recordLength = static_cast<int16_t>(kPafFiles[n].recordLength);
  }
}

PafFile* PafFileSet::pafFileByNumber(int number) {
  if (number < 0 || number >= kPafFileCount) return nullptr;
  return &files_[number];
}

void PafFileSet::openPafFile(PafFile& file) {
  file.rec_count = 0;
  file.stream = FileRecords::open(file.fileName);
  if (!file.stream.isOpen()) {
    console_.errf("Cannot open %s.\n", file.fileName);
    return;
  }
  file.rec_count = readHeaderCount(file.stream);
}

void PafFileSet::readPafRecord(const PafFile& file, uint16_t n,
                               uint8_t* buffer) {
  const size_t length = static_cast<size_t>(file.recordLength);
  if (readRecord(file.stream, length, n, buffer) == 0) {
    console_.outf("Error in read %u\n", static_cast<unsigned>(n));
  }
}

}  // namespace paf
