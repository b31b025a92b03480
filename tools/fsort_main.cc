// fsort: sorts a file of lines with the program's external merge sort.
//
//   fsort [-u] [-f] [-b] [-k] [-v] [-q] [-l N] INPUT [OUTPUT]
//
// Without OUTPUT the sorted lines go to standard output. The exit status is
// the sort's result (0, or with -q the error number of a failure), or the
// status of the sort's own fatal end; 2 after a bad word. --help and
// --version as the whole first word answer and end with 0.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fsort/sort_file.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/run_command.h"
#include "run/index_compare.h"
#include "tools/program_words.h"

namespace {

constexpr int kUsageStatus = 2;
constexpr const char* kUsage =
    "usage: fsort [-u] [-f] [-b] [-k] [-v] [-q] [-l N] INPUT [OUTPUT]\n";
constexpr const char* kHelp =
    "usage: fsort [-u] [-f] [-b] [-k] [-v] [-q] [-l N] INPUT [OUTPUT]\n"
    "       fsort --help | --version\n"
    "\n"
    "Sorts the lines of INPUT with an external merge sort into OUTPUT, or "
    "onto\n"
    "standard output. Work files go to the directory named by TMP, tmp, TEMP\n"
    "or temp (the first one set), else to the current directory.\n"
    "\n"
    "  -u    drop a line equal to the line before it\n"
    "  -f    the order of the index of names: A to Z compare as a to z\n"
    "  -b    binary mode: lines end in LF alone (default: text files, CR LF)\n"
    "  -k    keep the work files S0.TMP, S1.TMP, ...\n"
    "  -v    one progress line on standard error per run and per merge\n"
    "  -q    no messages; a failure gives its system error number as status\n"
    "  -l N  largest record in bytes, line end included (default 134, at\n"
    "        most 1024)\n"
    "\n"
    "Exit status: 0 when done, 255 when the sort fails (with -q: the error\n"
    "number), 1 after too many merge files, 2 after a bad word.\n";

struct Job {
  fsort::SortParams params;
  bool verbose = false;
  bool keepWorkFiles = false;
};

// A decimal number from 0 to 65535, the whole word.
bool parseLength(const char* text, uint16_t& value) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  unsigned long n = std::strtoul(text, &end, 10);
  if (*end != '\0' || n > 0xFFFF) return false;
  value = static_cast<uint16_t>(n);
  return true;
}

bool copyName(const char* name, char (&dest)[fsort::kNameSize]) {
  size_t len = std::strlen(name);
  if (len == 0 || len >= fsort::kNameSize) return false;
  std::memcpy(dest, name, len + 1);
  return true;
}

constexpr platform::OptionSpec kOptions[] = {
    {.letter = 'u'},
    {.letter = 'f'},
    {.letter = 'b'},
    {.letter = 'k'},
    {.letter = 'v'},
    {.letter = 'q'},
    {.letter = 'l', .takesValue = true},
};

constexpr platform::CommandGrammar kGrammar{.options = kOptions,
                                            .optionsFirst = true,
                                            .letterGroups = true,
                                            .programWords = false};

// Stores one option in `job`; false for a bad value of -l.
bool setOption(const platform::GivenOption& given, Job& job) {
  fsort::SortParams& p = job.params;
  switch (kOptions[given.index].letter) {
    case 'u':
      p.unique = 1;
      break;
    case 'f':
      p.compare = run::compareIndexLines;
      break;
    case 'b':
      p.binary = 1;
      break;
    case 'k':
      job.keepWorkFiles = true;
      break;
    case 'v':
      job.verbose = true;
      break;
    case 'q':
      p.quiet = 1;
      break;
    case 'l':
      return parseLength(given.value.c_str(), p.maxRecLen);
  }
  return true;
}

// Letters may share one dash ("-uf"), and -l takes the rest of its word or
// the next word; the first name ends the options. "--" is refused, and so is
// "-" as the input: standard input is not read.
bool parseArgs(int argc, char** argv, Job& job) {
  fsort::initSortParams(job.params);
  const platform::CommandLine line = platform::parseCommandLine(
      std::vector<std::string>(argv + 1, argv + argc), kGrammar);
  if (line.fault != platform::CommandLineFault::kNone || line.endOfOptions)
    return false;
  for (const platform::GivenOption& given : line.options)
    if (!setOption(given, job)) return false;
  const std::vector<std::string>& names = line.operands;
  if (names.empty() || names.size() > 2 || names[0] == "-") return false;
  if (!copyName(names[0].c_str(), job.params.inName)) return false;
  return names.size() == 1 || copyName(names[1].c_str(), job.params.outName);
}

}  // namespace

int main(int argc, char** argv) {
  const int answered = tools::answerProgramWord(argc, argv, "fsort", kHelp);
  if (answered != tools::kNotAProgramWord) return answered;
  platform::Console console;
  Job job;
  if (!parseArgs(argc, argv, job)) {
    console.err(kUsage);
    return kUsageStatus;
  }
  fsort::SortState state(console);
  state.verbose = job.verbose ? 1 : 0;
  state.deleteTmp = job.keepWorkFiles ? 0 : 1;
  return platform::runCommand(
      console, [&] { return fsort::sortFile(state, job.params); });
}
