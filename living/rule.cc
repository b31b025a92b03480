/*
 * Decides whether a person counts as living, how much of them is shown, and which name stands in
 * for a hidden one. The add functions of Evidence keep the earliest dates and the strongest mark,
 * so sources can be read in any order. shownOf weighs the mark first and asks isLiving only when
 * the mode hides living persons. ShownSurnames has to be filled before hiddenName is called, since
 * a surname not yet added turns "Living" with the surname into "Private".
 */
#include "living/rule.h"

#include <algorithm>
#include <cctype>

namespace living {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string folded(std::string_view text) {
  std::string out(trimmed(text));
  for (char& c : out) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// The earliest day is enough for the rule: if it is not far enough back, no later one is. An
// unknown day changes nothing.
void keepEarliest(std::optional<Day>& kept, const std::optional<Day>& day) {
  if (day && (!kept || *day < *kept)) kept = day;
}

// The day `years` years before `today`. A 29 February far back stays as it
// is: it compares like the 28th's successor, which is all the rule needs.
Day yearsBefore(const Day& today, int years) {
  return {today.year - years, today.month, today.day};
}

// An unknown day is never far back, so it cannot end the presumption of life. With 110 years and
// today 10 May 2024, 9 May 1914 counts and 10 May 1914 does not.
bool moreThanYearsBack(const std::optional<Day>& day, int years,
                       const Day& today) {
  return day && *day < yearsBefore(today, years);
}

}  // namespace

Restriction readRestriction(std::string_view value) {
  Restriction strongest = Restriction::kNone;
  while (!value.empty()) {
    const size_t comma = value.find(',');
    const std::string word = folded(value.substr(0, comma));
    if (word == "privacy") {
      strongest = Restriction::kPrivacy;
    } else if (word == "confidential") {
      // The maximum keeps "privacy, confidential" from falling back to the weaker mark.
      strongest = std::max(strongest, Restriction::kConfidential);
    }
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return strongest;
}

void Evidence::addOwnDate(const std::optional<Day>& day) {
  keepEarliest(ownDate, day);
}
void Evidence::addParentBirth(const std::optional<Day>& day) {
  keepEarliest(parentBirth, day);
}
void Evidence::addChildBirth(const std::optional<Day>& day) {
  keepEarliest(childBirth, day);
}
void Evidence::restrict(Restriction r) {
  restriction = std::max(restriction, r);
}

bool isLiving(const Evidence& evidence, const Privacy& privacy) {
  if (evidence.ended) return false;
  const Day& today = privacy.today;
  // An own date settles it alone: with one 50 years back, a parent born 200 years ago no longer
  // matters.
  if (evidence.ownDate) {
    return !moreThanYearsBack(evidence.ownDate, privacy.years, today);
  }
  // Either relative's date can end the presumption. With neither known, the person is presumed
  // living.
  return !moreThanYearsBack(evidence.parentBirth, kParentBirthYears, today) &&
         !moreThanYearsBack(evidence.childBirth, kChildBirthYears, today);
}

Shown shownOf(const Evidence& evidence, const Privacy& privacy) {
  const bool restrictedShown =
      privacy.mode == Mode::kFull && privacy.showRestricted;
  // Tested before life or death, so a marked record stays hidden even when a death is recorded.
  if (evidence.restriction != Restriction::kNone && !restrictedShown) {
    return Shown::kHidden;
  }
  if (privacy.mode == Mode::kFull || !isLiving(evidence, privacy)) {
    return Shown::kFull;
  }
  return privacy.mode == Mode::kNames ? Shown::kNameOnly : Shown::kHidden;
}

bool eventShown(Restriction restriction, const Privacy& privacy) {
  return restriction == Restriction::kNone ||
         (privacy.mode == Mode::kFull && privacy.showRestricted);
}

void ShownSurnames::add(std::string_view surname) {
  std::string key = folded(surname);
  // Blank surnames are left out, so contains gives false for them.
  if (!key.empty()) surnames_.insert(std::move(key));
}

bool ShownSurnames::contains(std::string_view surname) const {
  return surnames_.contains(folded(surname));
}

ShownName hiddenName(std::string_view surname, Restriction restriction,
                     const ShownSurnames& shownSurnames) {
  const std::string_view name = trimmed(surname);
  if (restriction != Restriction::kNone) return {kPrivateWord, ""};
  if (name.empty()) return {kLivingWord, ""};
  if (!shownSurnames.contains(name)) return {kPrivateWord, ""};
  // The comparison ignores case, but the name goes out as this person's record spells it, without
  // outer blanks.
  return {kLivingWord, std::string(name)};
}

}  // namespace living
