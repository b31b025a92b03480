#include "run/run_driver.h"

#include "chart/run_settings.h"
#include "platform/fatal.h"
#include "platform/file_stream.h"
#include "run/options.h"

namespace run {
namespace {

constexpr const char* kReportName = "pedigree.rpt";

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
  report.close();
  return 0;
}

}  // namespace run
