#include <gtest/gtest.h>

#include <vector>

#include "living/dates.h"
#include "living/decisions.h"
#include "living/privacy.h"
#include "living/rule.h"
#include "living/tally.h"
#include "paf/date_fields.h"

namespace living {
namespace {

// Fixed rather than read from the clock, since the boundary rows below turn on single days around
// 15 Jun 1916.
constexpr Day kToday{2026, 6, 15};

Privacy settings(Mode mode, bool showRestricted = false,
                 int years = kDefaultYears) {
  return {.mode = mode,
          .years = years,
          .showRestricted = showRestricted,
          .today = kToday};
}

// Gives 31 Dec of the year, so a relative's bare year is judged as late as it can be.
std::optional<Day> year(int y) { return latestDay(y); }

// Goes through the packed-date overload, so modifiers, dual years and status words are tested
// along with the rule. An "after" date yields no day, and the person is then judged as if no date
// were known.
Evidence bornIn(const paf::PafDate& date) {
  Evidence e;
  e.addOwnDate(latestDay(date));
  return e;
}

using S = Shown;

// One person's evidence with the verdict and what each mode should show. The verdict is a single
// field because it must not depend on the mode.
struct PersonCase {
  const char* what;
  Evidence evidence;
  bool living;
  Shown full, names, hidden;  // under --living full, names, private
};

// Covers each kind of evidence alone, then the cases where two kinds disagree, then the edges of
// the 110 years. In the rows without a restriction the three results follow from the verdict: full
// throughout for the dead; full, name only and hidden for the living.
std::vector<PersonCase> personCases() {
  Evidence diedUndated;
  diedUndated.ended = true;
  // Born 1990 would count as living by date alone; the burial has to overrule it.
  Evidence buriedRecent = bornIn(paf::makeDate(1990, 0, 0));
  buriedRecent.ended = true;
  Evidence parentOf1870;  // no own date; a child born 1870
  parentOf1870.addChildBirth(year(1870));
  Evidence parentOf1950;  // no own date; a child born 1950
  parentOf1950.addChildBirth(year(1950));
  Evidence childOf1870;  // no own date; a parent born 1870
  childOf1870.addParentBirth(year(1870));
  // 31 Dec 1900 plus 130 years is 31 Dec 2030, still ahead of today, while 31 Dec 1870 gives 2000,
  // which is past.
  Evidence childOf1900;  // a parent born 1900 is not 130 years back
  childOf1900.addParentBirth(year(1900));
  // Either relative's date is old enough to suggest a dead person, yet the person's own 1990 must
  // decide.
  Evidence ownDateWins = bornIn(paf::makeDate(1990, 0, 0));
  ownDateWins.addParentBirth(year(1800));
  ownDateWins.addChildBirth(year(1850));
  Evidence marriedLongAgo;  // the earliest own date counts
  // The later date goes in first, so keeping merely the first date added would fail this case.
  marriedLongAgo.addOwnDate(year(2000));
  marriedLongAgo.addOwnDate(year(1890));
  // A restriction hides the person in every mode but leaves the verdict alone: this one stays not
  // living, the next one living.
  Evidence privacyDead = bornIn(paf::makeDate(1800, 0, 0));
  privacyDead.restrict(Restriction::kPrivacy);
  Evidence confidentialLiving = bornIn(paf::makeDate(1990, 0, 0));
  confidentialLiving.restrict(Restriction::kConfidential);
  return {
      {"died without a date", diedUndated, false, S::kFull, S::kFull, S::kFull},
      {"born 1990, buried", buriedRecent, false, S::kFull, S::kFull, S::kFull},
      {"born 1900, no death", bornIn(paf::makeDate(1900, 0, 0)), false,
       S::kFull, S::kFull, S::kFull},
      {"born 1990", bornIn(paf::makeDate(1990, 3, 4)), true, S::kFull,
       S::kNameOnly, S::kHidden},
      {"nothing known", Evidence{}, true, S::kFull, S::kNameOnly, S::kHidden},
      {"parent of someone born 1870", parentOf1870, false, S::kFull, S::kFull,
       S::kFull},
      {"parent of a child born 1950", parentOf1950, true, S::kFull,
       S::kNameOnly, S::kHidden},
      {"child of a parent born 1870", childOf1870, false, S::kFull, S::kFull,
       S::kFull},
      {"child of a parent born 1900", childOf1900, true, S::kFull, S::kNameOnly,
       S::kHidden},
      {"own date before the family's", ownDateWins, true, S::kFull,
       S::kNameOnly, S::kHidden},
      {"married 1890, a later event", marriedLongAgo, false, S::kFull, S::kFull,
       S::kFull},
      {"RESN privacy, died long ago", privacyDead, false, S::kHidden,
       S::kHidden, S::kHidden},
      {"RESN confidential, living", confidentialLiving, true, S::kHidden,
       S::kHidden, S::kHidden},
      // The boundary: 110 years before 15 Jun 2026 is 15 Jun 1916.
      {"1915", bornIn(paf::makeDate(1915, 0, 0)), false, S::kFull, S::kFull,
       S::kFull},
      {"1916 may be after 15 Jun", bornIn(paf::makeDate(1916, 0, 0)), true,
       S::kFull, S::kNameOnly, S::kHidden},
      {"May 1916", bornIn(paf::makeDate(1916, 5, 0)), false, S::kFull, S::kFull,
       S::kFull},
      {"Jun 1916", bornIn(paf::makeDate(1916, 6, 0)), true, S::kFull,
       S::kNameOnly, S::kHidden},
      {"14 Jun 1916", bornIn(paf::makeDate(1916, 6, 14)), false, S::kFull,
       S::kFull, S::kFull},
      {"15 Jun 1916, exactly 110 years", bornIn(paf::makeDate(1916, 6, 15)),
       true, S::kFull, S::kNameOnly, S::kHidden},
      {"1915/1916", bornIn(paf::makeDate(1915, 0, 0, paf::kModifierExact, 1)),
       true, S::kFull, S::kNameOnly, S::kHidden},
      {"BEF 1915", bornIn(paf::makeDate(1915, 0, 0, paf::kModifierBefore)),
       false, S::kFull, S::kFull, S::kFull},
      {"AFT 1800 tells no latest day",
       bornIn(paf::makeDate(1800, 0, 0, paf::kModifierAfter)), true, S::kFull,
       S::kNameOnly, S::kHidden},
      {"INFANT 1850", bornIn(paf::makeDate(1850, paf::kStatusInfant, 0)), false,
       S::kFull, S::kFull, S::kFull},
  };
}

TEST(LivingRule, PersonsUnderEveryMode) {
  for (const PersonCase& c : personCases()) {
    SCOPED_TRACE(c.what);
    // The verdict is asked for under one mode only; the three lines after it vary the mode.
    EXPECT_EQ(c.living, isLiving(c.evidence, settings(Mode::kFull)));
    EXPECT_EQ(c.full, shownOf(c.evidence, settings(Mode::kFull)));
    EXPECT_EQ(c.names, shownOf(c.evidence, settings(Mode::kNames)));
    EXPECT_EQ(c.hidden, shownOf(c.evidence, settings(Mode::kPrivate)));
    // Everything is shown when asked for in full with the restricted.
    EXPECT_EQ(S::kFull, shownOf(c.evidence, settings(Mode::kFull, true)));
  }
}

// 31 Dec 1920 plus 110 years is 2030, so the person is living; plus 100 it is 2020, so not.
TEST(LivingRule, YearsChanged) {
  const Evidence born1920 = bornIn(paf::makeDate(1920, 0, 0));
  EXPECT_TRUE(isLiving(born1920, settings(Mode::kPrivate)));
  EXPECT_FALSE(isLiving(born1920, settings(Mode::kPrivate, false, 100)));
  EXPECT_EQ(S::kFull, shownOf(born1920, settings(Mode::kPrivate, false, 100)));
  // The parents' and children's numbers stay as they are.
  Evidence childOf1900;
  childOf1900.addParentBirth(year(1900));
  // Were the 50 years applied to the parent's birth, 1950 would be long past and the person would
  // not be living.
  EXPECT_TRUE(isLiving(childOf1900, settings(Mode::kPrivate, false, 50)));
}

TEST(LivingRule, RestrictedEvents) {
  // An event without a mark is shown even under private, as eventShown is given no evidence about
  // the person; whether the person is hidden is for shownOf to say.
  EXPECT_TRUE(eventShown(Restriction::kNone, settings(Mode::kPrivate)));
  // A mark hides the event in each mode, full included, until restricted records are asked for.
  for (const Mode mode : {Mode::kFull, Mode::kNames, Mode::kPrivate}) {
    SCOPED_TRACE(modeWord(mode));
    EXPECT_FALSE(eventShown(Restriction::kConfidential, settings(mode)));
    EXPECT_FALSE(eventShown(Restriction::kPrivacy, settings(mode)));
  }
  EXPECT_TRUE(
      eventShown(Restriction::kConfidential, settings(Mode::kFull, true)));
}

// Words match whatever their case, surrounding spaces or place in a comma list. "locked" and
// unknown words restrict nothing, and where privacy and confidential stand together, as in the row
// with both, privacy is the result.
TEST(LivingRule, RestrictionWords) {
  struct Case {
    const char* value;
    Restriction mark;
  };
  constexpr Case kCases[] = {
      {"confidential", Restriction::kConfidential},
      {"PRIVACY", Restriction::kPrivacy},
      {"locked", Restriction::kNone},
      {"CONFIDENTIAL, LOCKED", Restriction::kConfidential},
      {"privacy,confidential", Restriction::kPrivacy},
      {" Confidential ", Restriction::kConfidential},
      {"", Restriction::kNone},
      {"secret", Restriction::kNone},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.mark, readRestriction(c.value));
  }
}

// The surname is kept only if a shown person bears it, compared without regard to case or outer
// spaces: " SMITH " matches "Smith" and comes back trimmed in its own capitals. A missing surname
// gives "Living", since there is nothing to give away, but a restriction gives "Private" whatever
// the surname.
TEST(LivingRule, HiddenNames) {
  ShownSurnames shown;
  shown.add("Smith");
  shown.add("");
  struct Case {
    const char* surname;
    Restriction mark;
    const char* given;
    const char* shownSurname;
  };
  constexpr Case kCases[] = {
      {"Smith", Restriction::kNone, "Living", "Smith"},
      {" SMITH ", Restriction::kNone, "Living", "SMITH"},
      {"Jones", Restriction::kNone, "Private", ""},  // the only clue
      {"", Restriction::kNone, "Living", ""},
      {"Smith", Restriction::kConfidential, "Private", ""},
      {"", Restriction::kPrivacy, "Private", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.surname);
    const ShownName name = hiddenName(c.surname, c.mark, shown);
    EXPECT_EQ(c.given, name.given);
    EXPECT_EQ(c.shownSurname, name.surname);
  }
}

TEST(LivingDates, LatestDays) {
  EXPECT_EQ(std::nullopt, latestDay(0));
  // 1900 divides by 100 but not by 400, so it has no 29 Feb; 2000 has one.
  EXPECT_EQ((Day{1900, 2, 28}), latestDay(1900, 2));
  EXPECT_EQ((Day{2000, 2, 29}), latestDay(2000, 2));
  EXPECT_EQ((Day{1850, 3, 5}), latestDay(1850, 3, 5));
  EXPECT_EQ(std::nullopt, latestDay(paf::PafDate{}));
  // The dual year 1750/1751 puts 10 Feb in 1751.
  EXPECT_EQ((Day{1751, 2, 10}),
            latestDay(paf::makeDate(1750, 2, 10, paf::kModifierExact, 1)));
  EXPECT_EQ((Day{1850, 3, 31}),
            latestDay(paf::makeDate(1850, 3, 0, paf::kModifierAbout)));
}

// Feeds options in the order given, then checks them together, as two options can each be fine and
// still clash.
TEST(LivingOptions, Words) {
  struct Case {
    // Option name and value, applied in order. A row that sets "living" must list it first,
    // because the modeGiven check looks only at the first pair.
    std::vector<std::pair<const char*, const char*>> given;
    const char* error;  // nullptr: taken and consistent
    Mode mode;
    int years;
    bool showRestricted;
  };
  const Case kCases[] = {
      {{}, nullptr, Mode::kFull, 110, false},
      {{{"living", "names"}}, nullptr, Mode::kNames, 110, false},
      {{{"living", "private"}, {"living-years", "90"}},
       nullptr,
       Mode::kPrivate,
       90,
       false},
      {{{"show-restricted", ""}}, nullptr, Mode::kFull, 110, true},
      {{{"living", "all"}},
       "--living takes full, names or private, not 'all'",
       Mode::kFull,
       110,
       false},
      {{{"living-years", "0"}},
       "--living-years takes a number from 1 to 999, not '0'",
       Mode::kFull,
       110,
       false},
      {{{"living-years", "12x"}},
       "--living-years takes a number from 1 to 999, not '12x'",
       Mode::kFull,
       110,
       false},
      {{{"living", "names"}, {"show-restricted", ""}},
       "--show-restricted goes with --living full, not --living names",
       Mode::kNames,
       110,
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error ? c.error : "fine");
    Privacy privacy;
    std::string error;
    bool ok = true;
    for (const auto& [name, value] : c.given) {
      // Stops taking options after the first failure, so the error text stays that of the option
      // which caused it.
      ok = ok && takeOption(name, value, privacy, error) == OptionTaken::kTaken;
    }
    // Reached only when each option was taken; "names" with "show-restricted" is refused here, not
    // above.
    ok = ok && checkOptions(privacy, error);
    EXPECT_EQ(c.error == nullptr, ok);
    EXPECT_EQ(c.error ? c.error : "", error);
    // In failing rows the mode, years and flag columns are not compared.
    if (!ok) continue;
    EXPECT_EQ(c.mode, privacy.mode);
    // The std::string makes this compare text; two const char* would compare addresses.
    EXPECT_EQ(!c.given.empty() && c.given[0].first == std::string("living"),
              privacy.modeGiven);
    EXPECT_EQ(c.years, privacy.years);
    EXPECT_EQ(c.showRestricted, privacy.showRestricted);
  }
  Privacy untouched;
  std::string error;
  // A foreign option is reported as not ours rather than as an error, so a caller can tell it from
  // a bad value.
  EXPECT_EQ(OptionTaken::kNotOurs, takeOption("person", "x", untouched, error));
}

// Two living, one dead and one restricted dead person go through each setting. The plain dead one
// appears in no line, and the restricted clause disappears once restricted records are shown.
TEST(LivingTally, SummaryLines) {
  Evidence living = bornIn(paf::makeDate(1990, 0, 0));
  Evidence dead;
  dead.ended = true;
  Evidence restricted = dead;
  restricted.restrict(Restriction::kPrivacy);
  struct Case {
    Privacy privacy;
    const char* line;
  };
  const Case kCases[] = {
      {settings(Mode::kFull),
       "2 living persons shown in full; --living names or --living private "
       "hides them; 1 restricted record hidden (--show-restricted shows "
       "it)"},
      {settings(Mode::kNames),
       "2 living persons shown by name only (--living names); 1 restricted "
       "record hidden"},
      {settings(Mode::kPrivate),
       "2 living persons hidden (--living private); 1 restricted record "
       "hidden"},
      {settings(Mode::kFull, true),
       "2 living persons shown in full; --living names or --living private "
       "hides them"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // Fresh for each row, or the counts of earlier settings would add up.
    Tally tally;
    for (const Evidence* e : {&living, &living, &dead, &restricted}) {
      tally.add(*e, c.privacy, shownOf(*e, c.privacy));
    }
    EXPECT_EQ(c.line, summaryLine(tally, c.privacy));
  }
}

// A family under --living private: the living son keeps his shown father's
// surname; his living wife's own surname is on no shown person, so she is
// "Private"; the counts follow the decisions.
TEST(LivingDecisions, WholeFamily) {
  Evidence dead;
  dead.ended = true;
  const Evidence living = bornIn(paf::makeDate(1980, 0, 0));
  const PersonFacts family[] = {
      {dead, "Smith"}, {living, "Smith"}, {living, "Jones"}, {living, ""}};
  Tally tally;
  const auto decisions = decideAll(family, settings(Mode::kPrivate), &tally);
  ASSERT_EQ(4u, decisions.size());
  EXPECT_EQ(S::kFull, decisions[0].shown);
  EXPECT_FALSE(decisions[0].living);
  EXPECT_EQ("", decisions[0].name.given);
  EXPECT_EQ(S::kHidden, decisions[1].shown);
  EXPECT_EQ("Living", decisions[1].name.given);
  EXPECT_EQ("Smith", decisions[1].name.surname);
  EXPECT_EQ("Private", decisions[2].name.given);
  EXPECT_EQ("", decisions[2].name.surname);
  EXPECT_EQ("Living", decisions[3].name.given);
  EXPECT_EQ(3, tally.livingHidden);
}

}  // namespace
}  // namespace living
