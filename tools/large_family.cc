#include <set>
#include <vector>

#include "tools/family_pools.h"
#include "tools/sample_family.h"

namespace tools {
namespace {

using paf::PafBuilder;

constexpr int kSharedAncestors = 4;

// Builds the ancestry by position: position 1 is the root, the father of
// position k is at 2k and the mother at 2k + 1. A few persons of one
// generation are made brothers or sisters of a person on the other side of
// the tree: their own ancestors are then not needed, and the RINs those
// would have taken go to spouses and brothers and sisters instead.
class LargeMaker {
 public:
  explicit LargeMaker(int generations)
      : generations_(generations < 1    ? 1
                     : generations > 16 ? 16
                                        : generations),
        positions_((1u << generations_) - 1),
        pools_(20240601u, 3),
        rinAt_(positions_ + 1, 0),
        birthYear_(positions_ + 1, 0),
        parentsMarriage_(positions_ + 1, 0) {}

  PafBuilder build();

 private:
  void chooseSharedAncestors();
  bool isDropped(unsigned position) const;
  void addPosition(unsigned position);
  void addExtra(unsigned i);

  const int generations_;
  const unsigned positions_;
  FamilyPools pools_;
  PafBuilder b_;
  std::vector<uint16_t> rinAt_;
  std::vector<unsigned> birthYear_;
  std::vector<uint16_t> parentsMarriage_;
  std::vector<std::pair<unsigned, unsigned>> shared_;  // (kept, sibling)
};

void LargeMaker::chooseSharedAncestors() {
  if (generations_ < 8) return;
  // Four generations below the last, one half of the row joins the other.
  const unsigned rowStart = 1u << (generations_ - 5);
  const unsigned half = rowStart / 2;
  const unsigned step = half / kSharedAncestors;
  for (unsigned i = 0; i < kSharedAncestors; ++i) {
    const unsigned kept = rowStart + i * step + 1;
    shared_.push_back({kept, kept + half});
  }
}

bool LargeMaker::isDropped(unsigned position) const {
  for (const auto& pair : shared_) {
    for (unsigned p = position; p > pair.second; p /= 2) {
      if (p / 2 == pair.second) return true;
    }
  }
  return false;
}

void LargeMaker::addPosition(unsigned position) {
  const char sex = position % 2 == 0 || position == 1 ? 'M' : 'F';
  const unsigned child = position / 2;
  std::string surname;
  if (sex == 'M' && child != 0) {
    surname = b_.pieceText(b_.individual(rinAt_[child]).surname);
  }
  const unsigned childYear = child == 0 ? 2012 : birthYear_[child];
  const Person person = pools_.person(sex, surname, childYear);
  rinAt_[position] = b_.addPerson(person.entry);
  birthYear_[position] = person.birthYear;
  if (sex == 'F' && child != 0) {
    const uint16_t mrin =
        b_.marry(rinAt_[position - 1], rinAt_[position],
                 pools_.marriageDate(childYear), pools_.place());
    b_.setParents(rinAt_[child], mrin);
  }
}

// The i-th person beyond the tree: a wife of RIN 1 first, then second wives
// of some men and brothers and sisters of persons who have parents.
void LargeMaker::addExtra(unsigned i) {
  const unsigned withParents = positions_ / 2;  // positions 1 to this
  const unsigned position =
      i == 0 || withParents < 2 ? 1 : 1 + pools_.next() % withParents;
  const uint16_t rin = rinAt_[position];
  if (rin == 0) return;  // an ancestor left out for a shared one
  const unsigned year = birthYear_[position];
  const bool man = b_.individual(rin).sex == 'M';
  if (i % 2 == 0 && man) {
    const Person wife = pools_.person('F', "", year + 30);
    const uint16_t added = b_.addPerson(wife.entry);
    b_.marry(rin, added, pools_.marriageDate(year + 30), pools_.place());
    return;
  }
  const Person sibling = pools_.person(man ? 'F' : 'M', "", year + 25);
  const uint16_t added = b_.addPerson(sibling.entry);
  b_.setParents(added, b_.individual(rin).parentsMarriage);
}

PafBuilder LargeMaker::build() {
  chooseSharedAncestors();
  for (unsigned position = 1; position <= positions_; ++position) {
    if (!isDropped(position)) addPosition(position);
  }
  for (const auto& [kept, sibling] : shared_) {
    b_.setParents(rinAt_[sibling], b_.individual(rinAt_[kept]).parentsMarriage);
  }
  for (unsigned i = 0; b_.individualCount() < positions_; ++i) addExtra(i);
  addSampleSubmitter(b_);
  return std::move(b_);
}

}  // namespace

PafBuilder buildLargeFamily(int generations) {
  return LargeMaker(generations).build();
}

}  // namespace tools
