#pragma once

#include <cstdint>

#include "chart/chain_guard.h"
#include "chart/chart_page.h"
#include "chart/chart_record.h"
#include "chart/ledger.h"
#include "chart/run_settings.h"
#include "chart/work_folder.h"
#include "paf/paf_files.h"
#include "paf/records.h"
#include "platform/console.h"
#include "platform/file_stream.h"

// Chart assembly: one complete four-generation chart from a root person and
// the partner shown beside the root. Positions are 1 to 15; the father of
// position n stands at 2n and the mother at 2n+1. A person already placed on
// an earlier chart gets a cross reference instead of the data (position 1
// excepted), and every great-grandparent (8 to 15) whose ancestry goes on gets
// the number of a continuation chart, queued unless the generation limit
// forbids it. The page and its notes pages go to the report; only then are
// the chart's persons recorded in the RIN map. The notes work file lies in
// the work folder; a failed write or close of it ends the run.
namespace chart {

class ChartMaker {
 public:
  ChartMaker(RunSettings& settings, RunState& state, paf::PafFileSet& files,
             Ledger& ledger, platform::Console& console,
             const WorkFolder& work);

  // Makes the chart of `rootRin` with `spouseRin` beside it; returns 1.
  // `generations` is always 4.
  int makeChart(platform::FileWriter& report, int generations, uint16_t rootRin,
                uint16_t spouseRin);

  // Finds the person at position k of the chart rooted at rootRin; 1 when
  // found, with outRin and outRecord filled; 0 when nobody stands there.
  int findAncestor(uint16_t rootRin, int k, uint16_t& outRin,
                   paf::IndividualRecord& outRecord);

  // Lays person P (RIN r) into position index i, with partner Q; 1 when the
  // data was laid in, 0 when a cross reference was.
  int fillPosition(const paf::IndividualRecord& person,
                   const paf::IndividualRecord& partner, int i, uint16_t rin);

  const ChartPage& page() const { return page_; }
  // What the chart last made holds, complete once makeChart returns.
  const ChartRecord& record() const { return record_; }

 private:
  struct Placed {
    uint16_t rin;
    uint8_t index;
  };

  bool findsAnyone(uint16_t rootRin, int k);
  void fillPerson(int k, uint16_t rootRin, uint16_t spouseRin,
                  platform::FileWriter& notes);
  void placeMarriage(const paf::IndividualRecord& person,
                     const paf::IndividualRecord& partner, uint16_t rin,
                     int line, int column);
  void placeDate(int line, int column, const paf::PafDate& date);
  void placePlace(int line, int column, const paf::Place& place);
  void queueContinuation(int k, uint16_t rin, uint16_t partnerRin);

  RunSettings& settings_;
  RunState& state_;
  paf::PafFileSet& files_;
  Ledger& ledger_;
  platform::Console& console_;
  const WorkFolder& work_;
  const std::string notesPath_;
  ChartPage page_;
  ChartRecord record_;
  ChainGuard guard_;
  Placed placedPersons_[15];
  int placedCount_ = 0;
};

}  // namespace chart
