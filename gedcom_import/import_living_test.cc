// The import under each way of showing living persons: what the database,
// xrefs.txt and import-report.txt hold of them.
#include <gtest/gtest.h>

#include <string>

#include "gedcom_import/import.h"
#include "living/marks.h"
#include "paf/date_fields.h"
#include "paf/file_table.h"
#include "tests/support/living_family.h"

namespace gedcom_import {
namespace {

using living::Mode;
using testing_support::kLivingFamily;

Import importAs(Mode mode, bool showRestricted = false) {
  ImportChoices choices;
  choices.privacy.mode = mode;
  choices.privacy.showRestricted = showRestricted;
  return importGedcomText(kLivingFamily, "family.ged", choices);
}

// Everything the import hands on as text: the five files, xrefs.txt and
// import-report.txt.
std::string everything(const Import& import) {
  std::string all = import.xrefsText() + import.reportText();
  for (int n = 0; n < paf::kPafFileCount; ++n) all += import.fileBytes(n);
  return all;
}

bool holds(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

TEST(ImportLiving, EachModeKeepsOutWhatItHides) {
  const struct {
    Mode mode;
    bool showRestricted;
    bool details, names, restricted;  // which of the words are shown
  } kCases[] = {
      {Mode::kFull, true, true, true, true},
      {Mode::kFull, false, true, true, false},
      {Mode::kNames, false, false, true, false},
      {Mode::kPrivate, false, false, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(living::modeWord(c.mode)) +
                 (c.showRestricted ? " show-restricted" : ""));
    const Import import = importAs(c.mode, c.showRestricted);
    const std::string all = everything(import);
    for (const char* word : testing_support::kDeadWords) {
      EXPECT_TRUE(holds(all, word)) << word;
    }
    for (const char* word : testing_support::kRestrictedWords) {
      EXPECT_EQ(c.restricted, holds(all, word)) << word;
    }
    for (const char* word : testing_support::kLivingNames) {
      EXPECT_EQ(c.names, holds(all, word)) << word;
    }
    for (const char* word : testing_support::kLivingDetails) {
      // The restricted record's and event's places are counted above; the
      // marriage years are packed dates, not text.
      const std::string w = word;
      if (w == "Gravenmoor" || w == "Ravensholt") continue;
      if (c.details && (w == "1988" || w == "1955")) continue;
      EXPECT_EQ(c.details, holds(all, word)) << word;
    }
    // The marriages of the living keep their partners, not their dates.
    const std::string marriages = import.fileBytes(paf::kMarriageFile);
    for (const uint16_t mrin : {1, 2}) {
      paf::MarriageRecord m{};
      paf::decodeMarriage(
          reinterpret_cast<const uint8_t*>(marriages.data()) + mrin * 28, m);
      EXPECT_NE(0, m.husband);
      EXPECT_EQ(c.details, paf::decodeDate(m.marriageDate).year != 0) << mrin;
    }
    // The cascade's links are the same whatever is shown.
    EXPECT_EQ(importAs(Mode::kFull).fileBytes(paf::kMarriageFile).size(),
              import.fileBytes(paf::kMarriageFile).size());
    EXPECT_EQ(8u, import.xrefs().size());
  }
}

TEST(ImportLiving, StandInNamesAndDecisions) {
  const Import import = importAs(Mode::kPrivate);
  const auto& xrefs = import.xrefs();
  ASSERT_EQ(8u, xrefs.size());
  EXPECT_EQ("Living Quennell", xrefs[0].listing);  // the surname is shown
  EXPECT_EQ("Private", xrefs[2].listing);  // Zoltowska would be the clue
  EXPECT_EQ(0u, xrefs[3].listing.find("Bartholomew Quennell"));
  EXPECT_EQ("Private", xrefs[4].listing);
  EXPECT_EQ("Private", xrefs[6].listing);  // restricted
  EXPECT_EQ("", xrefs[0].otherNames);
  EXPECT_EQ(living::Shown::kHidden, import.shown()[0].shown);
  EXPECT_EQ(living::Shown::kFull, import.shown()[5].shown);
  EXPECT_EQ(4, import.tally().livingHidden);
  EXPECT_EQ(1, import.tally().restrictedHidden);
  // Nothing restricted is left in the database to mark.
  EXPECT_TRUE(import.marks().empty());
}

TEST(ImportLiving, RestrictedKeptAreMarked) {
  const Import import = importAs(Mode::kFull, true);
  const living::Marks& marks = import.marks();
  EXPECT_EQ(living::Restriction::kPrivacy, marks.persons.at(7));
  EXPECT_TRUE(marks.births.contains(4));  // Bartholomew's birth
  EXPECT_TRUE(marks.notes.empty());
  EXPECT_EQ(4, import.tally().livingFull);
}

}  // namespace
}  // namespace gedcom_import
