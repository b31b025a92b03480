/*
 * Hands slot reads, slot writes and continuation entries to the bookkeeping and index lines to the
 * index file, unchanged; it owns neither, so both must outlive the ledger.
 */
#include "run/run_ledger.h"

namespace run {

int RunLedger::readChartSlot(chart::ChartSlot& slot, uint16_t rin) {
  return bookkeeping_.readChartSlot(slot, rin);
}

int RunLedger::writeChartSlot(const chart::ChartSlot& slot, uint16_t rin) {
  return bookkeeping_.writeChartSlot(slot, rin);
}

void RunLedger::appendContEntry(const chart::ContinuationEntry& entry) {
  bookkeeping_.appendContEntry(entry);
}

void RunLedger::writeIndexLine(const char* name, uint16_t rin, int16_t chartNo,
                               const char* born, const char* died) {
  indexFile_.writeIndexLine(name, rin, chartNo, born, died);
}

}  // namespace run
