#pragma once

// Test fixture: report bytes as the main program writes them, built in code,
// with the lines each page must show.
#include <string>
#include <vector>

namespace render_test {

enum class PrinterKind { kEpson, kHp };

struct SampleReport {
  std::string bytes;
  std::vector<std::vector<std::string>> pages;  // the lines of each page
};

inline void placeAt(std::string& line, size_t column, const std::string& text) {
  if (line.size() < column + text.size())
    line.resize(column + text.size(), ' ');
  line.replace(column, text.size(), text);
}

// A chart page in the layout of the real one: the heading, person 1 at line
// 31, person 8 at line 8 (number in column 87, name from column 90) with its
// continuation chart number in columns 128 to 131, and a place reaching
// column 132, so that the widest line holds 133 characters.
inline std::vector<std::string> chartLines(int chartNo,
                                           const std::string& name8) {
  std::vector<std::string> lines(63, " ");
  lines[0] = "";
  placeAt(lines[1], 57, "PEDIGREE CHART");
  placeAt(lines[3], 59, "3 Mar 2024");
  placeAt(lines[3], 116, "Chart no. " + std::to_string(chartNo));
  lines[8] = std::string(87, ' ') + "8 -" + name8;
  lines[8] += std::string(130 - lines[8].size(), '-');
  placeAt(lines[9], 88, "| BORN:  12 Jan 1790");
  placeAt(lines[9], 128, "  17");
  placeAt(lines[10], 88, "| PLACE: St Martin in the Fields, London, UK.");
  placeAt(lines[31], 3, "1 -Mary Ann Whitfield-1" + std::string(18, '-'));
  placeAt(lines[32], 4, "| BORN:  4 Jul 1872");
  placeAt(lines[57], 3, "Name and address of submitter:");
  placeAt(lines[62], 3, "Phone:");
  placeAt(lines[62], 90, "PLACE:");
  return lines;
}

inline std::string crlfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

inline std::string compressedOn(PrinterKind kind) {
  return kind == PrinterKind::kEpson ? "\x0f"
                                     : "\x1b&l6D\x1b(8U\x1b(s0P\x1b&k2S";
}

inline std::string compressedOff(PrinterKind kind) {
  return kind == PrinterKind::kEpson ? "\x12"
                                     : "\x1b&l6D\x1b(8U\x1b(s0P\x1b&k0S";
}

// Two charts, the first followed by one notes page.
inline SampleReport sampleReport(PrinterKind kind) {
  SampleReport report;
  report.pages.push_back(chartLines(1, "John Whitfield-12"));
  report.pages.push_back({
      "                                  Page 1 of notes for chart no. 1",
      "",
      "",
      "Mary Ann Whitfield [1]",
      "  Baptised at St Mary's, aged two weeks.",
      " ",
  });
  report.pages.push_back(chartLines(17, "Thomas Whitfield-40"));
  for (size_t i = 0; i < report.pages.size(); ++i) {
    bool chart = i != 1;
    if (chart) report.bytes += compressedOn(kind);
    report.bytes += crlfLines(report.pages[i]);
    if (chart) report.bytes += compressedOff(kind);
    report.bytes += "\f";
  }
  return report;
}

}  // namespace render_test
