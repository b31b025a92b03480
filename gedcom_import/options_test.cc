// The command line of the built paf-import: what each refused list of words
// prints and the status it ends with, and where options may stand.
#include "gedcom_import/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace gedcom_import {
namespace {

using testing_support::RunResult;
using testing_support::RunSpec;
using testing_support::TempDir;

// Runs paf-import in `dir`, beside a GEDCOM file in.ged of one person.
RunResult runWords(const TempDir& dir, std::vector<std::string> words) {
  // The program is run as built, in its own process, so a test sees what a user would: exit
  // status, both output streams and the files left in the directory.
  RunSpec job;
  job.args = std::move(words);
  job.files["in.ged"] =
      "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n";
  return testing_support::runProgramIn(
      dir.path(), testing_support::builtProgram("gedcom_import/paf-import"),
      job);
}

// For runs whose directory nobody looks at afterwards. The temporary TempDir lives until the whole
// return expression is done, so it outlasts the run.
RunResult runWords(std::vector<std::string> words) {
  return runWords(TempDir(), std::move(words));
}

TEST(ImportOptions, RefusedWordsNameTheFaultBeforeTheUsage) {
  struct Case {
    std::vector<std::string> words;
    const char* fault;
  };
  // These two faults are shared by several rows; the other rows spell out theirs.
  const char* kOperands = "give a GEDCOM file and a directory";
  const char* kAncestors = "--ancestors-of needs a cross-reference (@I42@)";
  // No row names a file that exists: the directory holds only in.ged, so each refusal has to come
  // from the words alone.
  const Case cases[] = {
      {{}, kOperands},
      {{"a"}, kOperands},
      {{"a", "d", "e"}, kOperands},
      {{"-", "d", "e"}, kOperands},   // a lone dash is a file
      {{"--", "--help"}, kOperands},  // after "--" every word is a file
      {{"--ancestors-of", "--help"}, kOperands},  // the next word is the value
      {{"--bogus", "a", "d"}, "unknown option --bogus"},
      {{"-x", "a", "d"}, "unknown option -x"},
      {{"-hq", "a", "d"}, "unknown option -hq"},      // no groups of letters
      {{"--rep", "a", "d"}, "unknown option --rep"},  // no abbreviations
      {{"--ancestors", "@I1@", "a", "d"}, "unknown option --ancestors"},
      {{"--replace=yes", "a", "d"}, "unknown option --replace=yes"},
      {{"--help=x"}, "unknown option --help=x"},
      {{"--help", "-x"}, "unknown option -x"},   // a fault outweighs --help
      {{"-x", "--bogus"}, "unknown option -x"},  // the first fault is told
      {{"a", "d", "--ancestors-of"}, kAncestors},
      {{"--ancestors-of=", "a", "d"}, kAncestors},
      {{"--ancestors-of=", "-x"}, kAncestors},
      {{"--living", "nam", "a", "d"},
       "--living takes full, names or private, not 'nam'"},
      {{"--living-years", "1000", "a", "d"},
       "--living-years takes a number from 1 to 999, not '1000'"},
      {{"--show-restricted", "--living", "private", "a", "d"},
       "--show-restricted goes with --living full, not --living private"},
  };
  // Each row gets a new directory and a new process, so no row can affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const RunResult r = runWords(c.words);
    EXPECT_EQ(2, r.status);
    EXPECT_EQ("", r.out);
    // The comparison is exact: the fault on one line after the program's name, then the whole
    // usage text and nothing more.
    EXPECT_EQ(std::string("paf-import: ") + c.fault + "\n" + kUsage, r.err);
    EXPECT_EQ(1u, r.files.size());  // nothing written beside the input
  }
}

TEST(ImportOptions, HelpAndVersionWhereverTheyStand) {
  // The list with three files would be refused for its operands without --help, so help is shown
  // to outweigh a wrong count of files. In the last list --help wins although --version comes
  // first.
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"-h"},
                                             {"a", "b", "c", "--help"},
                                             {"--version", "--help"}}) {
    SCOPED_TRACE(testing::PrintToString(words));
    const RunResult r = runWords(words);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(kUsage, r.out);
    EXPECT_EQ("", r.err);
  }
  // One file alone is also a wrong count, and --version outweighs it in the same way.
  const RunResult r = runWords({"x", "--version"});
  EXPECT_EQ(0, r.status);
  // PEDIGREE_VERSION has to be a string literal, since it is joined to its neighbours by the
  // compiler.
  EXPECT_EQ("paf-import " PEDIGREE_VERSION "\n", r.out);
}

TEST(ImportOptions, OptionsBetweenAndAfterTheFiles) {
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{
           {"in.ged", "-q", "out", "--ancestors-of=@I1@"},
           {"--quiet", "--ancestors-of", "@I1@", "--", "in.ged", "out"},
           {"--no-facts", "in.ged", "-q", "--no-sources", "out"}}) {
    SCOPED_TRACE(testing::PrintToString(words));
    // Named here, not left to the shorter runWords, because the directory must still exist when
    // out/indiv2.dat is looked for after the run.
    const TempDir dir;
    const RunResult r = runWords(dir, words);
    EXPECT_EQ(0, r.status) << r.err;
    // Each list holds -q or --quiet, so a successful run is expected to leave stderr empty.
    EXPECT_EQ("", r.err);
    // The file under out shows that in.ged was taken as the input and out as the directory,
    // whatever stood between them.
    EXPECT_TRUE(dir.exists("out/indiv2.dat"));
  }
}

TEST(ImportOptions, NoFactsAndNoSourcesAreRead) {
  // The two flags are read straight from parseOptions, without running the program. The rows that
  // set just one of them would fail if the two were mixed up.
  const struct {
    std::vector<std::string> words;
    bool noFacts, noSources;
  } kCases[] = {
      {{"a", "d"}, false, false},
      {{"--no-facts", "a", "d"}, true, false},
      {{"a", "--no-sources", "d"}, false, true},
      {{"a", "d", "--no-sources", "--no-facts"}, true, true},
  };
  for (const auto& c : kCases) {
    // New for each row, so that a flag set by one row cannot carry over to the next.
    Options options;
    std::string error;
    ASSERT_TRUE(parseOptions(c.words, options, error)) << error;
    EXPECT_EQ(c.noFacts, options.noFacts);
    EXPECT_EQ(c.noSources, options.noSources);
  }
}

}  // namespace
}  // namespace gedcom_import
