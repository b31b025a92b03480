#pragma once

#include <cstdint>

#include "paf/paf_writer.h"

// Made-up families for trying the program out and for benchmarks. No person
// in them is real; every run gives the same bytes.
namespace tools {

// The sample family: RIN 1 is the youngest person, married to RIN 2 (and
// before that to RIN 3). Eleven generations along the longest line, second
// cousins who married, persons with several marriages, long notes, every
// kind of date, places with missing levels and names with missing parts.
paf::PafBuilder buildSampleFamily();

inline constexpr uint16_t kSampleStartRin = 1;
inline constexpr uint16_t kSampleSpouseRin = 2;
inline constexpr uint16_t kSampleFirstWifeRin = 3;

// A complete ancestry of `generations` generations (1 to 16) from RIN 1:
// 2^generations - 1 persons, with a few ancestors shared by two lines; the
// RINs this frees go to spouses and brothers and sisters, so the database
// holds exactly 2^generations - 1 persons. Marriages, dates, places, and
// notes on about a third of the persons.
paf::PafBuilder buildLargeFamily(int generations);

inline constexpr int kLargeGenerations = 16;

// The text of one submitter record for namadd2.dat.
void addSampleSubmitter(paf::PafBuilder& builder);

}  // namespace tools
