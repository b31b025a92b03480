#include "pedigree_serve/cascade.h"

#include "render/charset.h"
#include "render/page_text.h"
#include "render/printed_page.h"

namespace pedigree_serve {
namespace {

// Every page of `bytes`, as the printer of the run prints it, on an endless
// carriage: the web page shows whole lines.
std::vector<render::PageText> pagesOf(std::string_view bytes, bool hp) {
  render::InterpretOptions options;
  std::vector<render::PageText> pages;
  render::PrinterStream printer(
      options, hp ? render::Charset::kRoman8 : render::Charset::kCp437,
      [&pages](render::PrintedPage&& page) {
        pages.push_back(render::pageTextOf(page));
      });
  printer.feed(bytes);
  printer.finish();
  return pages;
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The RIN of an index line: the number that stands before its chart number.
uint16_t rinBefore(const std::u32string& line, int column) {
  int end = column;
  while (end > 0 && line[end - 1] == U' ') --end;
  int start = end;
  while (start > 0 && isDigit(line[start - 1])) --start;
  if (start == end || end - start > 5) return 0;
  unsigned value = 0;
  for (int i = start; i < end; ++i) value = value * 10 + (line[i] - U'0');
  return value <= 0xFFFF ? static_cast<uint16_t>(value) : 0;
}

std::size_t pageBytes(const TextPage& page) {
  std::size_t bytes = sizeof page;
  for (const auto& line : page.lines) bytes += line.size() * 4 + 32;
  return bytes + page.references.size() * 64;
}

}  // namespace

Cascade readCascade(std::string report, std::string index) {
  Cascade cascade;
  const bool hp = render::holdsPclSequence(report);
  ChartSheet* current = nullptr;
  for (render::PageText& text : pagesOf(report, hp)) {
    render::PageFacts facts = render::recognizePage(text);
    TextPage page{std::move(text.lines), std::move(facts.references)};
    if (facts.kind == render::PageKind::kChart) {
      current = &cascade.charts[facts.chart];
      current->page = std::move(page);
      current->person = std::move(facts.person);
    } else if (facts.kind == render::PageKind::kNotes) {
      auto it = cascade.charts.find(facts.chart);
      if (it != cascade.charts.end()) it->second.notes.push_back(std::move(page));
    } else if (current && !page.lines.empty()) {
      // A page the recogniser does not name goes with the chart before it.
      current->notes.push_back(std::move(page));
    }
  }
  for (render::PageText& text : pagesOf(index, hp)) {
    render::PageFacts facts = render::recognizePage(text);
    if (facts.kind != render::PageKind::kIndex) continue;
    for (const render::ChartReference& ref : facts.references) {
      const render::TextSpan& span = ref.spans.front();
      const std::u32string& line = text.lines[span.line];
      const uint16_t rin = rinBefore(line, span.column);
      cascade.entries.push_back({line, rin, ref.chart});
      auto it = cascade.charts.find(ref.chart);
      if (rin != 0 && it != cascade.charts.end()) {
        it->second.persons.push_back(rin);
      }
    }
    cascade.indexPages.push_back(
        {std::move(text.lines), std::move(facts.references)});
  }
  cascade.report = std::move(report);
  cascade.index = std::move(index);
  return cascade;
}

std::size_t Cascade::bytes() const {
  std::size_t total = sizeof *this + report.size() + index.size();
  for (const auto& [number, sheet] : charts) {
    total += pageBytes(sheet.page) + sheet.persons.size() * 2;
    for (const TextPage& page : sheet.notes) total += pageBytes(page);
  }
  for (const TextPage& page : indexPages) total += pageBytes(page);
  for (const IndexEntry& entry : entries) total += entry.line.size() * 4 + 48;
  return total;
}

}  // namespace pedigree_serve
