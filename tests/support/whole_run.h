#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// The outcome of a whole run made in-process.
struct WholeRun {
  std::string out;
  std::string err;
  int status = 0;  // 0..255, as the process would end
  std::map<std::string, std::string> files;
};

// Runs the program in-process on the database in `dir`, with `dir` as its
// work folder, the option words `args`, today's date pinned to 21 Dec 2024,
// and the sort's work files in `dir` itself unless `tmp` is given.
WholeRun runWhole(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& tmp = "");

}  // namespace testing_support
