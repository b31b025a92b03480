// The fsort command, run as a built program in a fresh directory.
#include <gtest/gtest.h>

#include "tests/support/program_runner.h"

namespace fsort {
namespace {

using testing_support::builtProgram;
using testing_support::RunResult;
using testing_support::RunSpec;

// Runs the command in a directory holding `files`. TMP is the one directory variable left set, so
// work files land beside the input and show up in the result's files.
RunResult runFsort(std::vector<std::string> args,
                   std::map<std::string, std::string> files = {
                       {"in.txt", "b\nB\n[x\na\nb\n"}}) {
  RunSpec job;
  job.args = std::move(args);
  job.files = std::move(files);
  job.env = {{"TMP", "."}};
  job.unsetEnv = {"tmp", "TEMP", "temp"};
  return testing_support::runProgram(builtProgram("fsort"), job);
}

// Byte order puts B (66) before [ (91) and both before a (97). Standard output is written in
// binary mode, so lines end in LF alone.
TEST(FsortCommand, SortsToStandardOutputUntranslated) {
  RunResult r = runFsort({"in.txt"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("B\n[x\na\nb\nb\n", r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(1u, r.files.size());  // only the input: work files are gone
}

TEST(FsortCommand, FoldedUniqueOrderIntoAFile) {
  RunResult r = runFsort({"-f", "-u", "in.txt", "out.txt"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.out);
  // "[" sorts before the letters; b and B tie and may come in either order.
  const std::string& out = r.files["out.txt"];
  // Letters must fold to lower case for this: [ lies below a (97) but above B (66).
  EXPECT_EQ(0u, out.find("[x\r\na\r\n"));
  EXPECT_EQ(16u, out.size());  // one b and one B left, CR LF line ends
}

TEST(FsortCommand, BinaryModeWritesPlainLineEnds) {
  RunResult r = runFsort({"-b", "-u", "in.txt", "out.txt"});
  EXPECT_EQ("B\n[x\na\nb\n", r.files["out.txt"]);
}

// A length of 3 counts the terminator, so abcd is read as two records of two characters. A single
// run needs no merge: S0.TMP is copied straight to the output.
TEST(FsortCommand, KeepVerboseAndLength) {
  RunResult r =
      runFsort({"-kv", "-l", "3", "in.txt", "out.txt"}, {{"in.txt", "abcd\n"}});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("ab\r\ncd\r\n", r.files["out.txt"]);
  EXPECT_EQ("ab\r\ncd\r\n", r.files["S0.TMP"]);
  EXPECT_EQ("Sort pass with file ./S0.TMP 2 records\n", r.err);
}

// A reported failure ends with -1, seen as 255 in the 8-bit exit status; with -q the error number
// itself is the status.
TEST(FsortCommand, ExitStatusIsTheSortsResult) {
  RunResult reported = runFsort({"missing.txt"});
  EXPECT_EQ(255, reported.status);
  EXPECT_EQ(
      "Unable to open missing.txt\nError = 2  No such file or directory\n",
      reported.err);
  RunResult quiet = runFsort({"-q", "missing.txt"});
  EXPECT_EQ(2, quiet.status);  // ENOENT
  EXPECT_EQ("", quiet.err + quiet.out);
  RunResult tooLong = runFsort({"-l2000", "in.txt"});
  EXPECT_EQ(255, tooLong.status);
  EXPECT_EQ("maxRecLen 2000 too large for line input\n", tooLong.err);
}

TEST(FsortCommand, EmptyInputGivesNothing) {
  RunResult r = runFsort({"in.txt"}, {{"in.txt", ""}});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.out + r.err);
}

// 70000 exceeds the 16 bits of maxRecLen. Status 2 is also what -q gives for ENOENT, so the usage
// text tells the two apart.
TEST(FsortCommand, BadWordsGiveTheUsageLine) {
  const std::vector<std::vector<std::string>> bad = {{},
                                                     {"-x", "in.txt"},
                                                     {"-l"},
                                                     {"-l", "abc", "in.txt"},
                                                     {"-l", "70000", "in.txt"},
                                                     {"a", "b", "c"},
                                                     {"-", "in.txt"}};
  for (const auto& args : bad) {
    RunResult r = runFsort(args);
    EXPECT_EQ(2, r.status);
    EXPECT_EQ(
        "usage: fsort [-u] [-f] [-b] [-k] [-v] [-q] [-l N] INPUT [OUTPUT]\n",
        r.err);
  }
}

}  // namespace
}  // namespace fsort
