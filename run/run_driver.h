#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "chart/chart_record.h"
#include "chart/run_settings.h"
#include "paf/problems.h"
#include "platform/console.h"
#include "platform/file_calls.h"
#include "platform/stop_flag.h"

// The run driver: one whole run without any question to the user, as a call
// that takes its settings, its folders and a listener. It neither changes
// the process's current folder nor reads or changes its environment, and
// keeps all of its state in the call, so that two runs on different work
// folders may go on at once in one process.
namespace run {

struct RunEnvironment {
  platform::Console& console;
  // Today's local date; the machine clock unless a test pins it.
  std::function<std::tm()> today;
  // The calls that create, write and close the run's own files.
  platform::FileCalls* calls = &platform::systemFileCalls();
  // Looked at between charts and before the index is sorted: once raised,
  // the run ends by throwing platform::Stopped. None for the command.
  const platform::StopFlag* stop = nullptr;
};

// The folders of one run, each a path as it stands (relative ones to the
// process's current folder); "" is the current folder.
struct RunFolders {
  std::string database;  // the five PAF files, read only
  // rin_file.$$$, contfile.$$$, notes.$$$, index.$$$ and temp2.$$$, and
  // the results pedigree.rpt and pedigree.ndx.
  std::string work;
  // The sort's own work files. One that does not exist is warned about
  // when the index is sorted, and the work folder is used instead.
  std::string sort;
};

// One line of the index of names as it went into pedigree.ndx: the person,
// the chart that shows them in full, the page of the index (from 1) and
// the line's bytes.
struct IndexLineRecord {
  uint16_t rin = 0;
  int16_t chart = 0;
  int32_t page = 0;
  chart::ByteRange line;
};

// Hears a run as it goes. Every call comes on the thread of the run.
class RunListener : public paf::ProblemSink {
 public:
  // A chart is finished: its page and notes pages are in the report file.
  virtual void chartMade(const chart::ChartRecord& chart) { (void)chart; }
  // A problem that the run has just reported on its console and goes on
  // after ("Cannot open %s.", "Error in read %u", a chain that loops, ...).
  void problem(const paf::Problem& problem) override { (void)problem; }
  // A page of the index of names is written: its bytes in pedigree.ndx.
  virtual void indexPage(const chart::ByteRange& page) { (void)page; }
  // A name line of the index is written.
  virtual void indexLine(const IndexLineRecord& line) { (void)line; }
};

struct RunOutcome {
  // 0 after a complete run; -1 when "temp2.$$$" could not be removed at the
  // end.
  int status = 0;
  int32_t charts = 0;    // charts made
  int32_t problems = 0;  // problems reported (and heard by the listener)
};

// The machine clock's local date.
std::tm localToday();

// Makes the charts of `settings` from the database folder into the work
// folder, with the option echo, the progress lines and the messages on the
// environment's console. A fatal error throws platform::FatalError after
// its message, leaving work files in place.
RunOutcome runCharts(const chart::RunSettings& settings,
                     const RunFolders& folders, RunListener& listener,
                     const RunEnvironment& env);

}  // namespace run
