#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chart/chart_page.h"

// What one finished chart holds, as data: who stands at each of its fifteen
// positions, which positions only refer to an earlier chart, the numbers of
// the continuation charts, the line that ties person 1 to an earlier chart,
// and where its page and notes pages lie in the report.
namespace chart {

// Bytes [begin, end) of the report, as they stand in the file.
struct ByteRange {
  uint64_t begin = 0;
  uint64_t end = 0;
};

// Where text stands on the chart page: its line (0 to 62), first column and
// length; a length of 0 for text that is not there.
struct PageSpan {
  int16_t line = 0;
  int16_t column = 0;
  int16_t length = 0;
};

struct PositionRecord {
  uint16_t rin = 0;     // the person at the position; 0: nobody stands there
  bool inFull = false;  // name, dates and places printed (and indexed)
  // Instead of the data: "This person is the same person as no.
  // refPosition on chart no. refChart".
  bool crossReference = false;
  int16_t refChart = 0;
  int16_t refPosition = 0;  // 1..15
  // Positions 8..15 whose ancestry goes on: the continuation chart number
  // printed in the box, and whether that chart was queued (the generation
  // limit may forbid it).
  bool continued = false;
  int16_t continuationChart = 0;
  bool continuationQueued = false;
  // The text that stands for each of the above on the page: the name (with
  // its "-RIN"), the two lines of the cross reference, the continuation
  // number.
  PageSpan name;
  PageSpan reference[2];
  PageSpan continuation;
};

struct ChartRecord {
  int16_t chartNo = 0;
  int16_t generation = 0;  // of person 1
  uint16_t rootRin = 0;
  uint16_t spouseRin = 0;  // the partner printed with person 1; 0: none
  // "Number 1 on this chart is the same as no. rootPosition on chart no.
  // rootChart", printed when person 1 already stands on an earlier chart.
  bool hasRootLine = false;
  int16_t rootChart = 0;
  int16_t rootPosition = 0;
  PageSpan rootLine;    // the root line's text
  PageSpan spouseName;  // the partner's name beside person 1
  std::array<PositionRecord, kPositions> positions{};  // [position - 1]
  ByteRange page;  // the chart page, printer control bytes and form feed
  std::vector<ByteRange> notesPages;  // each with its form feed
};

}  // namespace chart
