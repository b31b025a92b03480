#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gedcom_index/file_index.h"
#include "living/decisions.h"
#include "living/privacy.h"
#include "living/tally.h"
#include "person_search/matching.h"

// The rule of who is living (living/rule.h) applied to every person of an
// indexed file, judged on the whole file as the import of the whole file
// judges it: a person's own dates are those of their records and of the
// families they are a partner in, their parents and children are found
// through every family of the file, and a stand-in name keeps a surname
// that a shown person of the file carries. A byte a person is kept for
// what is shown of them, and one for the rule's verdict of life.
//
// What the search, the lists and the ancestry's import learn of a person
// goes through here: a hidden person is found and listed by their stand-in
// name alone ("Living Berg"), a person shown by name by their name alone,
// and the year of an event marked confidential or privacy finds nobody.
namespace gedcom_index {

class Judgement {
 public:
  // Judges every person of `index`, which outlives the judgement.
  Judgement(const FileIndex& index, const living::Privacy& privacy);

  const living::Privacy& privacy() const { return privacy_; }
  // How many of the file's living persons are shown how.
  const living::Tally& tally() const;
  // Whether everyone's verdict of life is known yet: under --living full it
  // is worked out only when first asked for (decision(), tally()), and a
  // caller that needs a few persons' decisions alone may make them with
  // decisionsOf instead.
  bool knowsLives() const {
    return livesKnown_.load(std::memory_order_acquire);
  }

  // What the rule knows of every person, in person order: for tests, and
  // for callers that compare the index's reading with the import's.
  static std::vector<living::Evidence> evidence(const FileIndex& index);

  // The decisions of `persons` alone, each the one a Judgement of the
  // whole file makes, without judging everyone else: for the import of one
  // ancestry of a file of millions, in a moment. Under --living private a
  // stand-in name hangs on every person's verdict, so that mode judges
  // everyone.
  static std::unordered_map<std::uint32_t, living::Decision> decisionsOf(
      const FileIndex& index, const living::Privacy& privacy,
      const std::vector<std::uint32_t>& persons);

  // What is shown of the person, and the stand-in name of a hidden one.
  living::Decision decision(std::uint32_t person) const;
  bool hidden(std::uint32_t person) const {
    return shownOf(person) == living::Shown::kHidden;
  }

  // The person as a list of found persons shows them: their listing
  // (FileIndex::listing) with what is not shown of them left out, or their
  // stand-in name alone.
  std::string listing(std::uint32_t person) const;

  // For the search (search.cc), the filter step of a rule of privacy:
  // `among` (persons in order) with the persons shown by a stand-in name
  // that the first word of `query` may find ("Living", "Private"); whether
  // a person is found only by what is shown of them (a name shown alone, a
  // stand-in name, a birth or death not shown); and how well what is shown
  // of such a person answers `query`: of a name shown alone, the words of
  // the first NAME, without nicknames, titles or other names; of a hidden
  // person, the stand-in name's; the years of the events shown.
  std::vector<std::uint32_t> withStandIns(const person_search::Query& query,
                                          std::vector<std::uint32_t> among,
                                          bool near) const;
  bool veiled(std::uint32_t person) const;
  // Of a hidden person, their stand-in name as two numbers (which of the
  // stand-in names, and which surname it keeps), equal for persons of the
  // same stand-in name; nothing for anyone else. What is shown of a hidden
  // person is that name alone, so the search weighs it once a name.
  std::optional<std::pair<std::uint8_t, std::uint64_t>> standIn(
      std::uint32_t person) const {
    if (!hidden(person)) return std::nullopt;
    const std::uint8_t kind = verdict_[person] & kNameBits;
    return std::pair{kind, kind == kSurnameName ? surnameKey(person) : 0};
  }
  // Whether anyone at all is veiled: else the search needs no filter.
  bool veilsAnyone() const { return veilsAnyone_; }
  std::optional<person_search::Standing> standingOf(
      const person_search::Query& query, std::uint32_t person, bool near) const;

 private:
  struct Relatives;
  struct FewRelatives;
  std::vector<person_search::NameWord> wordsSeen(std::uint32_t person) const;
  // Whether the year of the birth (side 0) or death (side 1) finds them.
  bool yearSeen(std::uint32_t person, int side) const;
  living::Shown shownOf(std::uint32_t person) const {
    return static_cast<living::Shown>(verdict_[person] & kShownBits);
  }
  living::Restriction restrictionOf(std::uint32_t person) const;
  // Calls take(person, evidence) for every person, in order.
  template <typename Take>
  void forEachEvidence(Take take) const;
  // The rule's verdict of life of everyone (living_) and the tally: made
  // by the constructor where who is shown how hangs on it, else when first
  // asked for.
  void judgeLives() const;
  void addLife(std::uint32_t person, const living::Evidence& e) const;
  // The surname of the person's first NAME, its words joined by a blank,
  // and a number that tells surnames apart by their words (0: none).
  std::string surnameOf(std::uint32_t person) const;
  std::uint64_t surnameKey(std::uint32_t person) const;

  // verdict_: the Shown in the low two bits, and which stand-in name a
  // hidden person has.
  static constexpr std::uint8_t kShownBits = 3;
  static constexpr std::uint8_t kPrivateName = 8;   // "Private"
  static constexpr std::uint8_t kLivingName = 16;   // "Living"
  static constexpr std::uint8_t kSurnameName = 32;  // "Living" and surname
  static constexpr std::uint8_t kNameBits =
      kPrivateName | kLivingName | kSurnameName;

  const FileIndex& index_;
  const living::Privacy privacy_;
  std::vector<std::uint8_t> verdict_;
  mutable std::once_flag livesOnce_;
  mutable std::atomic<bool> livesKnown_{false};
  mutable std::vector<std::uint8_t> living_;  // 1: living
  mutable living::Tally tally_;
  std::vector<std::uint32_t> standIns_;
  bool veilsAnyone_ = false;
};

}  // namespace gedcom_index
