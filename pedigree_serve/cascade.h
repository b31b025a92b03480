#pragma once

#include <compare>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pedigree_serve/kept_file.h"
#include "platform/mutex.h"
#include "render/report_pages.h"

// A person's cascade as the chart run prints it, read while the run goes
// on: a table of its pages (which chart a page is, its notes pages, where
// its person 1 was shown before) over the report's file. A page's text is
// read again from the file when it is shown, so that a cascade of thousands
// of charts holds little memory of its own. The pages are read by the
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

// Where a page lies in the report or the index.
struct PageSpan {
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct ChartSheet {
  PageSpan page;
  std::vector<PageSpan> notes;
  std::string person;  // person 1 of the chart, as the page names them
  // The chart and position that person 1 was shown at before (0: chart 1).
  int rootChart = 0;
  int rootPosition = 0;
};

// One line of the index of names, as printed, and the chart it names.
struct IndexEntry {
  std::string line;
  int chart = 0;
};

// The pages read so far. Not safe for threads: Cascade guards it.
struct CascadeText {
  std::unique_ptr<KeptFile> report;  // pedigree.rpt, as far as it is written
  std::unique_ptr<KeptFile> index;   // pedigree.ndx, once the run is done
  std::map<int, ChartSheet> charts;
  std::vector<PageSpan> indexPages;
  std::vector<IndexEntry> entries;
  std::string unread;    // the report's bytes after its last whole page
  std::size_t read = 0;  // where `unread` begins in the report
  int lastChart = 0;     // the chart page read last; its notes may follow
  bool done = false;

  // Reads what the report has gained into pages: those that are whole
  // (ended by a form feed), or, when the report is complete, all of them.
  void readPages(bool complete);
  // Reads the index of names and marks the cascade complete.
  void readIndex();
  // True when chart `n` and its notes pages are read.
  bool whole(int n) const { return done || (charts.count(n) && lastChart > n); }
  // The memory and the files the cascade holds.
  std::size_t bytes() const;
};

// The text of a page of `file`, as the printer prints it on an endless
// carriage.
TextPage pageText(const KeptFile& file, PageSpan span);

// A cascade that the chart run is making or has made. The run's thread
// feeds it; requests wait for the chart they show.
class Cascade {
 public:
  // The run: the report at `report` has grown; the run is done, and its
  // report and index are kept under the names given; or it failed.
  void grow(const std::string& report) EXCLUDES(mutex_);
  void finish(const std::string& reportAs, const std::string& index,
              const std::string& indexAs) EXCLUDES(mutex_);
  void fail(std::string message) EXCLUDES(mutex_);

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
  std::size_t bytes() const EXCLUDES(mutex_);

 private:
  // Readers hold the cascade still together; only the run's thread changes
  // it.
  template <class Ready, class Read>
  std::optional<std::string> when(Ready ready, Read read) const
      EXCLUDES(mutex_) {
    platform::ReaderLock lock(mutex_);
    while (!failed_ && !ready(text_)) lock.wait(changed_);
    if (failed_) return failure_;
    read(text_);
    return std::nullopt;
  }

  mutable platform::SharedMutex mutex_;
  mutable std::condition_variable_any changed_;
  CascadeText text_ GUARDED_BY(mutex_);
  bool failed_ GUARDED_BY(mutex_) = false;
  std::string failure_ GUARDED_BY(mutex_);
};

}  // namespace pedigree_serve
