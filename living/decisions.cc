#include "living/decisions.h"

namespace living {

std::vector<Decision> decideAll(std::span<const PersonFacts> persons,
                                const Privacy& privacy, Tally* tally) {
  std::vector<Decision> decisions(persons.size());
  ShownSurnames shownSurnames;
  for (size_t i = 0; i < persons.size(); ++i) {
    const Evidence& evidence = persons[i].evidence;
    decisions[i].shown = shownOf(evidence, privacy);
    decisions[i].living = isLiving(evidence, privacy);
    // Persons shown by name only count too.
    if (decisions[i].shown != Shown::kHidden) {
      shownSurnames.add(persons[i].surname);
    }
    if (tally) tally->add(evidence, privacy, decisions[i].shown);
  }
  // Waits for the complete set, so a hidden person listed before a shown namesake still matches.
  for (size_t i = 0; i < persons.size(); ++i) {
    if (decisions[i].shown != Shown::kHidden) continue;
    decisions[i].name = hiddenName(
        persons[i].surname, persons[i].evidence.restriction, shownSurnames);
  }
  return decisions;
}

}  // namespace living
