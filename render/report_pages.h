#pragma once

#include <string>
#include <vector>

#include "render/page_text.h"

// Recognises the pages that the report and the index of names are made of,
// from their text alone, and finds on them every printed chart number that a
// reader may want to follow.
//
// A chart page is a page in compressed print whose line 1 holds
// "PEDIGREE CHART" at column 57 and whose line 3 holds "Chart no. N" at
// column 116. On it:
// - the continuation number beside each box of positions 8 to 15 (right
//   aligned in columns 128 to 131 of the box's BORN line),
// - each cross reference "This person is the same person" / "as no. P on
//   chart no. C" (columns from 13, 55 or 97 of the box's second and third
//   line),
// - the root line "Number 1 on this chart is the same as no. P on chart no.
//   C" (line 5, column 0).
// A notes page starts with "Page N of notes for chart no. C"; an index page
// with "INDEX OF NAMES ON PEDIGREE CHART", and each of its name lines holds
// a chart number in columns 42 to 45.
namespace render {

enum class PageKind { kOther, kChart, kNotes, kIndex };

// `length` columns from `column` of line `line` of a page.
struct TextSpan {
  int line = 0;
  int column = 0;
  int length = 0;
};

// Printed text that names chart `chart`: one span, or the two lines of a
// cross reference.
struct ChartReference {
  std::vector<TextSpan> spans;
  int chart = 0;
};

struct PageFacts {
  PageKind kind = PageKind::kOther;
  // A chart page: its number. A notes page: the chart it belongs to.
  int chart = 0;
  int notesPage = 0;      // a notes page: its number
  std::u32string person;  // a chart page: person 1's name, without its RIN
  // A chart page with a root line: the chart and the position on it that
  // its person 1 is; 0 on a first chart.
  int rootChart = 0;
  int rootPosition = 0;
  std::vector<ChartReference> references;
};

PageFacts recognizePage(const PageText& text);

}  // namespace render
