#pragma once

#include "chart/ledger.h"
#include "run/bookkeeping.h"
#include "run/index_file.h"

// The ledger that chart assembly receives during a run: the RIN map and the
// continuation queue of the bookkeeping files, and the index work file.
namespace run {

class RunLedger : public chart::Ledger {
 public:
  RunLedger(Bookkeeping& bookkeeping, IndexFile& indexFile)
      : bookkeeping_(bookkeeping), indexFile_(indexFile) {}

  int readChartSlot(chart::ChartSlot& slot, uint16_t rin) override;
  int writeChartSlot(const chart::ChartSlot& slot, uint16_t rin) override;
  void appendContEntry(const chart::ContinuationEntry& entry) override;
  void writeIndexLine(const char* name, uint16_t rin, int16_t chartNo,
                      const char* born, const char* died) override;

 private:
  Bookkeeping& bookkeeping_;
  IndexFile& indexFile_;
};

}  // namespace run
