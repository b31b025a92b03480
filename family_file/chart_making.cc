/*
 * Performs a chart run inside the process, with a capturing console, and gathers what the listener
 * hears into one result. A failure takes one of two ways out: a problem is thrown from within the
 * listener with its message complete, while a fatal error or a nonzero status of the run gets its
 * message from the captured console text. The result is filled in once neither has happened.
 */
#include "family_file/chart_making.h"

#include "paf/problems.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "run/run_driver.h"

namespace family_file {
namespace {

// Keeps the charts as they are made; the first problem ends the run, since
// charts made past it would be wrong without saying so.
class DoorListener : public run::RunListener {
 public:
  DoorListener(std::string failure,
               const std::function<void(const ChartRecord&)>& onChart)
      : failure_(std::move(failure)), onChart_(onChart) {}

  void chartMade(const ChartRecord& chart) override {
    records.push_back(chart);
    if (onChart_) onChart_(chart);
  }
  // The error thrown here passes up through the run to makeCharts, whose catch lets it go on
  // because its message is not empty.
  void problem(const paf::Problem& problem) override {
    platform::fail(1, failure_ + ": " + paf::describeProblem(problem) + "\n");
  }
  void indexPage(const chart::ByteRange& page) override {
    indexPages.push_back(page);
  }
  void indexLine(const run::IndexLineRecord& line) override {
    indexLines.push_back(line);
  }

  std::vector<ChartRecord> records;
  std::vector<chart::ByteRange> indexPages;
  std::vector<run::IndexLineRecord> indexLines;

 private:
  std::string failure_;
  // A reference, not a copy: the function has to outlive the listener, as it does in makeCharts,
  // where the listener is a local.
  const std::function<void(const ChartRecord&)>& onChart_;
};

// What the run said of its failure: its standard error, or where it said
// nothing there, the last line it wrote to its standard output.
std::string failureWords(const platform::Console& console) {
  std::string words = console.capturedErr();
  if (!words.empty()) return words;
  std::string out = console.capturedOut();
  // Line ends at the end go first, or the search would find an empty last line. "a\nb\n" is cut to
  // "a\nb", the last line end is at index 1, and the result is "b\n".
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  const std::size_t start = out.find_last_of("\r\n");
  words = out.substr(start == std::string::npos ? 0 : start + 1);
  return words.empty() ? words : words + "\n";
}

}  // namespace

std::string reportPathIn(const std::string& work) {
  return platform::joinPath(work, "pedigree.rpt");
}

std::string indexPathIn(const std::string& work) {
  return platform::joinPath(work, "pedigree.ndx");
}

chart::RunSettings runSettings(const ChartRequest& r) {
  chart::RunSettings settings;
  settings.startRin = r.rin;
  settings.startSpouseRin = r.spouse;
  if (r.hpPrinter) settings.printerType = 1;
  // Zero or less keeps the default of 32767. The setting is a signed 16-bit number, so a larger
  // count than that does not fit it.
  if (r.generations > 0)
    settings.maxGenerations = static_cast<int16_t>(r.generations);
  if (!r.rins) settings.showRin = 0;
  if (!r.mrins) settings.showMrin = 0;
  if (!r.notes) settings.showNotes = 0;
  if (r.legend) settings.showLegend = 1;
  return settings;
}

Charts makeCharts(const Family& family, const ChartRequest& request,
                  const std::string& work, const std::string& program,
                  const std::function<void(const ChartRecord&)>& onChart) {
  const std::string failure =
      program + ": the charts of " + family.input + " could not be made";
  platform::Console console = platform::Console::capturing();
  DoorListener listener(failure, onChart);
  const run::RunFolders folders{family.database, work, work};
  int status = 0;
  try {
    run::RunEnvironment environment{console, run::localToday};
    environment.stop = request.stop;
    status =
        run::runCharts(runSettings(request), folders, listener, environment)
            .status;
  } catch (const platform::FatalError& e) {
    // An empty message means that the run ended with a status alone and left its words, if any, on
    // the console.
    if (!e.message.empty()) throw;  // the listener's, complete
    // A fatal end with status 0 is a failure all the same; -1 makes the check below see it.
    status = e.status == 0 ? -1 : e.status;
  }
  if (status != 0) {
    platform::fail(1, failure + ":\n" + failureWords(console));
  }
  Charts charts;
  charts.report = reportPathIn(work);
  charts.index = indexPathIn(work);
  // Counted before the next line moves the records out of the listener.
  charts.charts = static_cast<int>(listener.records.size());
  charts.records = std::move(listener.records);
  charts.indexPages = std::move(listener.indexPages);
  charts.indexLines = std::move(listener.indexLines);
  charts.console = console.capturedAll();
  return charts;
}

}  // namespace family_file
