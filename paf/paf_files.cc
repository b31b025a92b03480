/*
 * Holds the descriptors of one folder's files, opens them one at a time and reads single records
 * by number. The constructor fills in names and lengths from kPafFiles and opens nothing, so
 * openPafFile has to come before a useful read. A failed open or read is passed to report and the
 * caller goes on.
 */
#include "paf/paf_files.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/files.h"

namespace paf {

PafFileSet::PafFileSet(platform::Console& console, std::string folder,
                       ProblemSink* sink)
    : console_(console), folder_(std::move(folder)), sink_(sink) {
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
  // Reset first, so a failed open leaves the count at 0.
  file.rec_count = 0;
  file.stream = FileRecords::open(platform::joinPath(folder_, file.fileName));
  if (!file.stream.isOpen()) {
    Problem problem;
    problem.kind = Problem::Kind::kCannotOpen;
    problem.file = file.fileName;
    problem.error = errno;
    report(std::move(problem));
    return;
  }
  file.rec_count = readHeaderCount(file.stream);
}

void PafFileSet::readPafRecord(const PafFile& file, uint16_t n,
                               uint8_t* buffer) {
  const size_t length = static_cast<size_t>(file.recordLength);
  // A record cut short returns more than 0 and is not reported.
  if (readRecord(file.stream, length, n, buffer) == 0) {
    Problem problem;
    problem.kind = Problem::Kind::kReadError;
    problem.record = n;
    report(std::move(problem));
  }
}

void PafFileSet::report(Problem problem) {
  reportProblem(console_, sink_, std::move(problem));
}

}  // namespace paf
