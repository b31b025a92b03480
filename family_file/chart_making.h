#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "family_file/family.h"

// The chart run on a family's database, in the folder that holds it: the
// same run, options and files as `pedigree` in that folder.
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
};

struct Charts {
  std::string report;  // the paths of pedigree.rpt and pedigree.ndx
  std::string index;
  int charts = 0;       // how many charts the report holds
  std::string console;  // what the run wrote to its console
};

// The command-line words that give the request to the chart run.
std::vector<std::string> runWords(const ChartRequest& request);

// Runs the charts in the family's database folder. The run's work files and
// the sort's go there too (TMP names it while the run lasts). `onChart`,
// when given, hears how many charts are begun as the run goes on. Ends the
// command (FatalError, status 1) when the run fails, with what it said.
Charts makeCharts(const Family& family, const ChartRequest& request,
                  const std::string& program,
                  const std::function<void(int charts)>& onChart = {});

}  // namespace family_file
