// --help and --version of the project's commands, run as built programs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"

namespace tools {
namespace {

// Runs one built program with the given words; the result holds its status, both output streams
// and the files it left.
testing_support::RunResult run(const std::string& program,
                               std::vector<std::string> args) {
  testing_support::RunSpec job;
  job.args = std::move(args);
  job.env = {{"TMP", "."}};
  return testing_support::runProgram(testing_support::builtProgram(program),
                                     job);
}

TEST(ProgramWords, HelpAndVersionOnStandardOutput) {
  for (const char* program : {"fsort", "paf-sample"}) {
    SCOPED_TRACE(program);
    const testing_support::RunResult version = run(program, {"--version"});
    EXPECT_EQ(0, version.status);
    EXPECT_EQ(std::string(program) + " " + PEDIGREE_VERSION + "\n",
              version.out);
    EXPECT_EQ("", version.err);
    const testing_support::RunResult help = run(program, {"--help"});
    EXPECT_EQ(0, help.status);
    // Position 0 is asked for, not just a match: the help has to begin with the usage line.
    EXPECT_EQ(0u, help.out.find(std::string("usage: ") + program + " "));
    EXPECT_NE(std::string::npos, help.out.find("Exit status"));
    EXPECT_EQ("", help.err);
  }
}

// Only the whole first word is an answer; fsort reads every other word as
// before, and paf-sample writes nothing.
TEST(ProgramWords, OtherWordsKeepTheirMeaning) {
  // The first and last lists put the real word second, where it must not be answered; the other
  // two miss it by one letter. For "-u --help" paf-sample takes --help as the directory and
  // refuses -u, while "--helpx" alone is refused as a directory because of its "-".
  const std::vector<std::vector<std::string>> words = {
      {"-u", "--help"}, {"--helpx"}, {"--versio"}, {"-", "--version"}};
  for (const auto& args : words) {
    SCOPED_TRACE(args[0]);
    const testing_support::RunResult fsort = run("fsort", args);
    EXPECT_EQ(2, fsort.status);
    EXPECT_EQ("", fsort.out);
    EXPECT_EQ(0u, fsort.err.find("usage: fsort"));
    const testing_support::RunResult sample = run("paf-sample", args);
    EXPECT_EQ(2, sample.status);
    // The arguments are checked before mkdir and the builder run, so a refused call leaves nothing
    // behind.
    EXPECT_TRUE(sample.files.empty());
  }
}

TEST(ProgramWords, AFailedWriteIsNotASuccess) {
  for (const char* program : {"fsort", "paf-sample"}) {
    // Writes to /dev/full fail for lack of space. Since stdout is buffered, the error may appear
    // only at the flush, which is why answerProgramWord checks both fflush and ferror. The command
    // goes through the shell for the redirections, and system returns a wait status that
    // WEXITSTATUS must unpack.
    const std::string command = testing_support::builtProgram(program) +
                                " --help >/dev/full 2>/dev/null";
    EXPECT_EQ(1, WEXITSTATUS(std::system(command.c_str()))) << program;
  }
}

}  // namespace
}  // namespace tools
