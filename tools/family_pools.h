#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "paf/paf_writer.h"

// Made-up names, places, dates and notes for the sample databases, drawn from
// fixed pools by a deterministic sequence so every run gives the same family.
namespace tools {

struct Person {
  paf::PersonSpec entry;
  unsigned birthYear;
};

class FamilyPools {
 public:
  // noteEvery: every n-th person made gets notes (0: none).
  explicit FamilyPools(uint32_t seed = 1, unsigned noteEvery = 4)
      : state_(seed), noteEvery_(noteEvery) {}

  // A parent of a child born in childBirthYear, with the given surname (or
  // one from the pool when it is empty), dates of every kind and places.
  Person person(char sex, const std::string& surname, unsigned childBirthYear);
  // A wedding a year or two before the first child.
  paf::PafDate marriageDate(unsigned childBirthYear);
  std::array<std::string, 4> place();
  std::string givenName(char sex);
  std::string surname();

  // The next number of the sequence.
  uint32_t next();

 private:
  paf::PafDate birthDate(unsigned year);
  paf::PafDate deathDate(unsigned birthYear);
  // Notes made of the person's facts for every noteEvery-th person.
  std::string notes(const Person& person);

  uint32_t state_;
  unsigned noteEvery_;
  unsigned made_ = 0;
};

// The year of a packed date (0 for none).
unsigned yearOf(const paf::PafDate& date);

}  // namespace tools
