/*
 * Supplies the names, life events, marriages and notes of a family as tidied UTF-8 text, looked up
 * by RIN. There are two sources: the database image, and the GEDCOM file, which the constructor
 * reads again when the family was imported from one. Person and marriage queries prefer the file
 * and fall back on the database when the file or the person's record in it cannot be had. Privacy
 * is checked before the file's text is used, since the file still holds what the database leaves
 * out. Notes come from the database alone, the submitter from the file alone.
 */
#include "typeset/family_texts.h"

#include <array>
#include <optional>
#include <unordered_set>

#include "gedcom/decode/read_document.h"
#include "gedcom/lineage.h"
#include "living/rule.h"
#include "paf/dates.h"
#include "paf/note_lines.h"
#include "platform/code_page_437.h"
#include "platform/whole_file.h"

namespace typeset {
namespace {

// Takes the surname's place in a name from the database; for a name from the file it is used only
// when nothing else is left.
constexpr std::string_view kMissingSurname = "????";

// Blanks at either end removed and every run of blanks inside made one.
std::string tidy(std::string_view text) {
  std::string out;
  bool blank = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // A blank is only remembered here and written before the next visible character. Leading
      // blanks are dropped because the output is still empty, trailing ones because nothing
      // follows: "  Anna \t Maria " becomes "Anna Maria".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// An empty word adds no separator either, so callers can pass missing parts unchecked.
void joinWord(std::string& text, std::string_view word,
              std::string_view separator = " ") {
  if (word.empty()) return;
  if (!text.empty()) text += separator;
  text += word;
}

// Number 0 means that there is no text, and the image is not asked for it.
std::string pieceUtf8(const paf::DatabaseImage& image, uint16_t n) {
  if (n == 0) return {};
  return tidy(
      platform::cp437ToUtf8(image.pieceText(n, paf::ignoredWarnings())));
}

// Empty levels vanish with their commas: "Salem", "" and "Utah" give "Salem, Utah".
std::string placeText(const paf::DatabaseImage& image, const paf::Place& p) {
  std::string text;
  for (const uint16_t level : p.level) {
    joinWord(text, pieceUtf8(image, level), ", ");
  }
  return text;
}

std::string dateText(const paf::PafDate& date) {
  char text[paf::kDateBufferSize];
  return tidy(paf::formatDate(text, date));
}

// The first event of the first kind in `kinds` that has a date or a place.
struct LifeKind {
  gedcom::EventKind kind;
  const char* label;
};
// The order is the order of preference: a christening is used only when no birth qualifies.
constexpr std::array<LifeKind, 3> kBirthKinds{
    {{gedcom::EventKind::kBirth, "b."},
     {gedcom::EventKind::kChristening, "chr."},
     {gedcom::EventKind::kBaptism, "bapt."}}};
constexpr std::array<LifeKind, 3> kDeathKinds{
    {{gedcom::EventKind::kDeath, "d."},
     {gedcom::EventKind::kBurial, "bur."},
     {gedcom::EventKind::kCremation, "crem."}}};

EventText eventText(const gedcom::Event& event, const char* label) {
  EventText text;
  text.label = label;
  if (event.date) text.date = tidy(event.date->value);
  if (event.place) text.place = tidy(event.place->value);
  return text;
}

// Whether a line (an event, a family record) is restricted by a RESN of
// its own that the settings do not show.
bool hiddenByMark(const gedcom::Document& doc, gedcom::NodeId node,
                  const living::Privacy& privacy) {
  return !living::eventShown(
      living::readRestriction(doc.childValue(node, "RESN")), privacy);
}

// The lines of a person's facts that are restricted and not shown.
std::unordered_set<std::uint32_t> hiddenLines(const gedcom::Document& doc,
                                              const gedcom::Person& person,
                                              const living::Privacy& privacy) {
  // Events and facts are separate lists; the line number in the file is what ties an event to the
  // fact that carries its mark.
  std::unordered_set<std::uint32_t> lines;
  for (const gedcom::Fact& fact : person.facts()) {
    if (hiddenByMark(doc, fact.node, privacy)) lines.insert(fact.line);
  }
  return lines;
}

std::optional<EventText> lifeEvent(
    const gedcom::Person& person, const std::array<LifeKind, 3>& kinds,
    const std::unordered_set<std::uint32_t>& hidden) {
  // The kinds form the outer loop, so preference beats the order in the file: a birth written
  // after a christening still wins.
  for (const LifeKind& kind : kinds) {
    for (const gedcom::Event& event : person.events()) {
      // A bare event without date and place is passed over, so that a later one with some content
      // can stand in. A restricted event is passed over in the same way.
      if (event.kind != kind.kind || (!event.date && !event.place)) continue;
      if (hidden.contains(event.line)) continue;
      return eventText(event, kind.label);
    }
  }
  return std::nullopt;
}

}  // namespace

// The GEDCOM file read again, and the way from a RIN to its record.
struct FamilyTexts::Gedcom {
  // The document must be declared before the lineage: members are initialised in this order, and
  // the lineage is built from the member, not from the parameter that was moved from.
  gedcom::Document doc;
  gedcom::Lineage lineage;
  explicit Gedcom(gedcom::Document read) : doc(std::move(read)), lineage(doc) {}

  // Goes from the RIN to the entry's xref and from there to the record's index. A miss at either
  // step gives no person, and the caller turns to the database.
  std::optional<gedcom::Person> person(const family_file::Family& family,
                                       uint16_t rin) const {
    const person_search::PersonEntry* entry = family.people.byRin(rin);
    if (!entry) return std::nullopt;
    const std::uint32_t index = lineage.findPerson(entry->xref);
    if (index == gedcom::kNoRecord) return std::nullopt;
    return lineage.person(index);
  }
};

FamilyTexts::FamilyTexts(const family_file::Family& family,
                         const std::string& gedcom)
    : family_(family) {
  // Each early return leaves gedcom_ null, which the other methods take to mean that only the
  // database can answer.
  if (!family.imported || gedcom.empty()) return;
  std::string bytes;
  // The file was imported a moment ago; should it be gone now, the
  // database's own text stands in.
  if (!platform::readWholeFile(gedcom, bytes)) return;
  gedcom::Reporter ignored(0);
  gedcom::Document doc = gedcom::readDocument(std::move(bytes), ignored);
  if (doc.refused()) return;
  gedcom_ = std::make_unique<Gedcom>(std::move(doc));
}

// Defined here, where Gedcom is a complete type, because the unique_ptr has to destroy it.
FamilyTexts::~FamilyTexts() = default;

PersonText FamilyTexts::pafPerson(uint16_t rin) const {
  const paf::DatabaseImage& image = *family_.records;
  const paf::IndividualRecord record =
      image.individual(rin, paf::ignoredWarnings());
  PersonText text;
  for (const uint16_t given : record.givenNames) {
    joinWord(text.given, pieceUtf8(image, given));
  }
  text.surname = pieceUtf8(image, record.surname);
  text.name = text.given;
  joinWord(text.name, text.surname.empty() ? kMissingSurname : text.surname);
  joinWord(text.name, pieceUtf8(image, record.title));
  text.birth = {"b.", dateText(record.birthDate),
                placeText(image, record.birthPlace)};
  text.death = {"d.", dateText(record.deathDate),
                placeText(image, record.deathPlace)};
  return text;
}

// Starts with the database's text and replaces it part by part with the file's, as far as the
// person may be shown. Each early return therefore hands back a complete text.
PersonText FamilyTexts::person(uint16_t rin) const {
  PersonText text = pafPerson(rin);
  // The file's own text only of what is shown: the database holds what is
  // shown of a hidden person, and no dates or places of one shown by name.
  const living::Shown shown = family_file::shownOf(family_, rin);
  if (!gedcom_ || shown == living::Shown::kHidden) return text;
  const std::optional<gedcom::Person> person = gedcom_->person(family_, rin);
  if (!person) return text;
  if (const std::optional<gedcom::Name> name = person->name()) {
    const std::string_view value = name->value;
    // The surname stands between slashes. In "Johann /Schmidt/ Jr" they are at 7 and 15, which
    // gives "Johann" and the seven letters "Schmidt"; "Jr" appears only in the full name. Without
    // a closing slash the surname runs to the end.
    const std::size_t open = value.find('/');
    const std::size_t close =
        open == std::string_view::npos ? open : value.find('/', open + 1);
    if (open != std::string_view::npos) {
      text.given = tidy(value.substr(0, open));
      text.surname = tidy(value.substr(open + 1, close == std::string_view::npos
                                                     ? close
                                                     : close - open - 1));
    } else {
      text.given = tidy(value);
      text.surname.clear();
    }
    // Separate name parts, where the record has them, override what the slashes gave. The full
    // name is still made from the value below.
    if (name->given) text.given = tidy(*name->given);
    if (name->surname) text.surname = tidy(*name->surname);
    std::string whole;
    // Slashes become blanks rather than vanish, so "Anna/Schmidt/" does not run together; tidy
    // removes the surplus.
    for (const char c : value) {
      if (c != '/')
        whole += c;
      else
        whole += ' ';
    }
    text.name = tidy(whole);
    if (text.name.empty()) {
      text.name = text.given;
      joinWord(text.name, text.surname);
    }
    if (text.name.empty()) text.name = std::string(kMissingSurname);
  }
  if (shown == living::Shown::kNameOnly) return text;
  const auto hidden = hiddenLines(gedcom_->doc, *person, family_.privacy);
  // Empty events replace the database's when none qualifies. Otherwise a restricted date could
  // come back through the database's text.
  text.birth =
      lifeEvent(*person, kBirthKinds, hidden).value_or(EventText{"b.", "", ""});
  text.death =
      lifeEvent(*person, kDeathKinds, hidden).value_or(EventText{"d.", "", ""});
  return text;
}

EventText FamilyTexts::pafMarriage(uint16_t rin, uint16_t partner) const {
  const paf::DatabaseImage& image = *family_.records;
  paf::ReadWarnings& ignored = paf::ignoredWarnings();
  const paf::IndividualRecord person = image.individual(rin, ignored);
  // The sex decides which side of each marriage record is followed. Whoever is not 'M' is looked
  // up as the wife.
  const bool man = person.sex == 'M';
  std::unordered_set<uint16_t> seen;  // a chain that loops ends
  for (uint16_t mrin = person.firstMarriage;
       mrin != 0 && seen.insert(mrin).second;) {
    const paf::MarriageRecord m = image.marriage(mrin, ignored);
    // Partner 0 finds a marriage in which no partner is recorded.
    if ((man ? m.wife : m.husband) == partner) {
      return {"m.", dateText(m.marriageDate),
              placeText(image, m.marriagePlace)};
    }
    mrin = man ? m.husbandNextMarriage : m.wifeNextMarriage;
  }
  return {"m.", "", ""};
}

// The file is used only if both partners may be shown in full; otherwise the database's text
// stands. Once the person and the partner are found, the file has the last word, even when it has
// no marriage to show.
EventText FamilyTexts::marriage(uint16_t rin, uint16_t partner) const {
  const bool bothShown =
      family_file::shownOf(family_, rin) == living::Shown::kFull &&
      family_file::shownOf(family_, partner) == living::Shown::kFull;
  if (gedcom_ && bothShown) {
    const std::optional<gedcom::Person> person = gedcom_->person(family_, rin);
    const person_search::PersonEntry* other =
        partner ? family_.people.byRin(partner) : nullptr;
    if (person && (partner == 0 || other)) {
      for (const gedcom::Link& fams : person->spouseFamilies()) {
        if (fams.target == gedcom::kNoRecord) continue;
        const gedcom::Family family = gedcom_->lineage.family(fams.target);
        // For partner 0 the family matches until another spouse turns up in it; for a known
        // partner it matches only once that partner's xref is found. Children and the person are
        // not considered.
        bool matches = partner == 0;
        for (const gedcom::Member& member : family.members()) {
          if (member.role == gedcom::Role::kChild ||
              member.person.xref == person->xref()) {
            continue;
          }
          if (partner == 0)
            matches = false;
          else if (member.person.xref == other->xref)
            matches = true;
        }
        if (!matches) continue;
        const std::optional<gedcom::Event> wedding = family.marriage();
        // The first matching family decides. A missing or restricted wedding gives an empty event,
        // not a look at the next family or the database.
        if (!wedding || marriageHidden(family, wedding->line)) {
          return {"m.", "", ""};
        }
        return eventText(*wedding, "m.");
      }
      return {"m.", "", ""};
    }
  }
  return pafMarriage(rin, partner);
}

bool FamilyTexts::marriageHidden(const gedcom::Family& family,
                                 std::uint32_t line) const {
  const gedcom::Document& doc = gedcom_->doc;
  if (hiddenByMark(doc, family.node(), family_.privacy)) return true;
  // The event gives only its line, but the mark is read from a node, so the fact on the same line
  // is looked up. The mark of the whole family record was checked first and hides the marriage by
  // itself.
  for (const gedcom::Fact& fact : family.facts()) {
    if (fact.line == line) return hiddenByMark(doc, fact.node, family_.privacy);
  }
  return false;
}

std::string FamilyTexts::submitter() const {
  // The submitter is most often the user, a living person: not named when
  // the living are kept private.
  if (!gedcom_ || family_.privacy.mode == living::Mode::kPrivate) return {};
  const gedcom::Document& doc = gedcom_->doc;
  for (const gedcom::NodeId record : doc.records()) {
    // The first HEAD record settles the matter: if its SUBM leads to no record, the result is
    // empty.
    if (!doc.hasTag(record, "HEAD")) continue;
    const gedcom::NodeId subm = doc.find(doc.childValue(record, "SUBM"));
    if (subm == gedcom::kNoNode) return {};
    std::string name;
    for (const char c : doc.childValue(subm, "NAME")) {
      if (c != '/') name += c;
    }
    return tidy(name);
  }
  return {};
}

std::vector<std::string> FamilyTexts::notes(uint16_t rin) const {
  const paf::DatabaseImage& image = *family_.records;
  paf::ReadWarnings& ignored = paf::ignoredWarnings();
  const paf::IndividualRecord person = image.individual(rin, ignored);
  if (person.sex == 'D' || person.firstNote == 0) return {};
  std::vector<paf::NoteRecord> chain;
  std::unordered_set<uint16_t> seen;
  // Follows the chain until number 0 or a note already seen, so a damaged chain that loops still
  // ends.
  for (uint16_t n = person.firstNote; n != 0 && seen.insert(n).second;) {
    chain.push_back(image.note(n, ignored));
    n = chain.back().nextNote;
  }
  std::vector<const uint8_t*> texts;
  texts.reserve(chain.size());
  // The pointers are taken only when the chain is complete, because a growing vector moves its
  // records. The chain must stay unchanged until the lines are made.
  for (const paf::NoteRecord& note : chain) texts.push_back(note.text);
  std::vector<std::string> lines;
  for (const std::string& line : paf::printedNoteLines(texts)) {
    // The lines are formed from the code page 437 bytes first and converted to UTF-8 one by one.
    lines.push_back(platform::cp437ToUtf8(line));
  }
  return lines;
}

}  // namespace typeset
