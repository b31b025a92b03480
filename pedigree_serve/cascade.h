#pragma once

#include <compare>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/report_pages.h"

// A person's cascade as the chart run prints it, read while the run goes
// on: the report's bytes as they come, and a table of its pages (which chart
// a page is, its notes pages, the persons the index puts on it). A page's
// text is read again from its bytes when it is shown, so that a cascade of
// thousands of charts holds little more than its report. The pages are read
// by the renderer's printer and page recogniser, so the page shows what the
// sheet shows and links what the PDF links.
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

// Where a page lies in the report or the index.
struct PageSpan {
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct ChartSheet {
  PageSpan page;
  std::vector<PageSpan> notes;
  std::string person;             // person 1 of the chart, as the page names them
  std::vector<uint16_t> persons;  // the RINs the index lists on this chart
};

// One line of the index of names, as printed, and the chart it names.
struct IndexEntry {
  std::string line;
  uint16_t rin = 0;
  int chart = 0;
};

// The pages read so far. Not safe for threads: Cascade guards it.
struct CascadeText {
  std::string report;  // pedigree.rpt as far as it is written
  std::string index;   // pedigree.ndx, once the run is done
  std::map<int, ChartSheet> charts;
  std::vector<PageSpan> indexPages;
  std::vector<IndexEntry> entries;
  std::size_t read = 0;  // bytes of the report read into pages
  int lastChart = 0;     // the chart page read last; its notes may follow
  bool done = false;

  // Reads the pages that are whole (ended by a form feed), or, when the
  // report is complete, all of them.
  void readPages(bool complete);
  // Reads the index of names and marks the cascade complete.
  void readIndex(std::string bytes);
  // True when chart `n` and its notes pages are read.
  bool whole(int n) const { return done || (charts.count(n) && lastChart > n); }
  std::size_t bytes() const;
};

// The text of a page of `bytes`, as the printer prints it on an endless
// carriage.
TextPage pageText(std::string_view bytes, PageSpan span);

// A cascade that the chart run is making or has made. The run's thread
// feeds it; requests wait for the chart they show.
class Cascade {
 public:
  // The run: more of the report, then the index (or a failure).
  void grow(std::string_view report);
  void finish(std::string index);
  void fail(std::string message);

  // Waits until chart `n` is whole, or the cascade complete or failed; then
  // runs `read` on the pages with the cascade held still. Gives the
  // failure's message instead when the run failed.
  template <class Read>
  std::optional<std::string> whenWhole(int n, Read read) const {
    return when([n](const CascadeText& text) { return text.whole(n); }, read);
  }
  // As whenWhole, for the complete cascade.
  template <class Read>
  std::optional<std::string> whenDone(Read read) const {
    return when([](const CascadeText& text) { return text.done; }, read);
  }
  std::size_t bytes() const;

 private:
  template <class Ready, class Read>
  std::optional<std::string> when(Ready ready, Read read) const {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || ready(text_); });
    if (failed_) return failure_;
    read(text_);
    return std::nullopt;
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  CascadeText text_;
  bool failed_ = false;
  std::string failure_;
};

}  // namespace pedigree_serve
