#include "pedigree_serve/cascade.h"

#include "pedigree_serve/pages.h"
#include "render/charset.h"
#include "render/page_text.h"
#include "render/printed_page.h"

namespace pedigree_serve {
namespace {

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

TextPage pageText(const KeptFile& file, PageSpan span) {
  render::PageText text = printed(file.read(span.offset, span.size));
  render::PageFacts facts = render::recognizePage(text);
  return {std::move(text.lines), std::move(facts.references)};
}

void CascadeText::readPages(bool complete) {
  constexpr std::size_t kPiece = 1 << 16;
  for (std::string more;
       !(more = report->read(read + unread.size(), kPiece)).empty();) {
    unread += more;
  }
  std::size_t from = 0;
  for (const PageSpan& span : pageSpans(unread, 0, complete)) {
    from = span.offset + span.size;
    render::PageText text =
        printed(std::string_view(unread).substr(span.offset, span.size));
    const render::PageFacts facts = render::recognizePage(text);
    const PageSpan at{read + span.offset, span.size};
    if (facts.kind == render::PageKind::kChart) {
      ChartSheet& sheet = charts[facts.chart];
      sheet.page = at;
      sheet.person = utf8Of(facts.person);
      sheet.rootChart = facts.rootChart;
      sheet.rootPosition = facts.rootPosition;
      lastChart = facts.chart;
    } else if (lastChart != 0 && !text.lines.empty()) {
      // Notes pages, and any page the recogniser does not name, go with the
      // chart before them.
      charts[lastChart].notes.push_back(at);
    }
  }
  unread.erase(0, from);
  read += from;
  if (complete) unread.shrink_to_fit();
}

void CascadeText::readIndex() {
  const std::string bytes = index->read(0, index->size());
  for (const PageSpan& span : pageSpans(bytes, 0, true)) {
    render::PageText text =
        printed(std::string_view(bytes).substr(span.offset, span.size));
    const render::PageFacts facts = render::recognizePage(text);
    if (facts.kind != render::PageKind::kIndex) continue;
    indexPages.push_back(span);
    for (const render::ChartReference& ref : facts.references) {
      entries.push_back(
          {utf8Of(text.lines[ref.spans.front().line]), ref.chart});
    }
  }
  done = true;
}

std::size_t CascadeText::bytes() const {
  std::size_t total = sizeof *this + unread.capacity();
  if (report) total += report->size();
  if (index) total += index->size();
  for (const auto& [number, sheet] : charts) {
    total += sizeof sheet + 64 + sheet.person.capacity() +
             sheet.notes.capacity() * sizeof(PageSpan);
  }
  total += indexPages.capacity() * sizeof(PageSpan);
  for (const IndexEntry& entry : entries) {
    total += sizeof entry + entry.line.capacity();
  }
  return total;
}

void Cascade::grow(const std::string& report) {
  {
    platform::WriterLock lock(mutex_);
    if (!text_.report) text_.report = std::make_unique<KeptFile>(report);
    text_.readPages(false);
  }
  changed_.notify_all();
}

void Cascade::finish(const std::string& reportAs, const std::string& index,
                     const std::string& indexAs) {
  {
    platform::WriterLock lock(mutex_);
    text_.readPages(true);
    text_.report = KeptFile::moved(text_.report->path(), reportAs);
    text_.index = KeptFile::moved(index, indexAs);
    text_.readIndex();
  }
  changed_.notify_all();
}

void Cascade::fail(std::string message) {
  {
    platform::WriterLock lock(mutex_);
    failed_ = true;
    failure_ = std::move(message);
  }
  changed_.notify_all();
}

std::size_t Cascade::bytes() const {
  platform::ReaderLock lock(mutex_);
  return text_.bytes();
}

}  // namespace pedigree_serve
