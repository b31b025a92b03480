/*
 * Tests readDirectory on a small database written to a temporary folder. The fixture writes three
 * records, and each test reads them back through a new image, once without listings and once with
 * them. The checks cover the listing lines as well as searches and lookups on the resulting
 * directory.
 */
#include "person_search/paf_directory.h"

#include <gtest/gtest.h>

#include "paf/paf_writer.h"
#include "tests/support/temp_dir.h"

namespace person_search {
namespace {

class PafDirectoryTest : public ::testing::Test {
 protected:
  // The order of the addPerson calls matters: the tests expect Anna as RIN 1, the deleted record
  // as 2 and Karl as 3.
  PafDirectoryTest() {
    paf::PersonSpec anna;
    anna.given = {"Anna", "Maria", ""};
    anna.surname = "M\x81ller";  // ü in code page 437
    anna.sex = 'F';
    anna.birthDate = paf::makeDate(1850, 3, 5);
    // The empty levels lie between and after the filled ones, to show that no stray ", " is left.
    anna.birthPlace = {"Aldmoor", "", "Norland", ""};
    builder_.addPerson(anna);
    paf::PersonSpec gone;
    gone.sex = 'D';
    builder_.addPerson(gone);
    paf::PersonSpec karl;
    karl.given = {"Karl", "", ""};
    karl.surname = "Brenner";
    karl.title = "Dr.";
    karl.deathDate = paf::makeDate(1920, 0, 0, 1);
    builder_.addPerson(karl);
    builder_.write(dir_.path());
  }

  Directory read(std::vector<Listing> listings = {}) {
    // The image is gone when this returns, so the tests also depend on the directory not pointing
    // back into it.
    const paf::DatabaseImage image(dir_.path(), paf::ignoredWarnings());
    return readDirectory(image, listings);
  }

  paf::PafBuilder builder_;
  testing_support::TempDir dir_;
};

TEST_F(PafDirectoryTest, PersonsOfAFolderAsTheExportNamesThem) {
  const Directory people = read();
  ASSERT_EQ(2u, people.persons().size());  // the deleted record left out
  EXPECT_EQ("1\t@I1@\tAnna Maria Müller  b. 5 Mar 1850 Aldmoor, Norland",
            xrefsLine(people.persons()[0]));
  EXPECT_EQ("3\t@I3@\tKarl Brenner Dr.  d. ABT 1920",
            xrefsLine(people.persons()[1]));
  EXPECT_EQ(std::vector<int>{1850}, people.persons()[0].years);
  // Needs both halves: "muller" must meet "Müller" through folding, and 1850 must be among her
  // years.
  EXPECT_EQ(1u, people.find("muller 1850").size());
  EXPECT_EQ(3, people.find("dr 1920").front()->rin);
}

TEST_F(PafDirectoryTest, AnImportsListingsNameThePersons) {
  const Directory people =
      read({{3, "@P9@", "Karl Brenner", "Kalle\nBaron of Aldmoor\n"},
            {1, "@P7@", "Anna Maria /Müller/  b. 5 MAR 1850 Aldmoor", ""}});
  EXPECT_EQ("1\t@P7@\tAnna Maria /Müller/  b. 5 MAR 1850 Aldmoor",
            xrefsLine(people.persons()[0]));
  EXPECT_EQ(3, people.byXref("@P9@")->rin);
  // The import's cross-reference replaces the made-up one and does not stand beside it.
  EXPECT_EQ(nullptr, people.byXref("@I3@"));
  // The listing's other names find the person too, after the name's words.
  EXPECT_EQ(3, people.find("baron aldmoor").front()->rin);
  EXPECT_EQ(3, people.find("kalle").front()->rin);
  // The name still comes from the record: it has the title, which the listing's text lacks.
  EXPECT_EQ("Karl Brenner Dr.", people.byRin(3)->name);
}

}  // namespace
}  // namespace person_search
