#pragma once

#include <cstdint>
#include <string>

#include "paf/paf_writer.h"

namespace testing_support {

// A complete ancestry of `generations` generations in heap order: the person
// at tree position p has RIN p, given name "G<p>" and surname "S<p>"; the
// father of p is 2p (a man) and the mother 2p + 1. Person 1 is a man. Every
// couple's marriage is recorded; the parents' marriage of 2p and 2p + 1 has
// MRIN p. Person 1's spouse, "Wife Smith", follows the tree with RIN 2^g.
struct Family {
  paf::PafBuilder builder;
  uint16_t spouseRin = 0;
};

Family completeAncestry(int generations);

// The report split into pages at every form feed (the bytes between them).
std::vector<std::string> pagesOf(const std::string& bytes);
// The lines of a page, without their CR LF.
std::vector<std::string> linesOf(const std::string& page);

}  // namespace testing_support
