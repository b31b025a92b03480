// Who is shown how on the index of a large file: the same decisions as the
// import of the whole file, in the ancestry's database, the search and the
// lists.
#include "gedcom_index/judgement.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gedcom_import/date_reading.h"
#include "gedcom_index/ancestry_import.h"
#include "gedcom_index/life_dates.h"
#include "living/dates.h"
#include "paf/file_table.h"
#include "tests/support/living_family.h"
#include "tests/support/temp_dir.h"

namespace gedcom_index {
namespace {

using living::Mode;
using living::Shown;

// The living family and more: a woman born 1900 who has no death; a man
// without dates whose father was born 1870; a woman without dates whose
// son was born 1950 (and goes by other names too); and a second marriage
// of Ambrose in 2015, outside the ancestry of Robin, which tells that he is
// alive.
std::string familyText() {
  std::string text = testing_support::kLivingFamily;
  text.resize(text.rfind("0 TRLR"));
  return text +
         "0 @I20@ INDI\n1 NAME Hester /Quennell/\n1 BIRT\n2 DATE 1900\n"
         "0 @I21@ INDI\n1 NAME Osric /Vantongeren/\n1 FAMC @F20@\n"
         "0 @I22@ INDI\n1 NAME Piet /Vantongeren/\n1 BIRT\n2 DATE 1870\n"
         "1 FAMS @F20@\n"
         "0 @I23@ INDI\n1 NAME Mabel /Quennell/\n1 FAMS @F21@\n"
         "0 @I24@ INDI\n1 NAME Crispin /Quennell/\n2 NICK Kit\n"
         "1 NAME Crispian /Quenelle/\n1 BIRT\n2 DATE 1950\n"
         "1 FAMC @F21@\n"
         "0 @I25@ INDI\n1 NAME Griselda /Quennell/\n1 FAMS @F22@\n"
         "0 @F20@ FAM\n1 HUSB @I22@\n1 CHIL @I21@\n"
         "0 @F21@ FAM\n1 WIFE @I23@\n1 CHIL @I24@\n"
         "0 @F22@ FAM\n1 HUSB @I6@\n1 WIFE @I25@\n1 MARR\n2 DATE 2015\n"
         // Record keeping dates no life; any fact does, by its first DATE;
         // a date after a year has no latest day; "locked" restricts
         // nothing.
         "0 @I26@ INDI\n1 NAME Ulric /Quennell/\n1 CHAN\n2 DATE 1 JAN 1800\n"
         "0 @I27@ INDI\n1 NAME Wendel /Quennell/\n1 RESI\n2 DATE 1850\n"
         "2 DATE 2000\n"
         "0 @I28@ INDI\n1 NAME Yorick /Quennell/\n1 RESN locked\n"
         "1 RESN privacy\n1 BIRT\n2 DATE 1995\n"
         "0 @I29@ INDI\n1 NAME Zeno /Quennell/\n1 BIRT\n2 DATE AFT 1800\n"
         "1 EVEN\n2 TYPE Census\n2 DATE ABT 1850\n"
         // Links of one side alone, which the import does not follow: a
         // son born 1900 by his FAMC, a father born 1850 by his FAMS.
         "0 @I30@ INDI\n1 NAME Wilfred /Quennell/\n1 FAMS @F30@\n"
         "0 @I31@ INDI\n1 NAME Alaric /Quennell/\n1 BIRT\n2 DATE 1900\n"
         "1 FAMC @F30@\n"
         "0 @F30@ FAM\n1 HUSB @I30@\n"
         "0 @I32@ INDI\n1 NAME Godric /Quennell/\n1 BIRT\n2 DATE 1850\n"
         "1 FAMS @F31@\n"
         "0 @I33@ INDI\n1 NAME Leofric /Quennell/\n1 FAMC @F31@\n"
         "0 @F31@ FAM\n1 CHIL @I33@\n"
         "0 TRLR\n";
}

living::Privacy privacyOf(Mode mode, bool showRestricted = false) {
  living::Privacy privacy;
  privacy.mode = mode;
  privacy.showRestricted = showRestricted;
  return privacy;
}

struct Fixture {
  testing_support::TempDir dir;
  std::unique_ptr<const FileIndex> index;
  Fixture() {
    dir.write("family.ged", familyText());
    std::string why;
    index = FileIndex::open(dir.file("family.ged"), dir.path(), why);
  }
  std::string path() const { return dir.file("family.ged"); }
  std::uint32_t person(const char* xref) const {
    return index->personByXref(xref);
  }
};

std::string nameOf(const living::Decision& d) {
  return d.name.given + (d.name.surname.empty() ? "" : " " + d.name.surname);
}

// The decisions of an import by xref.
std::map<std::string, living::Decision> byXref(
    const gedcom_import::Import& import) {
  std::map<std::string, living::Decision> decisions;
  for (const gedcom_import::PersonXref& x : import.xrefs()) {
    decisions[x.xref] = import.shown()[x.rin - 1];
  }
  return decisions;
}

TEST(Judgement, DecidesAsTheImportOfTheWholeFile) {
  const Fixture f;
  ASSERT_NE(nullptr, f.index);
  // What --living private shows of each, and the stand-in name.
  const struct {
    const char* xref;
    bool living;
    Shown shown;
    const char* name;
  } kPrivate[] = {
      {"@I1@", true, Shown::kHidden, "Living Quennell"},  // born 1990
      {"@I3@", true, Shown::kHidden, "Private"},  // her surname on no one
      {"@I4@", false, Shown::kFull, ""},          // died without a date
      {"@I5@", true, Shown::kHidden, "Private"},  // a son born 1960
      {"@I6@", true, Shown::kHidden, "Living Quennell"},   // married 2015
      {"@I7@", false, Shown::kHidden, "Private"},          // RESN privacy
      {"@I20@", false, Shown::kFull, ""},                  // born 1900
      {"@I21@", false, Shown::kFull, ""},                  // a father born 1870
      {"@I23@", true, Shown::kHidden, "Living Quennell"},  // a son born 1950
      {"@I26@", true, Shown::kHidden, "Living Quennell"},  // a change only
      {"@I27@", false, Shown::kFull, ""},                  // lived in 1850
      {"@I28@", true, Shown::kHidden, "Living Quennell"},  // locked, born 1995
      {"@I29@", false, Shown::kFull, ""},  // after 1800, about 1850
      // A son born 1900 by his FAMC alone, a father born 1850 by his FAMS
      // alone: the families do not list them, so they tell nothing.
      {"@I30@", true, Shown::kHidden, "Living Quennell"},
      {"@I33@", true, Shown::kHidden, "Living Quennell"},
  };
  const Judgement judged(*f.index, privacyOf(Mode::kPrivate));
  for (const auto& c : kPrivate) {
    SCOPED_TRACE(c.xref);
    const living::Decision d = judged.decision(f.person(c.xref));
    EXPECT_EQ(c.living, d.living);
    EXPECT_EQ(c.shown, d.shown);
    EXPECT_EQ(c.name, nameOf(d));
  }
  // Every person under every mode, against the import of the whole file.
  living::Privacy twoCenturies = privacyOf(Mode::kPrivate);
  twoCenturies.years = 200;  // Hester, born 1900, is living then
  for (const living::Privacy& privacy :
       {privacyOf(Mode::kFull, true), privacyOf(Mode::kFull),
        privacyOf(Mode::kNames), privacyOf(Mode::kPrivate), twoCenturies}) {
    SCOPED_TRACE(std::string(living::modeWord(privacy.mode)) +
                 (privacy.showRestricted ? " --show-restricted" : ""));
    gedcom_import::ImportChoices choices;
    choices.privacy = privacy;
    const auto whole = byXref(gedcom_import::importGedcom(f.path(), choices));
    const Judgement index(*f.index, privacy);
    // And each person judged alone, without judging everyone.
    std::vector<std::uint32_t> everyone;
    for (std::uint32_t p = 0; p < f.index->personCount(); ++p) {
      everyone.push_back(p);
    }
    ASSERT_EQ(f.index->personCount(), whole.size());
    for (const auto& [xref, expected] : whole) {
      SCOPED_TRACE(xref);
      const std::uint32_t p = f.person(xref.c_str());
      for (const living::Decision& d :
           {index.decision(p),
            Judgement::decisionsOf(*f.index, privacy, {p}).at(p),
            Judgement::decisionsOf(*f.index, privacy, everyone).at(p)}) {
        EXPECT_EQ(expected.living, d.living);
        EXPECT_EQ(expected.shown, d.shown);
        EXPECT_EQ(nameOf(expected), nameOf(d));
      }
    }
  }
}

// Ambrose's ancestry holds neither his second marriage nor his son's
// birth: judged on its records alone he would be shown in full.
TEST(Judgement, AnAncestryShowsWhatTheWholeFileDecides) {
  const Fixture f;
  ASSERT_NE(nullptr, f.index);
  const Judgement judged(*f.index, privacyOf(Mode::kPrivate));
  const gedcom_import::Import part =
      importAncestry(*f.index, f.person("@I1@"), f.path(), {}, &judged);
  for (const auto& [xref, d] : byXref(part)) {
    SCOPED_TRACE(xref);
    EXPECT_EQ(nameOf(judged.decision(f.person(xref.c_str()))), nameOf(d));
    EXPECT_EQ(judged.decision(f.person(xref.c_str())).shown, d.shown);
  }
  std::string all = part.xrefsText() + part.reportText();
  for (int n = 0; n < paf::kPafFileCount; ++n) all += part.fileBytes(n);
  for (const char* word : {"Ambrose", "Fenwater", "Robin", "1990", "Fenella"}) {
    EXPECT_EQ(std::string::npos, all.find(word)) << word;
  }
  EXPECT_NE(std::string::npos, all.find("Bartholomew"));
  // The ancestry's persons judged alone make the same database.
  for (Mode mode : {Mode::kFull, Mode::kNames, Mode::kPrivate}) {
    SCOPED_TRACE(living::modeWord(mode));
    gedcom_import::ImportChoices choices;
    choices.privacy = privacyOf(mode);
    const Judgement everyone(*f.index, choices.privacy);
    everyone.tally();  // everyone's lives worked out: the import takes them
    const auto alone =
        importAncestryJudged(*f.index, f.person("@I1@"), f.path(), choices);
    const auto judgedAll =
        importAncestry(*f.index, f.person("@I1@"), f.path(), {}, &everyone);
    EXPECT_EQ(judgedAll.xrefsText(), alone.xrefsText());
    for (int n = 0; n < paf::kPafFileCount; ++n) {
      EXPECT_EQ(judgedAll.fileBytes(n), alone.fileBytes(n));
    }
  }
}

TEST(Judgement, TheSearchFindsWhatIsShownAlone) {
  const Fixture f;
  ASSERT_NE(nullptr, f.index);
  const struct {
    living::Privacy privacy;
    const char* words;
    std::vector<const char*> found;  // in file order
  } kCases[] = {
      // A hidden name or year finds nobody; the stand-in name does.
      {privacyOf(Mode::kPrivate), "robin", {}},
      {privacyOf(Mode::kPrivate), "1990", {}},
      {privacyOf(Mode::kPrivate), "zoltowska", {}},
      {privacyOf(Mode::kPrivate), "fenella", {}},
      {privacyOf(Mode::kPrivate), "private", {"@I3@", "@I5@", "@I7@"}},
      {privacyOf(Mode::kPrivate), "cornelius", {}},
      {privacyOf(Mode::kPrivate),
       "living quennell",
       {"@I1@", "@I2@", "@I6@", "@I23@", "@I24@", "@I25@", "@I26@", "@I28@",
        "@I30@", "@I33@"}},
      {privacyOf(Mode::kPrivate), "bartholomew", {"@I4@"}},
      {privacyOf(Mode::kPrivate), "1900", {"@I20@", "@I31@"}},
      // By name only: the name finds them, their years do not.
      {privacyOf(Mode::kNames), "robin", {"@I1@"}},
      {privacyOf(Mode::kNames), "robin 1990", {}},
      // Of a name shown alone, the other names and nicknames find nobody.
      {privacyOf(Mode::kNames), "crispin", {"@I24@"}},
      {privacyOf(Mode::kNames), "kit", {}},
      {privacyOf(Mode::kNames), "crispian", {}},
      {privacyOf(Mode::kPrivate), "kit", {}},
      {privacyOf(Mode::kFull), "kit", {"@I24@"}},
      // A restricted event's year finds nobody but with --show-restricted.
      {privacyOf(Mode::kFull), "1930", {}},
      {privacyOf(Mode::kFull, true), "1930", {"@I4@"}},
      {privacyOf(Mode::kFull), "robin 1990", {"@I1@"}},
      {privacyOf(Mode::kFull), "cornelius", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(living::modeWord(c.privacy.mode)) + ": " +
                 c.words);
    const Judgement judged(*f.index, c.privacy);
    std::vector<std::uint32_t> found = f.index->find(c.words, &judged);
    std::sort(found.begin(), found.end());
    std::vector<std::uint32_t> expected;
    for (const char* xref : c.found) expected.push_back(f.person(xref));
    EXPECT_EQ(expected, found);
  }
  // Nor does a near miss of a hidden name find its person.
  const Judgement hiding(*f.index, privacyOf(Mode::kPrivate));
  EXPECT_TRUE(f.index->nearest("robinn", &hiding).empty());
  EXPECT_FALSE(f.index->nearest("robinn").empty());
}

TEST(Judgement, AListingShowsWhatIsShownAlone) {
  const Fixture f;
  ASSERT_NE(nullptr, f.index);
  const Judgement hiding(*f.index, privacyOf(Mode::kPrivate));
  const Judgement naming(*f.index, privacyOf(Mode::kNames));
  const Judgement full(*f.index, privacyOf(Mode::kFull));
  EXPECT_EQ("Living Quennell", hiding.listing(f.person("@I1@")));
  EXPECT_EQ("Private", hiding.listing(f.person("@I3@")));
  EXPECT_EQ("Robin Quennell", naming.listing(f.person("@I1@")));
  EXPECT_NE(std::string::npos,
            full.listing(f.person("@I1@")).find("b. 12 MAY 1990"));
  // Bartholomew's birth is marked confidential.
  EXPECT_EQ(std::string::npos, full.listing(f.person("@I4@")).find("1930"));
  EXPECT_EQ("Private", full.listing(f.person("@I7@")));
  const Judgement everything(*f.index, privacyOf(Mode::kFull, true));
  EXPECT_NE(std::string::npos,
            everything.listing(f.person("@I4@")).find("b. 3 JUN 1930"));
  EXPECT_NE(std::string::npos,
            everything.listing(f.person("@I7@")).find("Cornelius Pemberton"));
}

// The index reads plain dates itself, the others through the date reader:
// both give the day the import judges by.
TEST(LifeDates, TheLatestDayIsTheImports) {
  for (const char* value :
       {"1850",        "MAR 1850",          "5 MAR 1850",   "28 FEB 1900",
        "29 FEB 1904", "31 APR 1850",       "1 JAN 1850  ", "0850",
        "850",         "5 mar 1850",        "ABT 1850",     "BEF 5 MAR 1850",
        "AFT 1850",    "BET 1850 AND 1860", "1750/51",      "(about then)",
        "INFANT 1900", "12 MAY 1990",       "DEC 2015",     "",
        "5  MAR 1850", "32 JAN 1850"}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(packedDay(living::latestDay(gedcom_import::readDate(value).date)),
              latestDayOf(value));
  }
}

}  // namespace
}  // namespace gedcom_index
