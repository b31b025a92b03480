#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chart/chart_record.h"
#include "chart/run_settings.h"
#include "family_file/family.h"
#include "platform/stop_flag.h"
#include "run/run_driver.h"

// The chart run on a family's database: the same run, settings and files as
// `pedigree`, made through the run's library call, with the work files, the
// sort's work files, the report and the index in a work folder the caller
// names.
namespace family_file {

struct ChartRequest {
  uint16_t rin = 1;
  uint16_t spouse = 0;  // 0: none
  bool hpPrinter = false;
  int generations = 0;  // 0: no limit
  bool rins = true;
  bool mrins = true;
  bool notes = true;
  bool legend = false;
  // Looked at between charts: a stop ends the run (platform::Stopped).
  const platform::StopFlag* stop = nullptr;
};

using ChartRecord = chart::ChartRecord;

struct Charts {
  std::string report;  // the paths of pedigree.rpt and pedigree.ndx
  std::string index;
  int charts = 0;  // how many charts the report holds
  // What each chart holds and where it lies in the report, in the order
  // made (chart 1 first).
  std::vector<ChartRecord> records;
  // The index of names: its pages and its name lines, in order.
  std::vector<chart::ByteRange> indexPages;
  std::vector<run::IndexLineRecord> indexLines;
  std::string console;  // what the run wrote to its console
};

// Where the run in the folder `work` writes its report and its index.
std::string reportPathIn(const std::string& work);
std::string indexPathIn(const std::string& work);

// The run settings that give the request to the chart run.
chart::RunSettings runSettings(const ChartRequest& request);

// Runs the charts of the family's database in the folder `work`. `onChart`,
// when given, hears each chart as soon as it is finished and its bytes are
// in the report. Ends the command (FatalError, status 1) when the run fails
// or reports any problem that it would go on after (a PAF file that cannot
// be opened, a record read that yields nothing, a chain that loops), with a
// message that names INPUT and the problem.
Charts makeCharts(const Family& family, const ChartRequest& request,
                  const std::string& work, const std::string& program,
                  const std::function<void(const ChartRecord&)>& onChart = {});

}  // namespace family_file
