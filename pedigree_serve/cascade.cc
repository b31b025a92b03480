/*
 * Collects what a chart run tells, under one lock, and turns stretches of printer bytes into lines
 * of text. The run's calls change the state under the writer lock and wake the waiters once it is
 * released; each waiter then tests its condition again under the reader lock. At least one
 * addChart must come before finish, which takes the report's path from the file opened there.
 */
#include "pedigree_serve/cascade.h"

#include "pedigree_serve/pages.h"
#include "platform/fatal.h"
#include "render/charset.h"
#include "render/page_text.h"
#include "render/printed_page.h"

namespace pedigree_serve {
namespace {

// The lines of all the pages run on into one list with no mark between pages; compressed keeps the
// value of the last page.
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

// The end of a range is exclusive: begin 100 and end 350 give offset 100 and size 250.
PageSpan spanOf(const chart::ByteRange& range) {
  return {static_cast<std::size_t>(range.begin),
          static_cast<std::size_t>(range.end - range.begin)};
}

// An index line as printed: its bytes without the line end.
std::string indexLineText(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.remove_suffix(1);
  const render::PageText text = printed(line);
  return text.lines.empty() ? std::string() : utf8Of(text.lines.front());
}

}  // namespace

TextPage pageText(const KeptFile& file, PageSpan span) {
  return {printed(file.read(span.offset, span.size)).lines};
}

std::size_t CascadeText::bytes() const {
  std::size_t total = sizeof *this;
  if (report) total += report->size();
  if (index) total += index->size();
  for (const auto& [number, sheet] : charts) {
    total += sizeof sheet + 64 + sheet.person.capacity() +
             sheet.notes.capacity() * sizeof(PageSpan) +
             sheet.record.notesPages.capacity() * sizeof(chart::ByteRange);
  }
  for (const std::string& line : indexHeading) total += line.capacity();
  for (const IndexEntry& entry : entries) {
    total += sizeof entry + entry.line.capacity();
  }
  return total;
}

void Cascade::addChart(const std::string& report,
                       const chart::ChartRecord& record, std::string person) {
  {
    platform::WriterLock lock(mutex_);
    // The first chart opens the report; later charts only add their spans over the same file.
    if (!text_.report) text_.report = std::make_unique<KeptFile>(report);
    ChartSheet& sheet = text_.charts[record.chartNo];
    sheet.record = record;
    sheet.person = std::move(person);
    sheet.page = spanOf(record.page);
    for (const chart::ByteRange& notes : record.notesPages)
      sheet.notes.push_back(spanOf(notes));
  }
  changed_.notify_all();
}

void Cascade::finish(const std::string& reportAs, const std::string& index,
                     const std::string& indexAs,
                     const std::vector<chart::ByteRange>& indexPages,
                     const std::vector<run::IndexLineRecord>& indexLines) {
  {
    platform::WriterLock lock(mutex_);
    // Both files are replaced while the writer lock is held, so no reader in when() meets a
    // cascade with one of them changed and the other not.
    text_.report = KeptFile::moved(text_.report->path(), reportAs);
    text_.index = KeptFile::moved(index, indexAs);
    // The heading: the lines of the first page above its first name.
    if (!indexPages.empty()) {
      // If the first name's line begins at byte 420, the heading is read from bytes 0 to 419. With
      // no names the whole first page is heading.
      const std::uint64_t end = indexLines.empty()
                                    ? indexPages.front().end
                                    : indexLines.front().line.begin;
      const TextPage heading =
          pageText(*text_.index, {0, static_cast<std::size_t>(end)});
      for (const std::u32string& line : heading.lines) {
        // Blank lines are kept only between texts: here those before the first text are skipped,
        // and the loop below takes off those after the last.
        if (!line.empty() || !text_.indexHeading.empty())
          text_.indexHeading.push_back(utf8Of(line));
      }
      while (!text_.indexHeading.empty() && text_.indexHeading.back().empty())
        text_.indexHeading.pop_back();
    }
    // Read once as a whole, so that each entry below is cut from memory.
    const std::string bytes = text_.index->read(0, text_.index->size());
    text_.entries.reserve(indexLines.size());
    for (const run::IndexLineRecord& line : indexLines) {
      const PageSpan span = spanOf(line.line);
      // An index shorter than the run wrote it has lost names: no index.
      if (span.offset + span.size > bytes.size()) {
        platform::fail(1, "The index of names " + indexAs +
                              " is shorter than the chart run wrote it.\n");
      }
      text_.entries.push_back({indexLineText(std::string_view(bytes).substr(
                                   span.offset, span.size)),
                               line.rin, line.chart});
    }
    // Set last, when the entries are complete. From here whole(n) is true for any number, so a
    // reader must still look the chart up in the map.
    text_.done = true;
  }
  changed_.notify_all();
}

void Cascade::fail(std::string message) {
  {
    platform::WriterLock lock(mutex_);
    // A failure outranks everything told before: when() now gives the message even for charts
    // already added.
    failed_ = true;
    failure_ = std::move(message);
  }
  changed_.notify_all();
}

std::size_t Cascade::bytes() const {
  platform::ReaderLock lock(mutex_);
  return text_.bytes() + heldBytes_;
}

}  // namespace pedigree_serve
