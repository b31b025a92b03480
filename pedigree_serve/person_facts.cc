/*
 * Collects what a page shows of one person: birth, death, parents, partners and notes, read from
 * the database image by following record numbers from one record to the next. A number of 0 means
 * none and ends a chain. facts() starts from events() and adds the relatives and notes, while the
 * constructor walks every person's marriages once to count the families. Texts are stored in code
 * page 437 and leave here as UTF-8.
 */
#include "pedigree_serve/person_facts.h"

#include <unordered_set>

#include "paf/dates.h"
#include "paf/note_lines.h"
#include "platform/code_page_437.h"

namespace pedigree_serve {

namespace {

// The MRINs of a person's marriage chain; a chain that loops ends where it
// comes back.
std::vector<uint16_t> marriagesOf(const paf::DatabaseImage& records,
                                  uint16_t rin) {
  std::vector<uint16_t> chain;
  std::unordered_set<uint16_t> seen;
  uint16_t mrin = records.individual(rin, paf::ignoredWarnings()).firstMarriage;
  // The insert fails on a number met before, so a chain 5, 9, 5 gives 5 and 9 and ends.
  while (mrin != 0 && seen.insert(mrin).second) {
    chain.push_back(mrin);
    const paf::MarriageRecord m =
        records.marriage(mrin, paf::ignoredWarnings());
    // A marriage lies on two chains, the husband's and the wife's. The next link is the one of the
    // side `rin` is on; who is not the husband is taken for the wife.
    mrin = m.husband == rin ? m.husbandNextMarriage : m.wifeNextMarriage;
  }
  return chain;
}

// The father or the mother of `rin`; 0 when unknown.
uint16_t parentOf(const paf::DatabaseImage& records, uint16_t rin,
                  bool mother) {
  if (rin == 0 || rin > records.rinMax()) return 0;
  const uint16_t mrin =
      records.individual(rin, paf::ignoredWarnings()).parentsMarriage;
  if (mrin == 0) return 0;
  const paf::MarriageRecord m = records.marriage(mrin, paf::ignoredWarnings());
  const uint16_t parent = mother ? m.wife : m.husband;
  // A number past the last person is treated as unknown, so callers can look up the result without
  // a check of their own.
  return parent <= records.rinMax() ? parent : 0;
}

Event eventOf(const paf::DatabaseImage& records, const paf::PafDate& date,
              const paf::Place& where) {
  Event event;
  char buffer[paf::kDateBufferSize];
  event.date = paf::formatDate(buffer, date);
  // For a date of blanks only, the search gives npos and this erases everything; the next line
  // then finds npos again, and npos + 1 is 0, which is harmless on an empty string.
  event.date.erase(0, event.date.find_first_not_of(' '));
  event.date.erase(event.date.find_last_not_of(' ') + 1);
  for (uint16_t level : where.level) {
    // Empty levels are left out, so the position of a text in `place` does not tell its level.
    if (level == 0) continue;
    std::string text =
        platform::cp437ToUtf8(records.pieceText(level, paf::ignoredWarnings()));
    if (!text.empty()) event.place.push_back(std::move(text));
  }
  return event;
}

}  // namespace

PersonFacts FamilyRecords::events(uint16_t rin) const {
  const auto& records = records_;
  const paf::IndividualRecord person =
      records.individual(rin, paf::ignoredWarnings());
  PersonFacts facts;
  facts.birth = eventOf(records, person.birthDate, person.birthPlace);
  facts.death = eventOf(records, person.deathDate, person.deathPlace);
  return facts;
}

FamilyRecords::FamilyRecords(const paf::DatabaseImage& records)
    : records_(records) {
  // A set, because a marriage turns up in the chains of both partners but is one family.
  std::unordered_set<uint16_t> marriages;
  // Wider than a RIN on purpose: a 16-bit counter would wrap from 65535 to 0 and never pass that
  // limit.
  for (uint32_t rin = 1; rin <= records.rinMax(); ++rin) {
    for (uint16_t mrin : marriagesOf(records, static_cast<uint16_t>(rin))) {
      marriages.insert(mrin);
    }
  }
  families_ = marriages.size();
}

PersonFacts FamilyRecords::facts(uint16_t rin) const {
  PersonFacts facts = events(rin);
  const auto& records = records_;
  const paf::IndividualRecord person =
      records.individual(rin, paf::ignoredWarnings());
  // The father comes first, but an unknown parent leaves no gap, so a single entry may be the
  // mother.
  for (bool mother : {false, true}) {
    if (const uint16_t parent = parentOf(records, rin, mother)) {
      facts.parents.push_back(parent);
    }
  }
  for (uint16_t mrin : marriagesOf(records, rin)) {
    const paf::MarriageRecord m =
        records.marriage(mrin, paf::ignoredWarnings());
    const uint16_t partner = m.husband == rin ? m.wife : m.husband;
    if (partner != 0 && partner <= records.rinMax()) {
      facts.partners.push_back(partner);
    }
  }
  std::vector<paf::NoteRecord> notes;
  std::unordered_set<uint16_t> seen;
  // Guards against a loop in the same way as the marriages; the next number is read from the note
  // just added.
  for (uint16_t n = person.firstNote; n != 0 && seen.insert(n).second;
       n = notes.back().nextNote) {
    notes.push_back(records.note(n, paf::ignoredWarnings()));
  }
  std::vector<const uint8_t*> texts;
  // The pointers are taken only now that `notes` has stopped growing, since growth moves its
  // elements. It must stay unchanged until the lines are made.
  for (const paf::NoteRecord& note : notes) texts.push_back(note.text);
  std::vector<std::string> lines = paf::printedNoteLines(texts);
  // Drops one empty line at the start; any further ones are kept.
  if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  for (const std::string& line : lines)
    facts.notes.push_back(platform::cp437ToUtf8(line));
  return facts;
}

}  // namespace pedigree_serve
