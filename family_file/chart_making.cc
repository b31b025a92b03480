#include "family_file/chart_making.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/console.h"
#include "platform/fatal.h"
#include "run/run_driver.h"

namespace family_file {
namespace {

// Runs with the current folder and TMP changed, and puts both back.
class InFolder {
 public:
  InFolder(const std::string& folder, const std::string& program) {
    char here[4096];
    if (!::getcwd(here, sizeof here) || ::chdir(folder.c_str()) != 0) {
      platform::fail(1, program + ": cannot work in " + folder + ": " +
                            std::strerror(errno) + "\n");
    }
    old_ = here;
    if (const char* tmp = std::getenv("TMP")) oldTmp_ = tmp;
    ::setenv("TMP", folder.c_str(), 1);
  }
  ~InFolder() {
    if (::chdir(old_.c_str()) != 0) {
      // Nothing of the run depends on the folder any more.
    }
    if (oldTmp_) {
      ::setenv("TMP", oldTmp_->c_str(), 1);
    } else {
      ::unsetenv("TMP");
    }
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::string old_;
  std::optional<std::string> oldTmp_;
};

// The run's progress line shows position 1 once on every chart it makes.
constexpr std::string_view kChartBegun = " Position 01 ";

}  // namespace

std::vector<std::string> runWords(const ChartRequest& r) {
  std::vector<std::string> words = {"pedigree", "-r", std::to_string(r.rin)};
  auto add = [&words](const char* option, int value) {
    words.push_back(option);
    words.push_back(std::to_string(value));
  };
  if (r.spouse != 0) add("-s", r.spouse);
  if (r.hpPrinter) add("-p", 1);
  if (r.generations > 0) add("-m", r.generations);
  if (!r.rins) add("-R", 0);
  if (!r.mrins) add("-M", 0);
  if (!r.notes) add("-n", 0);
  if (r.legend) add("-L", 1);
  return words;
}

Charts makeCharts(const Family& family, const ChartRequest& request,
                  const std::string& program,
                  const std::function<void(int charts)>& onChart) {
  std::vector<std::string> words = runWords(request);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  platform::Console console = platform::Console::capturing();
  int begun = 0;
  console.watchOut([&begun, &onChart](std::string_view text) {
    if (text.find(kChartBegun) == std::string_view::npos) return;
    ++begun;
    if (onChart) onChart(begun);
  });
  int status = 0;
  {
    InFolder in(family.database, program);
    try {
      status = run::runCharts(static_cast<int>(words.size()), argv.data(),
                              run::RunEnvironment{console, run::localToday});
    } catch (const platform::FatalError& e) {
      status = e.status == 0 ? -1 : e.status;
    }
  }
  if (status != 0) {
    platform::fail(1, program + ": the charts of " + family.input +
                          " could not be made:\n" + console.capturedErr());
  }
  Charts charts;
  charts.report = family.database + "/pedigree.rpt";
  charts.index = family.database + "/pedigree.ndx";
  charts.charts = begun;
  charts.console = console.capturedAll();
  return charts;
}

}  // namespace family_file
