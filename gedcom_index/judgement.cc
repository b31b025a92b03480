#include "gedcom_index/judgement.h"

#include <algorithm>
#include <iterator>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "gedcom_index/life_dates.h"
#include "living/rule.h"

namespace gedcom_index {
namespace {

// The restriction a person's marks (LifeMark) tell.
living::Restriction restrictionOfMarks(std::uint8_t marks) {
  return static_cast<living::Restriction>((marks & kRestrictionBits) >>
                                          kRestrictionShift);
}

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

// Runs `part` over [0, count) cut into pieces, on threads of their own for
// a large count: the lookups of a large file's links, each independent.
template <typename Part>
void inParts(std::size_t count, Part part) {
  constexpr std::size_t kPiece = 1u << 18;
  const std::size_t threads = std::min<std::size_t>(
      std::max(1u, std::min(std::thread::hardware_concurrency(), 8u)),
      count / kPiece + 1);
  std::vector<std::thread> running;
  const std::size_t each = count / threads + 1;
  for (std::size_t k = 1; k < threads; ++k) {
    running.emplace_back(part, std::min(count, k * each),
                         std::min(count, (k + 1) * each));
  }
  part(0, std::min(count, each));
  for (std::thread& t : running) t.join();
}

}  // namespace

// The own dates, parents' births and children's births of every person,
// packed (life_dates.h), linked as the import links them: a family's
// partners are its first HUSB and first WIFE that name a person (a FAMS
// line the family does not answer makes no partner), its children those
// of its CHIL lines, and a person's parents the one family the import
// takes as theirs.
struct Judgement::Relatives {
  std::vector<std::uint32_t> own, parentBirth, childBirth;

  explicit Relatives(const FileIndex& x)
      : own(x.ownDay_),
        parentBirth(x.personCount(), 0),
        childBirth(x.personCount(), 0) {
    const std::uint32_t families = x.familyCount();
    // Of each family, its partners and the earliest birth of its partners
    // and of its children.
    std::vector<Partners> partners(families);
    std::vector<std::uint32_t> partnerBirth(families, 0),
        childrenBirth(families, 0);
    inParts(families, [&](std::size_t from, std::size_t to) {
      for (std::size_t f = from; f < to; ++f) {
        const auto family = static_cast<std::uint32_t>(f);
        partners[f] = partnersOf(x, family);
        partnerBirth[f] = partnersBirth(x, partners[f]);
        childrenBirth[f] = childrensBirth(x, family);
      }
    });
    for (std::uint32_t f = 0; f < families; ++f) {
      for (const std::uint32_t p : partners[f].each) {
        if (p == kNoPerson) continue;
        keepEarliest(own[p], x.familyDay_[f]);
        keepEarliest(childBirth[p], childrenBirth[f]);
      }
    }
    inParts(x.personCount(), [&](std::size_t from, std::size_t to) {
      for (std::size_t p = from; p < to; ++p) {
        const std::uint32_t f = parentsOf(x, static_cast<std::uint32_t>(p));
        if (f != FileIndex::kNone) parentBirth[p] = partnerBirth[f];
      }
    });
  }

  // A family's husband and wife as the import takes them: of each, the
  // first line that names a person; a wife who is the husband already
  // named is not one.
  struct Partners {
    std::uint32_t each[2] = {kNoPerson, kNoPerson};
  };
  static Partners partnersOf(const FileIndex& x, std::uint32_t family) {
    Partners partners;
    const FileIndex::Range links = x.familyLinks(family);
    for (std::uint32_t i = links.first; i < links.end; ++i) {
      const std::uint32_t link = x.familyLinks_[i];
      if (FileIndex::linkKind(link) == FileIndex::kChild) continue;
      const bool wife = FileIndex::linkKind(link) == FileIndex::kWife;
      std::uint32_t& slot = partners.each[wife ? 1 : 0];
      if (slot != kNoPerson) continue;
      const std::uint32_t p = x.personOfXref(link & FileIndex::kLinkMask);
      if (p == kNoPerson || (wife && p == partners.each[0])) continue;
      slot = p;
    }
    return partners;
  }
  static std::uint32_t partnersBirth(const FileIndex& x,
                                     const Partners& partners) {
    std::uint32_t birth = 0;
    for (const std::uint32_t p : partners.each) {
      if (p != kNoPerson) keepEarliest(birth, x.birthDay_[p]);
    }
    return birth;
  }
  static std::uint32_t childrensBirth(const FileIndex& x,
                                      std::uint32_t family) {
    std::uint32_t birth = 0;
    const FileIndex::Range links = x.familyLinks(family);
    for (std::uint32_t i = links.first; i < links.end; ++i) {
      const std::uint32_t link = x.familyLinks_[i];
      if (FileIndex::linkKind(link) != FileIndex::kChild) continue;
      const std::uint32_t p = x.personOfXref(link & FileIndex::kLinkMask);
      if (p != kNoPerson) keepEarliest(birth, x.birthDay_[p]);
    }
    return birth;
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
    return evidenceOf(x, p, own[p], parentBirth[p], childBirth[p]);
  }

  // What the rule knows of person p: their marks and the three days.
  static living::Evidence evidenceOf(const FileIndex& x, std::uint32_t p,
                                     std::uint32_t own,
                                     std::uint32_t parentBirth,
                                     std::uint32_t childBirth) {
    living::Evidence e;
    const std::uint8_t marks = x.lifeMarks_[p];
    e.ended = (marks & kEnded) != 0;
    e.addOwnDate(unpackedDay(own));
    e.addParentBirth(unpackedDay(parentBirth));
    e.addChildBirth(unpackedDay(childBirth));
    e.restrict(restrictionOfMarks(marks));
    return e;
  }
};

// What Relatives tells of everyone, told of a few persons. The families
// they are partners in are found by one pass over the partner lines of
// every family, which looks up only the lines that may name one of them:
// their xrefs are marked first.
struct Judgement::FewRelatives {
  // Of each person asked about, in the order asked.
  std::vector<std::uint32_t> own, parentBirth, childBirth;

  FewRelatives(const FileIndex& x, const std::vector<std::uint32_t>& persons)
      : own(persons.size(), 0),
        parentBirth(persons.size(), 0),
        childBirth(persons.size(), 0) {
    XrefMarks asked;
    for (const std::uint32_t p : persons) asked.mark(x, x.personRecord_[p]);
    std::unordered_map<std::uint32_t, std::uint32_t> slotOf;
    for (std::uint32_t slot = 0; slot < persons.size(); ++slot) {
      slotOf.emplace(persons[slot], slot);
    }
    for (std::uint32_t slot = 0; slot < persons.size(); ++slot) {
      own[slot] = x.ownDay_[persons[slot]];
      const std::uint32_t f = Relatives::parentsOf(x, persons[slot]);
      if (f != FileIndex::kNone) {
        parentBirth[slot] =
            Relatives::partnersBirth(x, Relatives::partnersOf(x, f));
      }
    }
    for (std::uint32_t f = 0; f < x.familyCount(); ++f) {
      const FileIndex::Range links = x.familyLinks(f);
      bool names = false;
      for (std::uint32_t i = links.first; i < links.end && !names; ++i) {
        const std::uint32_t link = x.familyLinks_[i];
        names = FileIndex::linkKind(link) != FileIndex::kChild &&
                asked.may(link & FileIndex::kLinkMask);
      }
      if (!names) continue;
      const Relatives::Partners partners = Relatives::partnersOf(x, f);
      std::uint32_t children = 0;
      bool childrenRead = false;
      for (const std::uint32_t p : partners.each) {
        const auto it = slotOf.find(p);
        if (p == kNoPerson || it == slotOf.end()) continue;
        if (!childrenRead) {
          children = Relatives::childrensBirth(x, f);
          childrenRead = true;
        }
        keepEarliest(own[it->second], x.familyDay_[f]);
        keepEarliest(childBirth[it->second], children);
      }
    }
  }

  // Xrefs marked by a bit of a hash of each: most lines that name none of
  // them are told without a lookup.
  class XrefMarks {
   public:
    // Marks the xref of `record` when lines name the record by it: when
    // the record is the first of its xref.
    void mark(const FileIndex& x, std::uint32_t record) {
      const std::uint32_t xref = x.recordXref_[record];
      if (xref == FileIndex::kNone || x.xrefs_.record(xref) != record) return;
      bits_[bitOf(xref)] = true;
    }
    // Whether `xref` may be marked.
    bool may(std::uint32_t xref) const { return bits_[bitOf(xref)]; }

   private:
    static constexpr unsigned kBits = 22;
    static std::size_t bitOf(std::uint32_t xref) {
      return (xref * 0x9E3779B97F4A7C15ull) >> (64 - kBits);
    }
    std::vector<bool> bits_ = std::vector<bool>(std::size_t{1} << kBits);
  };

  living::Evidence of(const FileIndex& x, std::uint32_t slot,
                      std::uint32_t p) const {
    return Relatives::evidenceOf(x, p, own[slot], parentBirth[slot],
                                 childBirth[slot]);
  }
};

std::unordered_map<std::uint32_t, living::Decision> Judgement::decisionsOf(
    const FileIndex& index, const living::Privacy& privacy,
    const std::vector<std::uint32_t>& persons) {
  std::unordered_map<std::uint32_t, living::Decision> decided;
  if (privacy.mode == living::Mode::kPrivate) {
    const Judgement judged(index, privacy);
    for (std::uint32_t p : persons) decided.emplace(p, judged.decision(p));
    return decided;
  }
  const FewRelatives relatives(index, persons);
  for (std::uint32_t slot = 0; slot < persons.size(); ++slot) {
    const living::Evidence e = relatives.of(index, slot, persons[slot]);
    living::Decision d;
    d.shown = living::shownOf(e, privacy);
    d.living = living::isLiving(e, privacy);
    // Outside --living private only a restricted record is hidden, and
    // its stand-in name is "Private" whatever its surname.
    if (d.shown == living::Shown::kHidden) d.name = {living::kPrivateWord, ""};
    decided.emplace(persons[slot], d);
  }
  return decided;
}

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
  if (privacy.mode == living::Mode::kFull) {
    // Who is shown how hangs on a record's marks alone; the verdicts of
    // life are worked out when first asked for, which a search never does.
    for (std::uint32_t p = 0; p < index.personCount(); ++p) {
      living::Evidence e;
      e.restrict(restrictionOf(p));
      verdict_[p] = static_cast<std::uint8_t>(living::shownOf(e, privacy));
    }
  } else {
    std::call_once(livesOnce_, [&] {
      living_.assign(index.personCount(), 0);
      forEachEvidence([&](std::uint32_t p, const living::Evidence& e) {
        verdict_[p] = static_cast<std::uint8_t>(living::shownOf(e, privacy));
        addLife(p, e);
      });
      livesKnown_.store(true, std::memory_order_release);
    });
  }
  for (std::uint32_t p = 0; p < index.personCount(); ++p) {
    if (hidden(p)) standIns_.push_back(p);
    veilsAnyone_ = veilsAnyone_ || veiled(p);
  }
  if (standIns_.empty()) return;
  // A stand-in name keeps the surname only where a shown person carries it.
  // Surnames are told apart by their words' numbers first, so that each is
  // spelled out once, not once a person. A restricted record's stand-in
  // name keeps none, so only other hidden persons need them.
  living::ShownSurnames shown;
  const bool surnamesTell =
      std::any_of(standIns_.begin(), standIns_.end(), [&](std::uint32_t p) {
        return restrictionOf(p) == living::Restriction::kNone;
      });
  std::unordered_set<std::uint64_t> seen;
  for (std::uint32_t p = 0; surnamesTell && p < index.personCount(); ++p) {
    if (!hidden(p) && seen.insert(surnameKey(p)).second) {
      shown.add(surnameOf(p));
    }
  }
  std::unordered_map<std::uint64_t, std::uint8_t> named;
  for (std::uint32_t p : standIns_) {
    const living::Restriction restriction = restrictionOf(p);
    const std::uint64_t key = surnameKey(p);
    auto it = named.find(key);
    if (restriction != living::Restriction::kNone || it == named.end()) {
      const living::ShownName name =
          living::hiddenName(surnameOf(p), restriction, shown);
      const std::uint8_t kind = name.given == living::kPrivateWord
                                    ? kPrivateName
                                : name.surname.empty() ? kLivingName
                                                       : kSurnameName;
      if (restriction != living::Restriction::kNone) {
        verdict_[p] |= kind;
        continue;
      }
      it = named.emplace(key, kind).first;
    }
    verdict_[p] |= it->second;
  }
}

living::Restriction Judgement::restrictionOf(std::uint32_t person) const {
  return restrictionOfMarks(index_.lifeMarks_[person]);
}

template <typename Take>
void Judgement::forEachEvidence(Take take) const {
  const Relatives relatives(index_);
  for (std::uint32_t p = 0; p < index_.personCount(); ++p) {
    take(p, relatives.of(index_, p));
  }
}

void Judgement::addLife(std::uint32_t person, const living::Evidence& e) const {
  living_[person] = living::isLiving(e, privacy_) ? 1 : 0;
  tally_.add(e, privacy_, shownOf(person));
}

void Judgement::judgeLives() const {
  std::call_once(livesOnce_, [this] {
    living_.assign(index_.personCount(), 0);
    forEachEvidence(
        [this](std::uint32_t p, const living::Evidence& e) { addLife(p, e); });
    livesKnown_.store(true, std::memory_order_release);
  });
}

const living::Tally& Judgement::tally() const {
  judgeLives();
  return tally_;
}

std::uint64_t Judgement::surnameKey(std::uint32_t person) const {
  // The one word's number, or a hash of the numbers of several (a clash
  // only takes a surname for another's: a stand-in name then tells less).
  std::uint64_t key = 0;
  int words = 0;
  for (std::uint32_t i = index_.personWordStart_[person];
       i < index_.personWordStart_[person + 1]; ++i) {
    const std::uint32_t word = index_.personWords_[i];
    if (FileIndex::partOf(word) != person_search::NamePart::kSurname) continue;
    const std::uint64_t id = (word & FileIndex::kLinkMask) + 1;
    key = words++ == 0 ? id : (key ^ id) * 0x100000001B3ull + (1ull << 63);
  }
  return key;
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
  judgeLives();
  d.living = living_[person] != 0;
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
  std::string listing = index_.listing(
      person, living::eventShown(living::Restriction::kConfidential, privacy_));
  if (!yearSeen(person, 0)) listing = withoutPart(std::move(listing), "  b. ");
  if (!yearSeen(person, 1)) listing = withoutPart(std::move(listing), "  d. ");
  return listing;
}

std::vector<person_search::NameWord> Judgement::wordsSeen(
    std::uint32_t person) const {
  using person_search::NamePart;
  std::vector<person_search::NameWord> own = index_.foldedWordsOf(person);
  if (shownOf(person) == living::Shown::kFull) return own;
  if (shownOf(person) == living::Shown::kNameOnly) {
    std::erase_if(own, [](const person_search::NameWord& word) {
      return word.part == NamePart::kOther;
    });
    return own;
  }
  if (verdict_[person] & kPrivateName)
    return {{"private", NamePart::kFirstGiven}};
  std::vector<person_search::NameWord> words{{"living", NamePart::kFirstGiven}};
  if (verdict_[person] & kSurnameName) {
    for (const person_search::NameWord& word : own) {
      if (word.part == NamePart::kSurname) words.push_back(word);
    }
  }
  return words;
}

std::vector<std::uint32_t> Judgement::withStandIns(
    const person_search::Query& query, std::vector<std::uint32_t> among,
    bool near) const {
  if (standIns_.empty() || query.words.empty()) return among;
  const std::string& first = query.words.front();
  bool mayAnswer = false;
  for (std::string_view word : {"living", "private"}) {
    mayAnswer = mayAnswer || word.starts_with(first) ||
                (near && person_search::nearDistance(first, word));
  }
  if (!mayAnswer) return among;
  std::vector<std::uint32_t> all;
  all.reserve(among.size() + standIns_.size());
  std::set_union(among.begin(), among.end(), standIns_.begin(), standIns_.end(),
                 std::back_inserter(all));
  return all;
}

bool Judgement::veiled(std::uint32_t person) const {
  return shownOf(person) != living::Shown::kFull || !yearSeen(person, 0) ||
         !yearSeen(person, 1);
}

std::optional<person_search::Standing> Judgement::standingOf(
    const person_search::Query& query, std::uint32_t person, bool near) const {
  int years[2];
  int known = 0;
  if (yearSeen(person, 0) && index_.birthYear_[person] != 0) {
    years[known++] = index_.birthYear_[person];
  }
  if (yearSeen(person, 1) && index_.deathYear_[person] != 0) {
    years[known++] = index_.deathYear_[person];
  }
  if (!person_search::yearsMatch(
          query,
          std::span<const int>(years, static_cast<std::size_t>(known)))) {
    return std::nullopt;
  }
  return person_search::standingOf(query.words, wordsSeen(person), near);
}

bool Judgement::yearSeen(std::uint32_t person, int side) const {
  if (shownOf(person) != living::Shown::kFull) return false;
  const std::uint8_t mark =
      side == 0 ? kBirthEventRestricted : kDeathEventRestricted;
  return (index_.lifeMarks_[person] & mark) == 0 ||
         living::eventShown(living::Restriction::kConfidential, privacy_);
}

}  // namespace gedcom_index
