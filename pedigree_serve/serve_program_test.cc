// Runs the built pedigree-serve and stops it before it serves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/program_runner.h"
#include "tests/support/stopped_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::builtProgram;
using testing_support::RunSpec;

bool isEmpty(const std::string& folder) {
  return std::filesystem::is_empty(folder);
}

// A stop while the family is read: the stop's status, no address offered,
// and the work folder gone.
TEST(ServeProgram, AStopBeforeServingEndsTheStartAndLeavesNothing) {
  testing_support::TempDir dir;
  const std::string tmp = dir.file("tmp");
  ::mkdir(tmp.c_str(), 0700);
  for (const auto& [program, args] :
       {std::pair<std::string, std::vector<std::string>>{
            "tools/paf-sample", {"--generations", "12", "family"}},
        {"gedcom_export/paf-export", {"family", "family.ged"}}}) {
    RunSpec job;
    job.args = args;
    ASSERT_EQ(
        0, testing_support::runProgramIn(dir.path(), builtProgram(program), job)
               .status);
  }
  const testing_support::StoppedRun stopped = testing_support::stopWhen(
      dir.path(), builtProgram("pedigree_serve/pedigree-serve"),
      {"--port", "0", "family.ged"}, {{"TMPDIR", tmp}},
      [&] { return !isEmpty(tmp); }, SIGTERM);
  ASSERT_TRUE(stopped.reached);
  EXPECT_EQ(143, stopped.status);
  EXPECT_EQ("", stopped.out);
  EXPECT_TRUE(isEmpty(tmp));
}

}  // namespace
