// Fuzz target: a whole run in-process on five PAF files and an option set made
// from the input, in a private temporary directory.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/fatal.h"
#include "run/options.h"
#include "run/run_driver.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

const std::string& workDir() {
  static const std::string dir = [] {
    std::string tmpl = std::filesystem::temp_directory_path().string() +
                       "/pedigree-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    return tmpl;
  }();
  return dir;
}

void clearDir(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::filesystem::remove_all(entry.path());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = workDir();
  clearDir(dir);
  fuzzing::FuzzCase c = fuzzing::decodeFuzzInput(data, size);
  for (int i = 0; i < paf::kPafFileCount; ++i) {
    std::ofstream(dir + "/" + paf::kPafFiles[i].name, std::ios::binary)
        << c.files[i];
  }
  std::vector<std::string> words = {"pedigree"};
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  auto console = platform::Console::capturing();
  std::tm today{};
  today.tm_mday = 21;
  today.tm_mon = 11;
  today.tm_year = 124;
  try {
    chart::RunSettings settings;
    run::readOptions(static_cast<int>(words.size()), argv.data(), settings,
                     console);
    run::RunListener nobody;
    run::runCharts(settings, run::RunFolders{dir, dir, dir}, nobody,
                   run::RunEnvironment{console, [today] { return today; }});
  } catch (const platform::FatalError&) {
    // A fatal end with its message is a valid outcome for damaged data.
  }
  return 0;
}
