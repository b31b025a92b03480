#include "pedigree_serve/cascade.h"

#include "pedigree_serve/pages.h"
#include "render/charset.h"
#include "render/page_text.h"
#include "render/printed_page.h"

namespace pedigree_serve {
namespace {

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

render::PageText printed(std::string_view bytes) {
  render::InterpretOptions options;
  std::vector<render::PrintedPage> pages =
      render::interpretPrinterBytes(bytes, options);
  render::PageText text;
  for (const render::PrintedPage& page : pages) {
    render::PageText part = render::pageTextOf(page);
    text.compressed = part.compressed;
    for (auto& line : part.lines) text.lines.push_back(std::move(line));
  }
  return text;
}

// The spans of the pages in `bytes` from `from`: each ends with its form
// feed; the rest after the last one is a page only when `complete`.
std::vector<PageSpan> pageSpans(std::string_view bytes, std::size_t from,
                                bool complete) {
  std::vector<PageSpan> spans;
  while (from < bytes.size()) {
    const std::size_t feed = bytes.find('\f', from);
    if (feed == std::string_view::npos) {
      if (complete) spans.push_back({from, bytes.size() - from});
      break;
    }
    spans.push_back({from, feed + 1 - from});
    from = feed + 1;
  }
  return spans;
}

}  // namespace

TextPage pageText(std::string_view bytes, PageSpan span) {
  render::PageText text = printed(bytes.substr(span.offset, span.size));
  render::PageFacts facts = render::recognizePage(text);
  return {std::move(text.lines), std::move(facts.references)};
}

void CascadeText::readPages(bool complete) {
  for (const PageSpan& span : pageSpans(report, read, complete)) {
    read = span.offset + span.size;
    render::PageText text =
        printed(std::string_view(report).substr(span.offset, span.size));
    const render::PageFacts facts = render::recognizePage(text);
    if (facts.kind == render::PageKind::kChart) {
      ChartSheet& sheet = charts[facts.chart];
      sheet.page = span;
      sheet.person = utf8Of(facts.person);
      lastChart = facts.chart;
    } else if (lastChart != 0 && !text.lines.empty()) {
      // Notes pages, and any page the recogniser does not name, go with the
      // chart before them.
      charts[lastChart].notes.push_back(span);
    }
  }
}

void CascadeText::readIndex(std::string bytes) {
  index = std::move(bytes);
  for (const PageSpan& span : pageSpans(index, 0, true)) {
    render::PageText text =
        printed(std::string_view(index).substr(span.offset, span.size));
    const render::PageFacts facts = render::recognizePage(text);
    if (facts.kind != render::PageKind::kIndex) continue;
    indexPages.push_back(span);
    for (const render::ChartReference& ref : facts.references) {
      const std::u32string& line = text.lines[ref.spans.front().line];
      const uint16_t rin = rinBefore(line, ref.spans.front().column);
      entries.push_back({utf8Of(line), rin, ref.chart});
      auto it = charts.find(ref.chart);
      if (rin != 0 && it != charts.end()) it->second.persons.push_back(rin);
    }
  }
  done = true;
}

std::size_t CascadeText::bytes() const {
  std::size_t total = sizeof *this + report.capacity() + index.capacity();
  for (const auto& [number, sheet] : charts) {
    total += sizeof sheet + 64 + sheet.person.capacity() +
             sheet.notes.capacity() * sizeof(PageSpan) +
             sheet.persons.capacity() * 2;
  }
  total += indexPages.capacity() * sizeof(PageSpan);
  for (const IndexEntry& entry : entries) {
    total += sizeof entry + entry.line.capacity();
  }
  return total;
}

void Cascade::grow(std::string_view report) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    text_.report.append(report);
    text_.readPages(false);
  }
  changed_.notify_all();
}

void Cascade::finish(std::string index) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    text_.readPages(true);
    text_.readIndex(std::move(index));
    text_.report.shrink_to_fit();
  }
  changed_.notify_all();
}

void Cascade::fail(std::string message) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    failed_ = true;
    failure_ = std::move(message);
  }
  changed_.notify_all();
}

std::size_t Cascade::bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_.bytes();
}

}  // namespace pedigree_serve
