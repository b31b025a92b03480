/*
 * Works out what one person is to another from the marriage records of the family's database.
 * Marriages of the first person are searched before any parent is looked up, so a partner who is
 * also a relative counts as a partner. Parents come from the marriage a person is a child of, and
 * siblings are found by comparing two such pairs.
 */
#include "family_file/kinship.h"

#include <unordered_set>

namespace family_file {
namespace {

struct Parents {
  uint16_t father = 0;
  uint16_t mother = 0;
};

Parents parentsOf(const paf::DatabaseImage& records, uint16_t rin) {
  paf::ReadWarnings& ignored = paf::ignoredWarnings();
  const uint16_t mrin = records.individual(rin, ignored).parentsMarriage;
  if (mrin == 0) return {};
  const paf::MarriageRecord m = records.marriage(mrin, ignored);
  return {m.husband, m.wife};
}

// RIN 0 stands for an unknown parent and matches nobody; otherwise two persons without parents,
// both {0, 0}, would pass for siblings.
bool isParent(const Parents& parents, uint16_t rin) {
  return rin != 0 && (parents.father == rin || parents.mother == rin);
}

// True when a marriage of person's chain has `other` as the partner; the
// chain is followed to its first repeated record.
bool partners(const paf::DatabaseImage& records, uint16_t person,
              uint16_t other) {
  paf::ReadWarnings& ignored = paf::ignoredWarnings();
  const paf::IndividualRecord record = records.individual(person, ignored);
  const bool man = record.sex == 'M';
  std::unordered_set<uint16_t> seen;
  // The insert fails on a marriage already seen, which ends a chain that loops back on itself.
  for (uint16_t mrin = record.firstMarriage;
       mrin != 0 && seen.insert(mrin).second;) {
    const paf::MarriageRecord m = records.marriage(mrin, ignored);
    if ((m.husband == person ? m.wife : m.husband) == other) return true;
    // Each marriage carries two chains, and the person's sex picks the one to follow.
    mrin = man ? m.husbandNextMarriage : m.wifeNextMarriage;
  }
  return false;
}

}  // namespace

Kinship kinshipOf(const Family& family, uint16_t person, uint16_t other) {
  const paf::DatabaseImage& records = *family.records;
  if (person == other) return Kinship::kNone;
  if (partners(records, person, other)) return Kinship::kPartner;
  const Parents mine = parentsOf(records, person);
  if (isParent(mine, other)) return Kinship::kParent;
  const Parents theirs = parentsOf(records, other);
  if (isParent(theirs, person)) return Kinship::kChild;
  // One shared parent is enough, so half-siblings count too.
  if (isParent(theirs, mine.father) || isParent(theirs, mine.mother)) {
    return Kinship::kSibling;
  }
  return Kinship::kNone;
}

const char* kinshipWords(Kinship kinship) {
  switch (kinship) {
    case Kinship::kParent:
      return "a parent";
    case Kinship::kChild:
      return "a child";
    case Kinship::kSibling:
      return "a sibling";
    case Kinship::kPartner:
    case Kinship::kNone:
      break;
  }
  return "";
}

}  // namespace family_file
