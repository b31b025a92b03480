#pragma once

#include <cstdint>

#include "family_file/family.h"

// How two persons of a family stand to each other, as far as a chart's
// spouse is concerned: a partner in a marriage of the first, or else the
// nearest of parent, child and sibling, or none of these.
namespace family_file {

enum class Kinship { kPartner, kParent, kChild, kSibling, kNone };

// What `other` is to `person` (both RINs of the family): kPartner when a
// marriage of person's chain has other as the partner, kParent when other
// is the father or mother of person, kChild when person is other's father
// or mother, kSibling when they share a parent, else kNone.
Kinship kinshipOf(const Family& family, uint16_t person, uint16_t other);

// "a parent", "a child", "a sibling"; "" for a partner or none.
const char* kinshipWords(Kinship kinship);

}  // namespace family_file
