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

#include "chart/chart_record.h"
#include "pedigree_serve/kept_file.h"
#include "platform/mutex.h"
#include "run/run_driver.h"

// A person's cascade as the chart run makes it, learnt as the run tells it:
// each chart's record (who stands where, what refers to what, where its
// page and notes pages lie in the report) over the report's file. A page's
// text is read again from the file when it is shown, so that a cascade of
// thousands of charts holds little memory of its own; it is read by the
// renderer's printer, so the page shows what the sheet shows.
namespace pedigree_serve {

// The cascade's person and spouse (0: none): what a cascade is made for.
struct CascadeKey {
  uint16_t rin = 0;
  uint16_t spouse = 0;
  auto operator<=>(const CascadeKey&) const = default;
};

// A printed page as lines of characters.
struct TextPage {
  std::vector<std::u32string> lines;
};

// Where a page lies in the report or the index.
struct PageSpan {
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct ChartSheet {
  chart::ChartRecord record;
  std::string person;  // person 1 of the chart, by the family's name
  PageSpan page;
  std::vector<PageSpan> notes;
};

// One line of the index of names, as printed, the person it lists and the
// chart that shows them in full.
struct IndexEntry {
  std::string line;
  uint16_t rin = 0;
  int chart = 0;
};

// What the run has told so far. Not safe for threads: Cascade guards it.
struct CascadeText {
  std::unique_ptr<KeptFile> report;  // pedigree.rpt, as far as it is written
  std::unique_ptr<KeptFile> index;   // pedigree.ndx, once the run is done
  std::map<int, ChartSheet> charts;
  std::vector<std::string> indexHeading;  // the lines above the first name
  std::vector<IndexEntry> entries;
  bool done = false;

  // True when chart `n` and its notes pages are in the report.
  bool whole(int n) const { return done || charts.count(n) > 0; }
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
  // The run: chart `record` is in the report at `report`, with `person`
  // as its person 1; the run is done, and its report and index are kept
  // under the names given, with the index's lines as the run told them; or
  // it failed.
  void addChart(const std::string& report, const chart::ChartRecord& record,
                std::string person) EXCLUDES(mutex_);
  void finish(const std::string& reportAs, const std::string& index,
              const std::string& indexAs,
              const std::vector<chart::ByteRange>& indexPages,
              const std::vector<run::IndexLineRecord>& indexLines)
      EXCLUDES(mutex_);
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
