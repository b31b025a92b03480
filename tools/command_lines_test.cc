// The command lines of fsort and paf-sample, run as built programs: every
// refused list of words prints the usage alone on standard error and ends
// with status 2, and the words that are taken mean what they always meant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace tools {
namespace {

using testing_support::RunResult;
using testing_support::TempDir;

RunResult runIn(const TempDir& dir, const std::string& program,
                std::vector<std::string> args) {
  testing_support::RunSpec job;
  job.args = std::move(args);
  // Work files land in the run's own directory, where the file count in expectRefused would notice
  // them.
  job.env = {{"TMP", "."}};
  // Unsorted, with one duplicate and CR LF ends, so that sorting, -u and -b each show in the
  // result.
  job.files["in"] = "b\r\na\r\nb\r\n";
  return testing_support::runProgramIn(
      dir.path(), testing_support::builtProgram(program), job);
}

// Runs each word list and expects status 2, nothing on standard output, exactly `usage` on
// standard error and no new file.
void expectRefused(const std::string& program,
                   const std::vector<std::vector<std::string>>& refused,
                   const std::string& usage) {
  for (const auto& args : refused) {
    SCOPED_TRACE(program + " " + testing::PrintToString(args));
    // A fresh directory for each list, so a file left by one run cannot count against the next.
    const TempDir dir;
    const RunResult r = runIn(dir, program, args);
    EXPECT_EQ(2, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(usage, r.err);
    EXPECT_EQ(1u, dir.files().size());  // only the input
  }
}

// The -l cases fail in different ways: "in" and "-5" do not start with a digit, 99999 is above
// 65535, and "5u" has a letter after the number. "--help" answers only as the first word, and an
// empty name is refused as input or output.
TEST(FsortCommandLine, RefusedWords) {
  expectRefused(
      "fsort",
      {{},
       {"-"},
       {"--"},
       {"-u", "--", "in"},
       {"-u", "-", "in"},  // a lone dash names no input
       {"-x", "in"},
       {"-ux", "in"},
       {"--unique", "in"},
       {"-u", "--help"},
       {"-l"},
       {"-l", "in"},
       {"-l", "-5", "in"},
       {"-l", "99999", "in"},
       {"-l5u", "in"},
       {"-u"},
       {"in", "out", "extra"},
       {""},
       {"in", ""}},
      "usage: fsort [-u] [-f] [-b] [-k] [-v] [-q] [-l N] INPUT [OUTPUT]\n");
}

TEST(FsortCommandLine, LettersGroupAndTheFirstNameEndsTheOptions) {
  const TempDir dir;
  // In "-ul200" the u stands alone and l takes the rest of the word, 200. The second b is dropped,
  // and standard output gets bare LF ends.
  RunResult r = runIn(dir, "fsort", {"-ul200", "in"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("a\nb\n", r.out);
  // "-u" after the input name is the output file, so both b lines stay. With -b only LF ends a
  // line, and each CR is kept as part of its text.
  r = runIn(dir, "fsort", {"-b", "-l", "200", "in", "-u"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("a\r\nb\r\nb\r\n", dir.read("-u"));
  // "--" is refused before the first name but is an ordinary output name after it. Without -b the
  // file is written with CR LF ends.
  r = runIn(dir, "fsort", {"in", "--"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("a\r\nb\r\nb\r\n", dir.read("--"));
}

TEST(PafSampleCommandLine, RefusedWords) {
  const TempDir dir;
  const std::string help = runIn(dir, "paf-sample", {"--help"}).out;
  // Checked first because `help` is the expected text below; an empty one would also match a
  // program that prints nothing.
  ASSERT_EQ(0u, help.find("usage: paf-sample DIR\n"));
  expectRefused("paf-sample",
                {{},
                 {"-"},
                 {"-x"},
                 {"a", "b"},
                 {"--large"},
                 {"--large", "a", "b"},
                 {"a", "--large"},
                 {"--lar", "d"},
                 {"--large=1", "d"},
                 {"--large", "--large", "d"},
                 {"--large", "--generations", "5", "d"},
                 {"--generations", "5", "--large", "d"},
                 {"--generations", "17", "d"},
                 {"--generations", "0", "d"},
                 {"--generations", "x", "d"},
                 {"--generations", "-3", "d"},
                 {"--generations=5", "d"},
                 {"--generations", "5"},
                 {"--generations", "5", "a", "b"},
                 {"--gen", "5", "d"},
                 {"--", "d"}},
                help);
}

// The directory is the last word, whatever it looks like.
TEST(PafSampleCommandLine, TheLastWordIsTheDirectory) {
  // Each name would mean something else in an earlier place: an option, a request for help, the
  // end of the options. Finding indiv2.dat inside the folder of that name shows it was taken as
  // the directory.
  for (const char* name : {"-x", "--help", "--"}) {
    SCOPED_TRACE(name);
    const TempDir dir;
    const RunResult r = runIn(dir, "paf-sample", {"--generations", "2", name});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(dir.exists(std::string(name) + "/indiv2.dat"));
  }
}

}  // namespace
}  // namespace tools
