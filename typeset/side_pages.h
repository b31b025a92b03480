#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "typeset/chart_view.h"
#include "typeset/flow_layout.h"
#include "typeset/page_layout.h"
#include "typeset/typesetter.h"

// The pages beside the charts: a chart's notes as wrapped paragraphs, and
// the index of names in columns, each entry a link to its chart.
namespace typeset {

// The notes of the chart's persons; none when nobody on it has notes.
std::vector<PageLayout> layoutNotes(const Typesetter& typesetter,
                                    const ChartView& chart,
                                    const PaperSize& paper);

struct IndexEntry {
  std::string sortKey;  // folded surname, then given names
  std::string name;     // "Smith, John Henry-58"
  EventText birth;
  EventText death;
  int chartNo = 0;
};

// The index entries of the persons a chart shows in full.
std::vector<IndexEntry> indexEntries(const ChartView& chart);

// The entries sorted by name, each person and chart once, in pages.
std::vector<PageLayout> layoutIndex(const Typesetter& typesetter,
                                    std::vector<IndexEntry> entries,
                                    const PaperSize& paper);

// The same in steps, for the measuring to be shared out between threads:
// the entries as paragraphs in their order, and the frame of the pages.
std::vector<FlowItem> indexItems(std::vector<IndexEntry> entries);
FlowFrame indexFrame(const Typesetter& typesetter, const PaperSize& paper);

// A line of notes "Label: text" split before its text, or an empty label.
struct LabelledLine {
  std::string label;
  std::string text;
};
LabelledLine splitLabel(const std::string& line);

// The lines of a person's notes as paragraphs: the lines that run on are
// joined, an empty line or a labelled line ("Buried: ...") begins a new one.
struct NoteParagraph {
  std::string label;
  std::string text;
  bool afterBlank = false;  // an empty line stood before it
};
std::vector<NoteParagraph> noteParagraphs(
    const std::vector<std::string>& lines);

}  // namespace typeset
