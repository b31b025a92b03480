// paf-sample: writes a made-up PAF database for trying out the program.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "tools/program_words.h"
#include "tools/sample_family.h"

namespace {

// Both texts go to standard output for --help and to standard error after a bad word. A test looks
// for "usage: paf-sample " at the very start, so nothing may come before it.
constexpr const char* kUsage =
    "usage: paf-sample DIR\n"
    "       paf-sample --large DIR\n"
    "       paf-sample --generations G DIR   (G from 1 to 16)\n"
    "       paf-sample --help | --version\n";
constexpr const char* kAbout =
    "\n"
    "Writes the five PAF files of a made-up family into DIR (created when it\n"
    "does not exist). The sample family starts at RIN 1, the youngest person;\n"
    "the spouse is RIN 2 (run: pedigree -s 2).\n"
    "\n"
    "  --large          a complete ancestry of 16 generations, 65535 persons\n"
    "  --generations G  a complete ancestry of G generations, 2^G - 1 persons\n"
    "\n"
    "Exit status: 0 when the files are written, 1 when DIR or a file cannot\n"
    "be written, 2 after a bad word.\n";

// Returns the status for main to hand back, so a bad word ends in one place with status 2.
int usage() {
  std::fputs(kUsage, stderr);
  std::fputs(kAbout, stderr);
  return 2;
}

bool parseGenerations(const char* text, int& generations) {
  // strtol leaves end at the first character it cannot use: "9x" stops at the x and "" stops at
  // the start, and both are refused. A number too big for a long comes back as LONG_MAX or
  // LONG_MIN, which the range check turns away.
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > 16) return false;
  generations = static_cast<int>(value);
  return true;
}

// These values are compared with the index of a given option, so they must keep the same order as
// the entries of kOptions.
enum OptionIndex { kLarge, kGenerations };
constexpr platform::OptionSpec kOptions[] = {
    {.name = "large"},
    {.name = "generations", .takesValue = true},
};

// The directory is the last word, whatever it looks like; the words before it
// are at most one option, --large or --generations G. Without an option the
// directory may not start with "-". `generations` stays 0 for the sample
// family.
bool parseArgs(int argc, char** argv, std::string& dir, int& generations) {
  // Without any word there is no last word to take as the directory.
  if (argc < 2) return false;
  dir = argv[argc - 1];
  // Only the words between the program name and the directory are parsed. For "--generations 5
  // out" that is "--generations 5"; for "out" alone the list is empty.
  const platform::CommandLine line = platform::parseCommandLine(
      std::vector<std::string>(argv + 1, argv + argc - 1),
      {.options = kOptions, .programWords = false});
  // A stray operand is refused too, so "a b" fails on "a" instead of quietly writing into "b".
  if (line.fault != platform::CommandLineFault::kNone || line.endOfOptions ||
      !line.operands.empty() || line.options.size() > 1)
    return false;
  if (line.options.empty()) return dir[0] != '-';
  const platform::GivenOption& given = line.options[0];
  if (given.index == kLarge) {
    generations = tools::kLargeGenerations;
    return true;
  }
  return !given.joined && parseGenerations(given.value.c_str(), generations);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string help = std::string(kUsage) + kAbout;
  // This has to come before parseArgs, which would take a lone --help for a directory starting
  // with "-" and end with status 2.
  const int answered =
      tools::answerProgramWord(argc, argv, "paf-sample", help.c_str());
  if (answered != tools::kNotAProgramWord) return answered;
  int generations = 0;  // 0: the sample family
  std::string dir;
  if (!parseArgs(argc, argv, dir, generations)) return usage();
  // mkdir makes just the last part of the path, so a missing parent is an error here. EEXIST also
  // comes back when DIR is a plain file; that shows up only when the files are written.
  if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "paf-sample: cannot create %s: %s\n", dir.c_str(),
                 std::strerror(errno));
    return 1;
  }
  // 0 can stand for the sample family because parseGenerations refuses a typed 0.
  const paf::PafBuilder builder = generations == 0
                                      ? tools::buildSampleFamily()
                                      : tools::buildLargeFamily(generations);
  if (!builder.write(dir)) {
    std::fprintf(stderr, "paf-sample: cannot write the files in %s\n",
                 dir.c_str());
    return 1;
  }
  return 0;
}
