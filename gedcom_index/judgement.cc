#include "gedcom_index/judgement.h"

#include "gedcom_index/life_dates.h"
#include "living/rule.h"

namespace gedcom_index {
namespace {

void keepEarliest(std::uint32_t& kept, std::uint32_t day) {
  if (day != 0 && (kept == 0 || day < kept)) kept = day;
}

// "Anna Berg  b. 5 MAR 1850 Boston  d. 1920" without its part that starts
// with `mark` ("  b. "), up to the next part.
std::string withoutPart(std::string listing, std::string_view mark) {
  const std::size_t from = listing.find(mark);
  if (from == std::string::npos) return listing;
  const std::size_t to = listing.find("  ", from + mark.size());
  listing.erase(from, to == std::string::npos ? std::string::npos : to - from);
  return listing;
}

}  // namespace

// The own dates, parents' births and children's births of every person,
// packed (life_dates.h). A person's families as a partner and as a child
// are found through the links of both sides (a family's HUSB, WIFE and
// CHIL lines, a person's FAMS and FAMC lines); their parents are those of
// the one family the import takes as their parents'.
struct Judgement::Relatives {
  std::vector<std::uint32_t> own, parentBirth, childBirth;

  explicit Relatives(const FileIndex& x)
      : own(x.ownDay_),
        parentBirth(x.personCount(), 0),
        childBirth(x.personCount(), 0) {
    const std::uint32_t families = x.familyCount();
    // Of each family, the earliest birth of its partners and its children.
    std::vector<std::uint32_t> partnerBirth(families, 0),
        childrenBirth(families, 0);
    auto eachLink = [&](auto take) {
      for (std::uint32_t f = 0; f < families; ++f) {
        const FileIndex::Range links = x.familyLinks(f);
        for (std::uint32_t i = links.first; i < links.end; ++i) {
          const std::uint32_t link = x.familyLinks_[i];
          const std::uint32_t p = x.personOfXref(link & FileIndex::kLinkMask);
          if (p != kNoPerson) {
            take(p, f, FileIndex::linkKind(link) == FileIndex::kChild);
          }
        }
      }
      for (std::uint32_t p = 0; p < x.personCount(); ++p) {
        const FileIndex::Range links = x.personLinks(p);
        for (std::uint32_t i = links.first; i < links.end; ++i) {
          const std::uint32_t link = x.personLinks_[i];
          const std::uint32_t f = x.familyOfXref(link & FileIndex::kLinkMask);
          if (f != FileIndex::kNone) {
            take(p, f, FileIndex::linkKind(link) != FileIndex::kFams);
          }
        }
      }
    };
    eachLink([&](std::uint32_t p, std::uint32_t f, bool child) {
      keepEarliest(child ? childrenBirth[f] : partnerBirth[f], x.birthDay_[p]);
    });
    eachLink([&](std::uint32_t p, std::uint32_t f, bool child) {
      if (child) return;
      keepEarliest(own[p], x.familyDay_[f]);
      keepEarliest(childBirth[p], childrenBirth[f]);
    });
    for (std::uint32_t p = 0; p < x.personCount(); ++p) {
      const std::uint32_t f = parentsOf(x, p);
      if (f != FileIndex::kNone) parentBirth[p] = partnerBirth[f];
    }
  }

  // The family of a person's parents, as the import takes it: the first
  // FAMC with PEDI birth, else the first FAMC, else the first family that
  // lists the person as a child.
  static std::uint32_t parentsOf(const FileIndex& x, std::uint32_t person) {
    std::uint32_t first = FileIndex::kNone;
    const FileIndex::Range links = x.personLinks(person);
    for (std::uint32_t i = links.first; i < links.end; ++i) {
      const std::uint32_t link = x.personLinks_[i];
      if (FileIndex::linkKind(link) == FileIndex::kFams) continue;
      const std::uint32_t f = x.familyOfXref(link & FileIndex::kLinkMask);
      if (f == FileIndex::kNone) continue;
      if (FileIndex::linkKind(link) == FileIndex::kFamcBirth) return f;
      if (first == FileIndex::kNone) first = f;
    }
    return first != FileIndex::kNone ? first : x.childOf_[person];
  }

  living::Evidence of(const FileIndex& x, std::uint32_t p) const {
    living::Evidence e;
    const std::uint8_t marks = x.lifeMarks_[p];
    e.ended = (marks & kEnded) != 0;
    e.addOwnDate(unpackedDay(own[p]));
    e.addParentBirth(unpackedDay(parentBirth[p]));
    e.addChildBirth(unpackedDay(childBirth[p]));
    e.restrict(static_cast<living::Restriction>((marks & kRestrictionBits) >>
                                                kRestrictionShift));
    return e;
  }
};

std::vector<living::Evidence> Judgement::evidence(const FileIndex& index) {
  const Judgement::Relatives relatives(index);
  std::vector<living::Evidence> all;
  all.reserve(index.personCount());
  for (std::uint32_t p = 0; p < index.personCount(); ++p) {
    all.push_back(relatives.of(index, p));
  }
  return all;
}

Judgement::Judgement(const FileIndex& index, const living::Privacy& privacy)
    : index_(index), privacy_(privacy), verdict_(index.personCount(), 0) {
  {
    const Judgement::Relatives relatives(index);
    for (std::uint32_t p = 0; p < index.personCount(); ++p) {
      const living::Evidence e = relatives.of(index, p);
      verdict_[p] = static_cast<std::uint8_t>(living::shownOf(e, privacy));
      if (living::isLiving(e, privacy)) verdict_[p] |= kLiving;
      if (hidden(p)) standIns_.push_back(p);
    }
  }
  if (standIns_.empty()) return;
  // A stand-in name keeps the surname only where a shown person carries it.
  living::ShownSurnames shown;
  for (std::uint32_t p = 0; p < index.personCount(); ++p) {
    if (!hidden(p)) shown.add(surnameOf(p));
  }
  for (std::uint32_t p : standIns_) {
    const auto restriction = static_cast<living::Restriction>(
        (index.lifeMarks_[p] & kRestrictionBits) >> kRestrictionShift);
    const living::ShownName name =
        living::hiddenName(surnameOf(p), restriction, shown);
    verdict_[p] |= name.given == living::kPrivateWord ? kPrivateName
                   : name.surname.empty()             ? kLivingName
                                                      : kSurnameName;
  }
}

std::string Judgement::surnameOf(std::uint32_t person) const {
  std::string surname;
  for (std::uint32_t i = index_.personWordStart_[person];
       i < index_.personWordStart_[person + 1]; ++i) {
    const std::uint32_t word = index_.personWords_[i];
    if (FileIndex::partOf(word) != person_search::NamePart::kSurname) continue;
    if (!surname.empty()) surname += ' ';
    surname += index_.decoded(index_.names_.text(word & FileIndex::kLinkMask));
  }
  return surname;
}

living::Decision Judgement::decision(std::uint32_t person) const {
  living::Decision d;
  d.shown = shownOf(person);
  d.living = (verdict_[person] & kLiving) != 0;
  if (verdict_[person] & kPrivateName) {
    d.name = {living::kPrivateWord, ""};
  } else if (verdict_[person] & kLivingName) {
    d.name = {living::kLivingWord, ""};
  } else if (verdict_[person] & kSurnameName) {
    d.name = {living::kLivingWord, surnameOf(person)};
  }
  return d;
}

std::string Judgement::listing(std::uint32_t person) const {
  const living::Decision d = decision(person);
  if (d.shown == living::Shown::kHidden) {
    return d.name.surname.empty() ? d.name.given
                                  : d.name.given + " " + d.name.surname;
  }
  std::string listing = index_.listing(person);
  if (!yearSeen(person, 0)) listing = withoutPart(std::move(listing), "  b. ");
  if (!yearSeen(person, 1)) listing = withoutPart(std::move(listing), "  d. ");
  return listing;
}

std::vector<person_search::NameWord> Judgement::standInWords(
    std::uint32_t person) const {
  using person_search::NamePart;
  if (verdict_[person] & kPrivateName)
    return {{"private", NamePart::kFirstGiven}};
  std::vector<person_search::NameWord> words{{"living", NamePart::kFirstGiven}};
  if (verdict_[person] & kSurnameName) {
    for (const person_search::NameWord& word : index_.foldedWordsOf(person)) {
      if (word.part == NamePart::kSurname) words.push_back(word);
    }
  }
  return words;
}

bool Judgement::yearSeen(std::uint32_t person, int side) const {
  if (shownOf(person) != living::Shown::kFull) return false;
  const std::uint8_t mark =
      side == 0 ? kBirthEventRestricted : kDeathEventRestricted;
  return (index_.lifeMarks_[person] & mark) == 0 ||
         living::eventShown(living::Restriction::kConfidential, privacy_);
}

}  // namespace gedcom_index
