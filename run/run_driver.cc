#include "run/run_driver.h"

#include "chart/chart_maker.h"
#include "chart/notes.h"
#include "chart/run_settings.h"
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

// Makes the first chart, then one chart per queue entry in the order queued,
// while the charts keep appending to the queue.
void makeAllCharts(chart::ChartMaker& maker, platform::FileWriter& report,
                   const chart::RunSettings& settings, chart::RunState& state,
                   Bookkeeping& books) {
  maker.makeChart(report, kGenerationsPerChart, settings.startRin,
                  settings.startSpouseRin);
  chart::ContinuationEntry entry;
  while (books.readContEntry(entry, state.chartsMade - 1)) {
    state.currentChartNo = entry.chartNo;
    state.chartGeneration = entry.generation;
    maker.makeChart(report, kGenerationsPerChart, entry.rin, entry.spouseRin);
  }
}

}  // namespace

std::tm localToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

int runCharts(int argc, char** argv, const RunEnvironment& env) {
  platform::Console& console = env.console;
  chart::RunSettings settings;
  readOptions(argc, argv, settings, console);

  console.out("Generating chart with options:\n");
  printOptions(settings, console);

  platform::FileWriter report =
      platform::FileWriter::create(kReportName, platform::FileMode::kText);
  if (!report.isOpen()) {
    console.errf("Unable to open output file %s. Aborting\n", kReportName);
    platform::fatal(-1);
  }

  paf::PafFileSet files(console);
  openDatabase(files);

  Bookkeeping books(console, files.rin_max);
  books.createContFile();
  books.createRinFile();

  chart::RunState state;
  state.chartDateText = paf::todayText(env.today());
  state.currentChartNo = settings.firstChartNo;
  state.chartGeneration = 1;
  console.out("\n");

  IndexFile index(console);
  index.openIndexFile();
  RunLedger ledger(books, index);
  chart::ChartMaker maker(settings, state, files, ledger, console);
  makeAllCharts(maker, report, settings, state, books);
  console.out("\n");

  if (!report.close()) {
    console.errf("Error writing %s\n", kReportName);
    platform::fatal(-1);
  }
  books.deleteContFile();
  books.deleteRinFile();
  platform::removeFile(chart::kNotesFileName);
  if (!index.closeIndexFile()) platform::fatal(-1);

  console.out("Sorting index file\n");
  sortIndexFile(console);
  index.deleteIndexFile();
  writeIndexPages(settings, console);
  return platform::removeFile(kSortedIndexName) == 0 ? 0 : -1;
}

}  // namespace run
