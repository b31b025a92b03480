#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "living/privacy.h"

// Who is presumed living, and what of a person is shown.
//
// A person is living unless
//   - a death, burial or cremation is recorded, with or without a date; or
//   - a date of their own (birth, christening, marriage, any event) lies more
//     than Privacy::years (110) back; or, only where they have no own date,
//   - a parent's birth lies more than 130 years back, or
//   - a child's birth lies more than 90 years back.
// A date counts as lying more than N years back only when its latest
// possible day does ("1916" is 31 Dec 1916; see dates.h), and "more than"
// is strict: a day exactly N years before today is not.
//
// A record or event marked confidential or privacy is restricted: hidden in
// every mode but full with --show-restricted.
namespace living {

inline constexpr int kParentBirthYears = 130;
inline constexpr int kChildBirthYears = 90;

// A record's or an event's mark, weakest first.
enum class Restriction { kNone, kConfidential, kPrivacy };

// The mark of a GEDCOM RESN value: "confidential", "privacy", any case, or a
// list of such words joined by commas ("CONFIDENTIAL, LOCKED"); the strongest
// word wins. "locked" (record keeping) and unknown words restrict nothing.
Restriction readRestriction(std::string_view value);

// What the rule needs to know of one person, filled by each source of
// persons (GEDCOM records, a PAF database, the index of a large file). Dates
// are latest possible days (dates.h); the add functions keep the earliest.
struct Evidence {
  bool ended = false;  // a death, burial or cremation is recorded
  std::optional<Day> ownDate;
  std::optional<Day> parentBirth;
  std::optional<Day> childBirth;
  Restriction restriction = Restriction::kNone;

  void addOwnDate(const std::optional<Day>& day);
  void addParentBirth(const std::optional<Day>& day);
  void addChildBirth(const std::optional<Day>& day);
  void restrict(Restriction r);  // keeps the strongest mark
};

// The rule above, counted back from privacy.today with privacy.years.
bool isLiving(const Evidence& evidence, const Privacy& privacy);

// What of a person is shown.
enum class Shown {
  kFull,      // everything
  kNameOnly,  // the name; no date, place, fact, note or source
  kHidden,    // a stand-in name (hiddenName) and nothing else
};

// A restricted record is hidden in every mode but full with showRestricted;
// a living person is shown as the mode says; everyone else in full. The
// links of a person (parents, marriages, their place in the charts) are
// never hidden: only what is written of them.
Shown shownOf(const Evidence& evidence, const Privacy& privacy);

// Whether an event marked `restriction` on its own is shown (of a person
// shown in full): unmarked events are; marked ones only in full mode with
// showRestricted.
bool eventShown(Restriction restriction, const Privacy& privacy);

// The surnames that the persons whose names are shown carry (in full or by
// name only), compared without regard to ASCII case or outer blanks.
class ShownSurnames {
 public:
  void add(std::string_view surname);
  bool contains(std::string_view surname) const;

 private:
  std::set<std::string> surnames_;
};

// The name a hidden person is shown by, in the two parts of a name.
struct ShownName {
  std::string given;    // "Living" or "Private"
  std::string surname;  // the person's surname, or empty
};

inline constexpr char kLivingWord[] = "Living";
inline constexpr char kPrivateWord[] = "Private";

// The stand-in name of a hidden person of surname `surname`:
//   "Private" alone for a restricted record (nothing of it is told), and
//   where the surname is carried by no person whose name is shown (it
//   would be the only clue to who they are: a living spouse's own family);
//   "Living" alone where the person has no surname;
//   "Living" and the surname otherwise.
ShownName hiddenName(std::string_view surname, Restriction restriction,
                     const ShownSurnames& shownSurnames);

}  // namespace living
