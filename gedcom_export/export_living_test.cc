// paf-export of a database that holds living persons and restricted
// records (imported with everything shown): the GEDCOM file it writes under
// each --living mode holds nothing that the mode hides, and every person
// and family all the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/living_family.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::builtProgram;
using testing_support::RunResult;
using testing_support::RunSpec;

// Counts matches by moving on one character after each, so overlapping ones count too: "aa" is
// found twice in "aaa". The patterns used below cannot overlap themselves.
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(ExportLiving, EachModeWritesOnlyWhatItShows) {
  if (!PEDIGREE_HAVE_IMPORT) GTEST_SKIP() << "paf-import is not built";
  testing_support::TempDir dir;
  testing_support::writeFile(dir.file("family.ged"),
                             testing_support::kLivingFamily);
  // Both programs run inside the temporary directory, which is why the arguments can be plain
  // relative names such as "db" and "out.ged".
  auto run = [&dir](const std::string& program,
                    const std::vector<std::string>& args) {
    return testing_support::runProgramIn(dir.path(), builtProgram(program),
                                         RunSpec{args, {}, {}, {}, {}, 60});
  };
  // Imported with --show-restricted so that the database really holds the restricted records;
  // otherwise their absence from an export would prove nothing.
  const RunResult imported =
      run("gedcom_import/paf-import",
          {"--show-restricted", "--quiet", "family.ged", "db"});
  ASSERT_EQ(0, imported.status) << imported.err;
  // The name and note files as they were before any export, compared again after the last one to
  // show that filtering did not touch them.
  const std::string before =
      testing_support::readFile(dir.file("db/name2.dat")) +
      testing_support::readFile(dir.file("db/notes2.dat"));

  // The three flags say which word lists must appear in the output, and summary is text that must
  // stand on standard error. The second case differs from the first only in lacking
  // --show-restricted, which separates the restricted words from the living ones.
  const struct {
    std::vector<std::string> options;
    bool details, names, restricted;
    const char* summary;
  } kCases[] = {
      {{"--show-restricted"},
       true,
       true,
       true,
       "4 living persons shown in full"},
      {{},
       true,
       true,
       false,
       "4 living persons shown in full; --living names or --living private "
       "hides them; 1 restricted record hidden (--show-restricted shows it)"},
      {{"--living", "names"},
       false,
       true,
       false,
       "4 living persons shown by name only (--living names)"},
      {{"--living", "private"},
       false,
       false,
       false,
       "4 living persons hidden (--living private)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.options.empty() ? "full" : c.options.back());
    std::vector<std::string> args = c.options;
    // Each case writes to the same out.ged, so each run replaces the file of the one before.
    args.insert(args.end(), {"db", "out.ged"});
    const RunResult r = run("gedcom_export/paf-export", args);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.summary)) << r.err;
    const std::string out = testing_support::readFile(dir.file("out.ged"));
    auto holds = [&out](const char* word) {
      return out.find(word) != std::string::npos;
    };
    // Words about the dead must survive in every mode, which would catch a filter that hides too
    // much.
    for (const char* word : testing_support::kDeadWords) {
      EXPECT_TRUE(holds(word)) << word;
    }
    for (const char* word : testing_support::kRestrictedWords) {
      EXPECT_EQ(c.restricted, holds(word)) << word;
    }
    // Comparing with the flag tests both directions: a name must be present where the mode shows
    // it and absent where it does not.
    for (const char* word : testing_support::kLivingNames) {
      EXPECT_EQ(c.names, holds(word)) << word;
    }
    for (const char* word : testing_support::kLivingDetails) {
      const std::string w = word;
      // These two words are passed over in every mode, so the test says nothing about whether they
      // appear.
      if (w == "Gravenmoor" || w == "Ravensholt") continue;
      EXPECT_EQ(c.details, holds(word)) << word;
    }
    // The same counts hold in all four cases: a hidden person or family keeps its record and loses
    // only its content.
    EXPECT_EQ(8u, count(out, " INDI\n"));
    EXPECT_EQ(5u, count(out, " FAM\n"));
  }
  // The folder is only read.
  EXPECT_EQ(before, testing_support::readFile(dir.file("db/name2.dat")) +
                        testing_support::readFile(dir.file("db/notes2.dat")));
}

}  // namespace
