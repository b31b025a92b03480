/*
 * Tests the choice of work directory, the work file names and the reporting of failures, first by
 * direct calls and then through whole sorts. The direct tests that need a SortState build it on a
 * capturing console, so the exact text printed can be compared. The later ones use SortTest, whose
 * sort() turns a fatal end into fatalStatus_. They look for work files, or plant links, at fixed
 * names and so depend on numbering that starts at S0.
 */
#include "fsort/work_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "fsort/sort_test_fixture.h"

namespace fsort {
namespace {

// Follows the first line of the warning, which names the directory asked for and so differs by
// case.
const char* const kWarning =
    "Tmp files normally go in c:\\tmp\n"
    "or as specified by TMP or TEMP environmental variables\n"
    "Defaulting to current directory\n";

TEST(TmpDirFromEnvironment, FirstDefinedVariableWins) {
  struct Case {
    std::map<std::string, std::string> vars;
    std::string expected;
  };
  const Case cases[] = {
      {{{"TEMP", "b"}, {"TMP", "a"}}, "a"},
      {{{"TEMP", "b"}, {"tmp", "a"}}, "a"},
      {{{"temp", "b"}, {"TEMP", "a"}}, "a"},
      {{{"temp", "b"}}, "b"},
      {{{"TMP", ""}, {"TEMP", "b"}}, ""},  // defined, though empty
      {{}, "c:\\tmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.expected, tmpDirFromEnvironment([&](const char* name) {
                auto it = c.vars.find(name);
                // nullptr means unset, while a variable that is present but empty gives a pointer
                // to ""; the row with an empty TMP relies on the difference.
                return it == c.vars.end() ? nullptr : it->second.c_str();
              }));
  }
}

TEST(ChooseTmpDir, AnExistingDirectoryIsUsed) {
  testing_support::TempDir dir;
  dir.write("plain", "x");  // an ordinary file passes the existence test
  for (const std::string& asked : {dir.path(), dir.file("plain")}) {
    platform::Console console = platform::Console::capturing();
    SortState state(console);
    state.askedTmpDir = asked;
    // Set so that a wrong turn into the fallback would show in tmpDir.
    state.fallbackDir = "elsewhere";
    chooseTmpDir(state, true);
    EXPECT_EQ(asked + "/", state.tmpDir);
    EXPECT_EQ(asked + "/S", state.tmpPrefix);
    EXPECT_EQ("", console.capturedAll());
  }
}

TEST(ChooseTmpDir, UnusableDirectoryWarnsUnlessQuiet) {
  struct Case {
    std::string asked;
    std::string fallback;
    std::string tmpDir;
  };
  // The empty name is a request too: askedTmpDir is set, so the environment is not consulted, and
  // the name fails the existence test like a missing directory.
  const Case cases[] = {{"c:\\tmp", "", ""},
                        {"", "", ""},
                        {"/no/such", "", ""},
                        {"/no/such", "work", "work/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    platform::Console console = platform::Console::capturing();
    SortState state(console);
    state.askedTmpDir = c.asked;
    state.fallbackDir = c.fallback;
    chooseTmpDir(state, true);
    EXPECT_EQ(c.tmpDir, state.tmpDir);
    EXPECT_EQ(c.tmpDir + "S", state.tmpPrefix);
    EXPECT_EQ("Can't access tmp directory \"" + c.asked + "\"\n" + kWarning,
              console.capturedErr());
    platform::Console quiet = platform::Console::capturing();
    SortState silent(quiet);
    silent.askedTmpDir = c.asked;
    chooseTmpDir(silent, false);
    EXPECT_EQ("", quiet.capturedAll());
  }
}

TEST(MakeTmpName, LowerCaseHexWithoutLeadingZeros) {
  platform::Console console = platform::Console::capturing();
  SortState state(console);
  state.tmpPrefix = "S";
  EXPECT_EQ("S0.TMP", makeTmpName(state, 0));
  EXPECT_EQ("Sa.TMP", makeTmpName(state, 10));   // the eleventh
  EXPECT_EQ("S1f.TMP", makeTmpName(state, 31));  // the thirty-second
  EXPECT_EQ("Sfffe.TMP", makeTmpName(state, 0xFFFE));
  state.tmpPrefix = "/w/S";
  EXPECT_EQ("/w/S1f.TMP", makeTmpName(state, 31));
}

TEST(MakeTmpName, NumberBeyondSixteenBitsEndsWithStatusOne) {
  platform::Console console = platform::Console::capturing();
  SortState state(console);
  try {
    makeTmpName(state, 0x10000);
    FAIL() << "no fatal end";
  } catch (const platform::FatalError& e) {
    EXPECT_EQ(1, e.status);
  }
  EXPECT_EQ("\nToo many merge files. ", console.capturedErr());
}

TEST(RemoveTmp, ReportsAFailedDeletionAndGoesOn) {
  platform::Console console = platform::Console::capturing();
  SortState state(console);
  EXPECT_NE(0, removeTmp(state, "/no/such/S0.TMP"));
  EXPECT_EQ(
      "Unable to delete /no/such/S0.TMP\n"
      "Error = 2  No such file or directory\n",
      console.capturedErr());
}

TEST_F(SortTest, WorkFilesAreOwnerOnlyAndInTheWorkDirectory) {
  writeInput({"b", "a"});
  // Keeps S0.TMP after the sort, so that its permissions can be read.
  state().deleteTmp = 0;
  mode_t oldMask = ::umask(0);  // no mask: the mode asked for is the mode
  // The result is checked only after the mask is restored: the mask belongs to the whole process,
  // and a failed ASSERT leaves the test at once.
  int16_t rc = sort();
  ::umask(oldMask);
  ASSERT_EQ(0, rc);
  struct stat st;
  ASSERT_EQ(0, ::stat((work_ + "/S0.TMP").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(SortTest, LinkAtAWorkFileNameIsAnOpenFailure) {
  dir_.write("victim", "keep me");
  // The loud round comes first, while the console is still empty. Both rounds share one SortState,
  // and the second expects numbering to start at S0 again.
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    ASSERT_EQ(
        0, ::symlink(dir_.file("victim").c_str(), (work_ + "/S0.TMP").c_str()));
    writeInput({"b", "a"});
    params_.quiet = quiet;
    int16_t rc = sort();
    // Had the link been followed, the work file's data would have replaced this text.
    EXPECT_EQ("keep me", dir_.read("victim"));
    if (quiet) {
      EXPECT_EQ(ELOOP, rc);
    } else {
      EXPECT_EQ(-1, fatalStatus_);
      EXPECT_EQ("Unable to open " + work_ +
                    "/S0.TMP\nError = 40  Too many levels of symbolic links\n",
                console_.capturedErr());
    }
    ::unlink((work_ + "/S0.TMP").c_str());
  }
}

TEST_F(SortTest, LinkAtAMergeOutputNameIsAnOpenFailure) {
  dir_.write("victim", "keep me");
  // The link waits at the third name: the two runs take S0 and S1, so the merge is the first to
  // meet it.
  ASSERT_EQ(
      0, ::symlink(dir_.file("victim").c_str(), (work_ + "/S2.TMP").c_str()));
  std::vector<std::string> lines(201, "x");  // two runs, merged into S2
  writeInput(lines);
  params_.quiet = 1;
  // The capacities count because this call is the first use of the state, which builds it; 4 * 201
  // + 3 = 807 bytes hold the smallest pointer array.
  EXPECT_EQ(ELOOP, sort({kNearFor201Lines}));
  EXPECT_EQ("keep me", dir_.read("victim"));
}

}  // namespace
}  // namespace fsort
