#pragma once

#include <span>
#include <string>
#include <vector>

#include "living/privacy.h"
#include "living/rule.h"
#include "living/tally.h"

// The rule applied to every person of a family at once. The stand-in name of
// a hidden person depends on the others (is their surname shown on anyone
// else?), so a source first gathers the evidence of all, then decides.
namespace living {

struct PersonFacts {
  Evidence evidence;
  std::string surname;  // as the person's name has it; may be empty
};

// What is shown of one person.
struct Decision {
  Shown shown = Shown::kFull;
  bool living = false;  // the rule's verdict, whatever is shown
  // The stand-in name of a hidden person; empty for the others.
  ShownName name;
};

// The decision of every person, in the order given; counts them in `tally`
// where it is given.
std::vector<Decision> decideAll(std::span<const PersonFacts> persons,
                                const Privacy& privacy, Tally* tally = nullptr);

}  // namespace living
