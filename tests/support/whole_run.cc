/*
 * Runs the program's option reading and chart run inside the test process, with a capturing
 * console and a fixed date. A fatal error arrives as an exception and is turned into an exit
 * status, so output and files are collected either way.
 */
#include "tests/support/whole_run.h"

#include "platform/console.h"
#include "platform/fatal.h"
#include "run/options.h"
#include "run/run_driver.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

WholeRun runWhole(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& tmp) {
  const run::RunFolders folders{dir, dir, tmp.empty() ? dir : tmp};
  std::vector<std::string> words = {"pedigree"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::tm today{};
  // tm counts months from 0 and years from 1900, so 11 is December and 124 is 2024.
  today.tm_mday = 21;
  today.tm_mon = 11;
  today.tm_year = 124;
  WholeRun result;
  {
    auto console = platform::Console::capturing();
    const run::RunEnvironment env{console, [today] { return today; }};
    try {
      chart::RunSettings settings;
      run::readOptions(static_cast<int>(words.size()), argv.data(), settings,
                       console);
      run::RunListener nobody;
      result.status = platform::exitStatus(
          run::runCharts(settings, folders, nobody, env).status);
    } catch (const platform::FatalError& e) {
      result.status = platform::exitStatus(e.status);
    }
    result.out = console.capturedOut();
    result.err = console.capturedErr();
  }
  // The folder is read only after the console's scope has closed.
  result.files = filesIn(dir);
  return result;
}

}  // namespace testing_support
