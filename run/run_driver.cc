#include "run/run_driver.h"

#include "chart/chart_maker.h"
#include "chart/notes.h"
#include "chart/run_settings.h"
#include "chart/work_folder.h"
#include "paf/dates.h"
#include "paf/paf_files.h"
#include "platform/fatal.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "run/bookkeeping.h"
#include "run/index_file.h"
#include "run/index_sort.h"
#include "run/name_index.h"
#include "run/options.h"
#include "run/run_ledger.h"

namespace run {
namespace {

constexpr const char* kReportName = "pedigree.rpt";
constexpr int kGenerationsPerChart = 4;

// Passes the run's problems on to the listener and counts them.
class CountingSink : public paf::ProblemSink {
 public:
  explicit CountingSink(RunListener& listener) : listener_(listener) {}
  void problem(const paf::Problem& problem) override {
    ++count_;
    listener_.problem(problem);
  }
  int32_t count() const { return count_; }

 private:
  RunListener& listener_;
  int32_t count_ = 0;
};

void openDatabase(paf::PafFileSet& files) {
  for (int n = 0; n < paf::kPafFileCount; ++n)
    files.openPafFile(*files.pafFileByNumber(n));
  files.rin_max = files.pafFileByNumber(paf::kIndividualFile)->rec_count;
  // Without individuals there is nothing to chart: an error, not an empty run.
  if (files.rin_max == 0) {
    files.console().err("\nApplication err.  Must fill in rin_max. Aborting\n");
    platform::fatal(-1);
  }
}

// Everything one chart needs besides its root, for the loop below.
struct ChartRun {
  chart::ChartMaker& maker;
  platform::FileWriter& report;
  platform::Console& console;
  RunListener& listener;
  const platform::StopFlag* stop;
};

// Makes one chart and hands it to the listener once its bytes are in the
// report file, so that the listener may read them there.
void makeOneChart(ChartRun& run, uint16_t rootRin, uint16_t spouseRin) {
  run.maker.makeChart(run.report, kGenerationsPerChart, rootRin, spouseRin);
  if (!run.report.flush())
    chart::writeFailure(run.console, kReportName, run.report.error());
  run.listener.chartMade(run.maker.record());
}

// Makes the first chart, then one chart per queue entry in the order queued,
// while the charts keep appending to the queue.
void makeAllCharts(ChartRun& run, const chart::RunSettings& settings,
                   chart::RunState& state, Bookkeeping& books) {
  makeOneChart(run, settings.startRin, settings.startSpouseRin);
  chart::ContinuationEntry entry;
  while (books.readContEntry(entry, state.chartsMade - 1)) {
    platform::throwIfStopped(run.stop);
    state.currentChartNo = entry.chartNo;
    state.chartGeneration = entry.generation;
    makeOneChart(run, entry.rin, entry.spouseRin);
  }
}

}  // namespace

std::tm localToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

RunOutcome runCharts(const chart::RunSettings& given, const RunFolders& folders,
                     RunListener& listener, const RunEnvironment& env) {
  platform::Console& console = env.console;
  // Chart assembly advances the next chart number: the run's own copy.
  chart::RunSettings settings = given;
  const chart::WorkFolder work{folders.work, env.calls};
  CountingSink problems(listener);

  console.out("Generating chart with options:\n");
  printOptions(settings, console);

  platform::FileWriter report = platform::FileWriter::create(
      work.path(kReportName), platform::FileMode::kText, {}, *work.calls);
  if (!report.isOpen()) {
    console.errf("Unable to open output file %s. Aborting\n", kReportName);
    platform::fatal(-1);
  }

  paf::PafFileSet files(console, folders.database, &problems);
  openDatabase(files);

  Bookkeeping books(console, files.rin_max, work, &problems);
  books.createContFile();
  books.createRinFile();

  chart::RunState state;
  state.chartDateText = paf::todayText(env.today());
  state.currentChartNo = settings.firstChartNo;
  state.chartGeneration = 1;
  console.out("\n");

  IndexFile index(console, work);
  index.openIndexFile();
  RunLedger ledger(books, index);
  chart::ChartMaker maker(settings, state, files, ledger, console, work);
  ChartRun run{maker, report, console, listener, env.stop};
  makeAllCharts(run, settings, state, books);
  console.out("\n");

  if (!report.close())
    chart::writeFailure(console, kReportName, report.error());
  books.deleteContFile();
  books.deleteRinFile();
  platform::removeFile(work.path(chart::kNotesFileName));
  if (!index.closeIndexFile()) platform::fatal(-1);

  platform::throwIfStopped(env.stop);
  console.out("Sorting index file\n");
  sortIndexFile(console, work, folders.sort);
  index.deleteIndexFile();
  writeIndexPages(settings, console, work, listener);
  RunOutcome outcome;
  outcome.status =
      platform::removeFile(work.path(kSortedIndexName)) == 0 ? 0 : -1;
  outcome.charts = state.chartsMade;
  outcome.problems = problems.count();
  return outcome;
}

}  // namespace run
