// A family file opened for charts: read once, whatever happens to the
// user's files afterwards, and the import's values taken as values.
#include "family_file/family.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "family_file/chart_making.h"
#include "paf/file_table.h"
#include "platform/fatal.h"
#include "tests/support/family.h"
#include "tests/support/temp_dir.h"

namespace family_file {
namespace {

using testing_support::TempDir;

std::string chartBytes(const Family& family) {
  ChartRequest request;
  request.rin = 1;
  const Charts charts = makeCharts(family, request, family.database, "test");
  return testing_support::readFile(charts.report) +
         testing_support::readFile(charts.index);
}

// Charts made after the user's files are moved, replaced or cut are those of
// the family as it was opened.
TEST(OpenFamily, APafFolderIsReadOnceAtTheStart) {
  const testing_support::Family tree = testing_support::completeAncestry(5);
  paf::PafBuilder other;
  other.addPerson({.given = {"Someone", "", ""}, .surname = "Else"});

  const struct {
    const char* what;
    std::function<void(const TempDir&)> change;
  } changes[] = {
      {"name2.dat removed",
       [](const TempDir& user) {
         std::filesystem::remove(user.file("name2.dat"));
       }},
      {"name2.dat and indiv2.dat of another family",
       [&other](const TempDir& user) {
         for (int n : {paf::kNameFile, paf::kIndividualFile}) {
           user.write(paf::kPafFiles[n].name, other.fileBytes(n));
         }
       }},
      {"every file emptied",
       [](const TempDir& user) {
         for (const paf::PafFileKind& file : paf::kPafFiles) {
           user.write(file.name, "");
         }
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    TempDir user;
    TempDir work;
    ASSERT_TRUE(tree.builder.write(user.path()));
    const Family family = openFamily(user.path(), work.path(), "test");
    const std::string before = chartBytes(family);
    ASSERT_NE(std::string::npos, before.find("G16 S16"));

    c.change(user);
    EXPECT_EQ(before, chartBytes(family));
    EXPECT_EQ("G2 S2", family.people.byRin(2)->name);
    EXPECT_EQ(32, family.records->rinMax());
  }
}

// A folder is refused when a file is missing, or when one does not hold
// still while it is copied (a file of /proc gives more bytes than its size).
TEST(OpenFamily, AFolderThatCannotBeCopiedIsRefused) {
  const struct {
    const char* name;
    std::function<void(const TempDir&)> change;
    const char* message;
  } cases[] = {
      {"marr2.dat",
       [](const TempDir& user) {
         std::filesystem::remove(user.file("marr2.dat"));
       },
       " holds no PAF database (marr2.dat is missing)\n"},
      {"name2.dat",
       [](const TempDir& user) {
         std::filesystem::remove(user.file("name2.dat"));
         std::filesystem::create_symlink("/proc/self/stat",
                                         user.file("name2.dat"));
       },
       "/name2.dat changed while it was read; try again once the program "
       "that writes it is done\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir user;
    TempDir work;
    ASSERT_TRUE(
        testing_support::completeAncestry(2).builder.write(user.path()));
    c.change(user);
    try {
      openFamily(user.path(), work.path(), "test");
      ADD_FAILURE() << "opened";
    } catch (const platform::FatalError& refused) {
      EXPECT_EQ("test: " + user.path() + c.message, refused.message);
    }
  }
}

// A GEDCOM file: the persons by the file's cross-references, the losses by
// kind and line, all taken from the import itself.
TEST(OpenFamily, AGedcomFileGivesTheImportsValues) {
  TempDir user;
  TempDir work;
  user.write("in.ged",
             "0 HEAD\n1 CHAR UTF-8\n"
             "0 @P7@ INDI\n1 NAME Anna /Unterhollenbergerin/\n"
             "0 @P9@ INDI\n1 NAME Karl /Berg/\n1 BIRT\n2 DATE 1850\n"
             "0 TRLR\n");
  const Family family = openFamily(user.file("in.ged"), work.path(), "test");
  EXPECT_TRUE(family.imported);
  ASSERT_NE(nullptr, family.people.byXref("@P9@"));
  EXPECT_EQ("Karl Berg  b. 1850", family.people.byXref("@P9@")->listing);
  ASSERT_EQ(1u, family.losses.size());
  EXPECT_EQ(gedcom::ReportKind::kNameCut, family.losses.entries()[0].kind);
  EXPECT_EQ(4u, family.losses.entries()[0].line);
  ASSERT_EQ(1u, family.losses.byKind().size());
  EXPECT_EQ(1u, family.losses.byKind()[0].count);

  // A refusal in the door's own name.
  user.write("none.ged", "0 HEAD\n0 TRLR\n");
  try {
    openFamily(user.file("none.ged"), work.path() + "/x", "test");
    ADD_FAILURE() << "opened";
  } catch (const platform::FatalError& refused) {
    EXPECT_EQ("test: " + user.file("none.ged") +
                  ": holds no person (no INDI record); nothing written\n",
              refused.message);
  }
}

// A PAF folder with the xrefs.txt of its import keeps the file's
// cross-references; one that does not fit the database is not trusted in
// any part: the persons are named by RIN, with a warning.
TEST(OpenFamily, APafFolderKeepsTheCrossReferencesOfItsXrefsFile) {
  // RINs 1 to 3 of a complete ancestry of 2 generations, and the spouse 4.
  const std::string good =
      "1\t@P88370@\tG1 S1\n2\t@P7@\tG2 S2\n3\t@P9@\tG3 S3\n"
      "4\t@P1@\tWife Smith\n";
  const struct {
    const char* what;
    std::string text;
    const char* why;  // "" when it is used
  } cases[] = {
      {"fits", good, ""},
      {"no last line end", good.substr(0, good.size() - 1), ""},
      {"one person short", good.substr(0, good.find("4\t")),
       "3 persons for the 4 of the database"},
      {"a RIN out of range", good + "5\t@P5@\tX\n",
       "line 5: RIN 5 is no person of the database"},
      {"a RIN twice", "1\t@P88370@\tA\n2\t@P7@\tB\n2\t@P9@\tC\n4\t@P1@\tD\n",
       "line 3: RIN 2 or @P9@ is given twice"},
      {"an xref twice", "1\t@P7@\tA\n2\t@P7@\tB\n3\t@P9@\tC\n4\t@P1@\tD\n",
       "line 2: RIN 2 or @P7@ is given twice"},
      {"no tabs", "1 @P7@ A\n",
       "line 1: no RIN, cross-reference and listing "
       "between tabs"},
      {"a RIN that is no number", "x\t@P7@\tA\n",
       "line 1: RIN x is no person of the database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir user;
    TempDir work;
    ASSERT_TRUE(
        testing_support::completeAncestry(2).builder.write(user.path()));
    user.write("xrefs.txt", c.text);
    const Family family = openFamily(user.path(), work.path(), "test");
    const person_search::PersonEntry* first = family.people.byRin(1);
    ASSERT_NE(nullptr, first);
    if (std::string(c.why).empty()) {
      EXPECT_TRUE(family.warnings.empty());
      EXPECT_EQ("@P88370@", first->xref);
      EXPECT_EQ(2, family.people.byXref("@P7@")->rin);
      EXPECT_EQ(nullptr, family.people.byXref("@I2@"));
      // Kept with the copy, for a run kept with --keep.
      EXPECT_EQ(c.text,
                testing_support::readFile(family.database + "/xrefs.txt"));
    } else {
      EXPECT_FALSE(std::filesystem::exists(family.database + "/xrefs.txt"));
      EXPECT_EQ((std::vector<std::string>{user.file("xrefs.txt") +
                                          " is ignored (" + c.why +
                                          "): the persons are named @I<RIN>@"}),
                family.warnings);
      EXPECT_EQ("@I1@", first->xref);
      EXPECT_EQ("G1 S1", first->listing);
    }
  }
}

// A folder's restricted.txt hides what it marks from the copy, the persons
// and the copied xrefs.txt; a line of no mark is told, the lines before it
// still hold, and the user's folder is only read.
TEST(OpenFamily, AFoldersMarksHideItsRestrictedRecords) {
  TempDir user;
  TempDir work;
  ASSERT_TRUE(testing_support::completeAncestry(2).builder.write(user.path()));
  user.write("xrefs.txt",
             "1\t@P1@\tG1 S1\n2\t@P2@\tG2 S2  b. 1800\n3\t@P3@\tG3 S3\n"
             "4\t@P4@\tWife Smith\n");
  user.write("restricted.txt", "person 2 privacy\nperson x\n");
  const std::string before = testing_support::readFile(user.file("indiv2.dat"));
  const Family family = openFamily(user.path(), work.path(), "test");
  EXPECT_EQ((std::vector<std::string>{
                user.file("restricted.txt") +
                ": line 2 is no mark: person x (its restricted records may be "
                "shown)"}),
            family.warnings);
  EXPECT_EQ(living::Shown::kHidden, shownOf(family, 2));
  EXPECT_EQ("Private", family.people.byRin(2)->listing);
  EXPECT_EQ(
      std::string::npos,
      testing_support::readFile(family.database + "/xrefs.txt").find("G2"));
  EXPECT_EQ(1, family.tally.restrictedHidden);
  EXPECT_EQ(before, testing_support::readFile(user.file("indiv2.dat")));
}

}  // namespace
}  // namespace family_file
