#pragma once

#include <cstdint>
#include <string>

#include "chart/ledger.h"
#include "chart/work_folder.h"
#include "paf/problems.h"
#include "platform/console.h"

// The two binary work files that carry what the run remembers from one chart
// to the next, both in the run's work folder:
//
//   rin_file.$$$  the RIN map: one ChartSlot of 4 bytes per RIN 0..rin_max,
//                 RIN r at byte 4 * r.
//                   +0  chartNo   2 bytes, signed, little endian
//                   +2  position  1 byte, position index 0..14
//                   +3  placed    1 byte, 1 once placed on a finished chart
//   contfile.$$$  the continuation queue: one ContinuationEntry of 12 bytes
//                 per chart still to be made, entry i at byte 12 * i, six
//                 16-bit little-endian numbers: rin, spouseRin, chartNo,
//                 position, fromChart, generation.
//
// Every access opens its file, reads or writes exactly one record at its
// offset and closes the file again; nothing stays open between accesses. The
// number of queue entries is kept in memory and trusted over the file's size.
//
// Failures that end the run write their message to standard output and then
// throw platform::FatalError{-1}; so does a write or close that fails, after
// "Error writing %s\n" and the system's reason on standard error. A RIN map
// entry that cannot be read is a problem the run reports and goes on after.
namespace run {

class Bookkeeping {
 public:
  Bookkeeping(platform::Console& console, uint16_t rin_max,
              chart::WorkFolder work = {}, paf::ProblemSink* sink = nullptr);

  // Creates the RIN map with rin_max + 1 zero entries, emptying an older one.
  void createRinFile();
  // Fills `slot` with the entry of `rin` and gives 1; an entry past the file's
  // end reads as zero. Gives 0 (after a message) when the entry cannot be read.
  int readChartSlot(chart::ChartSlot& slot, uint16_t rin);
  // Writes the entry of `rin` and gives 1. An entry past the end extends the
  // file; the gap reads as zero.
  int writeChartSlot(const chart::ChartSlot& slot, uint16_t rin);
  void deleteRinFile();

  // Creates an empty queue and sets the entry count to 0.
  void createContFile();
  void appendContEntry(const chart::ContinuationEntry& entry);
  // Fills `entry` with entry `index` (0 = first appended) and gives 1; gives 0
  // for an index outside 0..contEntryCount() - 1 without touching the file.
  int readContEntry(chart::ContinuationEntry& entry, int32_t index);
  void deleteContFile();

  int32_t contEntryCount() const { return contEntryCount_; }
  uint16_t rinMax() const { return rin_max_; }

 private:
  int openFile(const std::string& path, int flags);
  // Writes all bytes and closes; a failure of either ends the run.
  void writeAndClose(int fd, const uint8_t* bytes, size_t size,
                     const char* name);

  platform::Console& console_;
  uint16_t rin_max_;
  chart::WorkFolder work_;
  paf::ProblemSink* sink_;
  std::string rinPath_;
  std::string contPath_;
  int32_t contEntryCount_ = 0;
};

}  // namespace run
