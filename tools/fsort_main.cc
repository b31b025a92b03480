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
#include "platform/console.h"
#include "platform/fatal.h"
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

// One option word, possibly several letters ("-uf"); `-l` takes the rest of
// its word or the next word.
bool parseOption(int argc, char** argv, int& i, Job& job) {
  fsort::SortParams& p = job.params;
  for (const char* c = argv[i] + 1; *c; ++c) {
    switch (*c) {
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
      case 'l': {
        const char* value = c[1] ? c + 1 : (i + 1 < argc ? argv[++i] : "");
        return parseLength(value, p.maxRecLen);
      }
      default:
        return false;
    }
  }
  return argv[i][1] != '\0';
}

bool parseArgs(int argc, char** argv, Job& job) {
  fsort::initSortParams(job.params);
  std::vector<const char*> names;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' && names.empty()) {
      if (!parseOption(argc, argv, i, job)) return false;
    } else {
      names.push_back(argv[i]);
    }
  }
  if (names.empty() || names.size() > 2) return false;
  if (!copyName(names[0], job.params.inName)) return false;
  return names.size() == 1 || copyName(names[1], job.params.outName);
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
  try {
    return platform::exitStatus(fsort::sortFile(state, job.params));
  } catch (const platform::FatalError& e) {
    console.flush();
    return platform::exitStatus(e.status);
  }
}
