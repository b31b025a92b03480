#pragma once

#include <cstdint>

// What chart assembly remembers between charts, seen from the chart side: the
// RIN map (where each person already stands), the continuation queue (the
// charts still to be made) and the unsorted index of names. The run driver
// owns the files behind them and hands chart assembly a Ledger.
namespace chart {

// One entry of the RIN map, 4 bytes on disk: chartNo (2, signed, little
// endian), position index 0..14 (1), placed (1).
struct ChartSlot {
  int16_t chartNo = 0;
  uint8_t position = 0;
  uint8_t placed = 0;
};

// One entry of the continuation queue, 12 bytes on disk: six 16-bit little
// endian numbers in this order.
struct ContinuationEntry {
  uint16_t rin = 0;        // person 1 of the continuation chart
  uint16_t spouseRin = 0;  // that person's partner on the queuing chart
  int16_t chartNo = 0;     // number given to the continuation chart
  int16_t position = 0;    // 8..15 on the queuing chart
  int16_t fromChart = 0;   // the queuing chart
  int16_t generation = 0;  // generation of the continuation chart's root
};

class Ledger {
 public:
  virtual ~Ledger() = default;
  // 1 when read (an entry past the file's end reads as zero), 0 on a
  // positioning failure. Failing to open the file ends the run.
  virtual int readChartSlot(ChartSlot& slot, uint16_t rin) = 0;
  // 1 when written; a write that fails ends the run.
  virtual int writeChartSlot(const ChartSlot& slot, uint16_t rin) = 0;
  virtual void appendContEntry(const ContinuationEntry& entry) = 0;
  // Writes the index line of a person printed in full: the name (surname
  // first), the RIN, the chart number and the birth and death date texts.
  virtual void writeIndexLine(const char* name, uint16_t rin, int16_t chartNo,
                              const char* born, const char* died) = 0;
};

}  // namespace chart
