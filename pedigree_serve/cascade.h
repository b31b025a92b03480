#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "render/report_pages.h"

// A person's cascade as the chart run printed it, read into pages of text:
// every chart page with its notes pages, the pages of the index of names,
// and which persons the index puts on each chart. The pages are read by the
// renderer's printer and page recogniser, so the page shows what the sheet
// shows and links what the PDF links.
namespace pedigree_serve {

// The cascade's person and spouse (0: none): what a cascade is made for.
struct CascadeKey {
  uint16_t rin = 0;
  uint16_t spouse = 0;
  auto operator<=>(const CascadeKey&) const = default;
};

// A printed page as lines of characters, and the spans on it that name a
// chart.
struct TextPage {
  std::vector<std::u32string> lines;
  std::vector<render::ChartReference> references;
};

struct ChartSheet {
  TextPage page;
  std::u32string person;  // person 1 of the chart, as the page names them
  std::vector<TextPage> notes;
  std::vector<uint16_t> persons;  // the RINs the index lists on this chart
};

// One line of the index of names: the line as printed, and its links.
struct IndexEntry {
  std::u32string line;
  uint16_t rin = 0;
  int chart = 0;
};

struct Cascade {
  std::string report;  // pedigree.rpt as written
  std::string index;   // pedigree.ndx as written
  std::map<int, ChartSheet> charts;
  std::vector<TextPage> indexPages;
  std::vector<IndexEntry> entries;  // the name lines of the index, in order

  // About how much memory the cascade holds.
  std::size_t bytes() const;
};

// Reads the pages of a report and its index.
Cascade readCascade(std::string report, std::string index);

}  // namespace pedigree_serve
