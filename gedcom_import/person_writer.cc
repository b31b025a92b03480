/*
 * Turns a GEDCOM person or event into the fields of a PAF record, the words of its line in
 * xrefs.txt and note lines for what the record cannot hold. Names and place levels go through
 * piece(), which gives the number of the text in the builder; dates go through readDate(). Cut or
 * inexact values are reported as losses and restated in a list of lines owned by the caller. That
 * list is later handed to notes(), so a person's fields must be filled before the notes are made.
 * Two caches spare texts that went in unchanged a second fitting.
 */
#include "gedcom_import/person_writer.h"

#include <stdexcept>

#include "gedcom/decode/cp437.h"
#include "gedcom_import/date_reading.h"
#include "gedcom_import/name_place.h"
#include "gedcom_import/note_text.h"
#include "gedcom_import/refusal.h"
#include "paf/date_fields.h"
#include "paf/dates.h"

namespace gedcom_import {
namespace {

using gedcom::EventKind;

// These counts bound the indexes into the record's givenNames and place.level, so neither may grow
// beyond those arrays.
constexpr size_t kGivenPieces = 3;
constexpr size_t kPlaceLevels = 4;

// The events that give a birth or a death, the first with something to say
// winning; the later ones stand in when the first is missing.
constexpr LifeEvent kBirthEvents[] = {
    {EventKind::kBirth, "Birth", "b."},
    {EventKind::kChristening, "Christening", "chr."},
    {EventKind::kBaptism, "Baptism", "bapt."}};
constexpr LifeEvent kDeathEvents[] = {
    {EventKind::kDeath, "Death", "d."},
    {EventKind::kBurial, "Burial", "bur."},
    {EventKind::kCremation, "Cremation", "crem."}};

std::string join(const std::vector<std::string>& words, size_t from) {
  std::string out;
  for (size_t i = from; i < words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return out;
}

// The given names, the surname and the title, each once, between blanks.
std::string fullName(const NameParts& parts) {
  std::vector<std::string> words = parts.given;
  words.push_back(parts.surname);
  words.push_back(parts.title);
  std::string out;
  for (const std::string& word : words) {
    // Blank words are skipped, so a missing surname or title leaves no double blank.
    if (trimBlanks(word).empty()) continue;
    if (!out.empty()) out += ' ';
    out += trimBlanks(word);
  }
  return out;
}

std::string formatted(const paf::PafDate& date) {
  char text[paf::kDateBufferSize];
  return paf::formatDate(text, date);
}

// A stand-in event dates the birth or death no later than itself.
paf::PafDate noLaterThan(paf::PafDate date) {
  paf::DateFields fields = paf::decodeDate(date);
  if (fields.modifier == paf::kModifierAfter) return {};  // says nothing of it
  // An exact christening of 5 MAR 1850 becomes a birth before 5 MAR 1850. A date with another
  // modifier is kept as it is, and one that is "after" gives an empty date.
  if (fields.modifier != paf::kModifierExact) return date;
  fields.modifier = paf::kModifierBefore;
  return paf::encodeDate(fields);
}

// The date value as the file writes it, with its phrase in parentheses.
std::string dateWithPhrase(const gedcom::EventDate& date) {
  std::string text(trimBlanks(date.value));
  // The value "ABT 1850" with the phrase "family Bible" gives "ABT 1850 (family Bible)"; without a
  // value only "(family Bible)" is left.
  if (!date.phrase.empty()) {
    text += text.empty() ? "" : " ";
    text += "(" + std::string(date.phrase) + ")";
  }
  return text;
}

// An event's date (and phrase) and place as the file writes them.
std::string originalText(const gedcom::Event& event) {
  std::string text = event.date ? dateWithPhrase(*event.date) : "";
  const std::string_view place =
      event.place ? trimBlanks(event.place->value) : std::string_view();
  if (!place.empty()) {
    text += std::string(text.empty() ? "" : " ") + std::string(place);
  }
  return text;
}

}  // namespace

char PersonWriter::sex(const gedcom::Person& person) {
  switch (person.sex()) {
    case gedcom::Sex::kMale:
      return 'M';
    case gedcom::Sex::kFemale:
      return 'F';
    case gedcom::Sex::kUnknown:
      break;
  }
  return 'U';
}

// Gives the number of a name piece or place level, adding it to the builder when the cache does
// not know it. A blank text adds nothing and gives number 0. A text that lost something is fitted
// again at each use, so that each place where it occurs is reported with its own line.
PersonWriter::AddedPiece PersonWriter::piece(std::string_view text,
                                             const Origin& origin,
                                             gedcom::ReportKind cutKind) {
  if (trimBlanks(text).empty()) return {};
  auto found = cleanPieces_.find(text);
  // Only the number is set; lost and cut stay false, which holds for whatever is in this cache.
  if (found != cleanPieces_.end()) return {found->second};
  const Fitted fitted = fitter_.piece(text, origin, cutKind);
  uint16_t n = 0;
  try {
    n = builder_.addPiece(fitted.text);
  } catch (const std::length_error&) {  // the builder's limit of a file
    refuseTooLarge(gedcom_,
                   "the file needs more name pieces (distinct words of names "
                   "and places) than the 65535 a PAF file holds");
  }
  // Only a text that lost nothing may skip the checks next time.
  if (!fitted.lost) cleanPieces_.emplace(std::string(text), n);
  return {n, fitted.lost, fitted.cut};
}

void PersonWriter::name(const gedcom::Name& name, std::string_view xref,
                        paf::IndividualRecord& record,
                        std::vector<std::string>& noteLines) {
  NameParts parts = nameParts(name);
  // "Ann Mary Jane Sue" becomes the three pieces "Ann", "Mary" and "Jane Sue".
  if (parts.given.size() > kGivenPieces) {
    // The names beyond the third share the third piece.
    parts.given[kGivenPieces - 1] = join(parts.given, kGivenPieces - 1);
    // This has to follow the join, which still reads the names dropped here.
    parts.given.resize(kGivenPieces);
  }
  const Origin origin{name.line, xref, "name"};
  bool cut = false;
  // Gathers the cuts of the whole name, so that one note line is written however many pieces were
  // cut.
  auto namePiece = [&](std::string_view text) {
    const AddedPiece added = piece(text, origin, gedcom::ReportKind::kNameCut);
    cut = cut || added.cut;
    return added.number;
  };
  for (size_t i = 0; i < parts.given.size(); ++i) {
    record.givenNames[i] = namePiece(parts.given[i]);
  }
  record.surname = namePiece(parts.surname);
  record.title = namePiece(parts.title);
  // The whole name as the pieces gave it, so that what a cut took from any
  // piece (a suffix written only in NSFX, too) still prints in the notes.
  if (cut) noteLines.push_back("Name: " + fullName(parts));
}

paf::PafDate PersonWriter::date(const gedcom::Event& event,
                                const std::string& label, std::string_view xref,
                                std::vector<std::string>& noteLines) {
  if (!event.date) return {};
  const DateReading reading = readDate(event.date->value, event.date->phrase);
  // An inexact reading leaves its trace twice: the original goes into the notes, and the report
  // sets it beside the date that was kept.
  if (!reading.exact) {
    const std::string original = dateWithPhrase(*event.date);
    noteLines.push_back(label + " date: " + original);
    losses_.add(gedcom::ReportKind::kDate, event.date->line, xref,
                label + " date \"" + original + "\" kept as \"" +
                    formatted(reading.date) + "\"");
  }
  return reading.date;
}

PlaceFields PersonWriter::place(const gedcom::Event& event,
                                const std::string& label, std::string_view xref,
                                std::vector<std::string>& noteLines) {
  PlaceFields result;
  if (!event.place) return result;
  const std::string_view text = event.place->value;
  // Places repeat: one that went in whole before is taken again as it is.
  auto known = cleanPlaces_.find(text);
  // Nothing goes unreported by returning here, since only places that lost nothing are in the
  // cache.
  if (known != cleanPlaces_.end()) return known->second;
  std::vector<std::string> levels = placeLevels(text);
  // The text for xrefs.txt is put together before levels are dropped, so it also has those the
  // record has no room for.
  for (const std::string& level : levels) {
    if (level.empty()) continue;
    if (!result.text.empty()) result.text += ", ";
    result.text += level;
  }
  bool lost = false;
  bool cut = false;
  // Empty levels give way first (from the smallest), so that no text is lost.
  for (size_t i = 0; levels.size() > kPlaceLevels && i < levels.size();) {
    // After an erase the next level has moved into slot i, so i advances only past a level that is
    // kept. Five levels with an empty second one become four; four levels with an empty one are
    // left alone, and the others keep their positions.
    if (levels[i].empty()) {
      levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  if (levels.size() > kPlaceLevels) {
    // Reported before the resize, while the real count is still known: six filled levels are told
    // as 6, and the first four are kept.
    losses_.add(gedcom::ReportKind::kPlaceLevels, event.place->line, xref,
                label + " place \"" + std::string(text) + "\" has " +
                    std::to_string(levels.size()) + " levels; 4 kept");
    levels.resize(kPlaceLevels);
    // The first flag keeps the place out of the cache, so its next use is reported too; the second
    // brings the whole text into the notes.
    lost = cut = true;
  }
  const std::string field = label + " place";
  const Origin origin{event.place->line, xref, field};
  for (size_t i = 0; i < levels.size(); ++i) {
    // An empty level gets number 0, the same as the levels past the last one, which result starts
    // with.
    const AddedPiece added =
        piece(levels[i], origin, gedcom::ReportKind::kPlaceCut);
    result.place.level[i] = added.number;
    lost = lost || added.lost;
    cut = cut || added.cut;
  }
  if (cut) noteLines.push_back(label + " place: " + std::string(text));
  if (!lost) cleanPlaces_.emplace(std::string(text), result);
  return result;
}

EventFields PersonWriter::event(const gedcom::Event& event,
                                const std::string& label, std::string_view xref,
                                std::vector<std::string>& noteLines) {
  EventFields fields;
  fields.date = date(event, label, xref, noteLines);
  // The local variable hides the method of the same name, hence this->.
  const PlaceFields place = this->place(event, label, xref, noteLines);
  fields.place = place.place;
  std::string_view dateText;
  if (event.date) {
    // The search text takes the date as the file writes it, not as it was read for the record. The
    // phrase serves only when the value is blank, and without the parentheses it has in the notes.
    dateText = trimBlanks(event.date->value);
    if (dateText.empty()) dateText = event.date->phrase;
  }
  fields.searchText = std::string(dateText);
  if (!place.text.empty()) {
    if (!fields.searchText.empty()) fields.searchText += ' ';
    fields.searchText += place.text;
  }
  return fields;
}

// Chooses one event out of the three kinds and fills the record's date and place from it. When
// none was found the result is empty, and date, place and shownLine stay as the caller had them.
std::string PersonWriter::lifeEvent(
    const std::optional<gedcom::Event> (&found)[3], const LifeEvent (&kinds)[3],
    std::string_view xref, paf::PafDate& date, paf::Place& place,
    std::vector<std::string>& noteLines, std::uint32_t& shownLine) {
  size_t k = 0;
  while (k < 3 && !found[k]) ++k;
  if (k == 3) return {};
  const bool standIn = k > 0;
  shownLine = found[k]->line;
  std::vector<std::string> scratch;
  EventFields fields =
      event(*found[k], kinds[k].label, xref, standIn ? scratch : noteLines);
  if (standIn) {
    // The whole original goes into the notes: one line says it all.
    fields.date = noLaterThan(fields.date);
    // For example "Christening: 5 MAR 1850 Boston". The record has the date turned into "before",
    // so this line is where the notes keep the real one.
    noteLines.push_back(std::string(kinds[k].label) + ": " +
                        originalText(*found[k]));
  }
  date = fields.date;
  place = fields.place;
  // The two blanks set the event off from what stands before it, as in "  chr. 5 MAR 1850 Boston".
  return std::string("  ") + kinds[k].searchWord + " " + fields.searchText;
}

std::string PersonWriter::fill(const gedcom::Person& person,
                               std::string_view xref,
                               paf::IndividualRecord& record,
                               std::vector<std::string>& extraNotes,
                               ShownEvents& shown) {
  const std::optional<gedcom::Name> name = person.name();
  if (name) {
    this->name(*name, xref, record, extraNotes);
    shown.name = name->line;
  }
  record.sex = sex(person);
  std::string search = plainName(name ? name->value : std::string_view());
  std::optional<gedcom::Event> birth[3], death[3];
  for (const gedcom::Event& event : person.events()) {
    // An event without date and place must not take the slot, or a bare birth would shut out a
    // christening that has a date.
    if (!event.date && !event.place) continue;
    // Skipped before the choice is made, so a christening that is not hidden can stand in for a
    // hidden birth.
    if (hidden_ && hidden_->contains(event.line)) continue;
    for (size_t k = 0; k < 3; ++k) {
      // The first event of a kind stays; a second birth of the same person does not replace it.
      if (!birth[k] && event.kind == kBirthEvents[k].kind) birth[k] = event;
      if (!death[k] && event.kind == kDeathEvents[k].kind) death[k] = event;
    }
  }
  // Birth goes before death, which sets the order of the words in xrefs.txt and of the lines in
  // the notes.
  search += lifeEvent(birth, kBirthEvents, xref, record.birthDate,
                      record.birthPlace, extraNotes, shown.birth);
  search += lifeEvent(death, kDeathEvents, xref, record.deathDate,
                      record.deathPlace, extraNotes, shown.death);
  return search;
}

// Treats the name and sex as fill() does but does not look at events, so the dates and places of
// the record stay as the caller gave them.
std::string PersonWriter::fillName(const gedcom::Person& person,
                                   std::string_view xref,
                                   paf::IndividualRecord& record) {
  const std::optional<gedcom::Name> name = person.name();
  std::vector<std::string> dropped;  // a cut name's whole form: no notes
  if (name) this->name(*name, xref, record, dropped);
  record.sex = sex(person);
  return plainName(name ? name->value : std::string_view());
}

std::string PersonWriter::fillStandIn(const gedcom::Person& person,
                                      std::string_view xref,
                                      const living::ShownName& name,
                                      paf::IndividualRecord& record) {
  const std::optional<gedcom::Name> original = person.name();
  // The real name lends only its line number, for reports; its text is not used. A person without
  // a name is reported at the person's own line.
  const Origin origin{original ? original->line : person.line(), xref, "name"};
  auto namePiece = [&](std::string_view text) {
    return piece(text, origin, gedcom::ReportKind::kNameCut).number;
  };
  // With a lone word the given names of the record are left untouched.
  if (name.surname.empty()) {
    record.surname = namePiece(name.given);
  } else {
    record.givenNames[0] = namePiece(name.given);
    record.surname = namePiece(name.surname);
  }
  record.sex = sex(person);
  return name.surname.empty() ? name.given : name.given + " " + name.surname;
}

std::string PersonWriter::ownNotes(const gedcom::Person& person,
                                   std::string_view xref) {
  std::string body;
  for (const gedcom::Note& note : person.notes()) {
    // A note that is passed over adds no line break either, so the body has no empty first line on
    // its account.
    if (!noteHasText(note, xref, losses_)) continue;
    if (!body.empty()) body += '\n';
    body.append(note.text);
  }
  return body;
}

std::string PersonWriter::notes(const gedcom::Person& person,
                                std::string_view xref, std::string_view own,
                                const std::vector<FactLine>& facts,
                                const std::vector<std::string>& extraNotes,
                                gedcom::Reporter* scratch) {
  std::string body(own);
  auto append = [&body](std::string_view text) {
    if (trimBlanks(text).empty()) return;
    if (!body.empty()) body += '\n';
    body.append(text);
  };
  for (const FactLine& line : facts) append(line.text);
  for (const std::string& line : extraNotes) append(line);
  // Has to be asked before the line break is put in front, or a person without notes would get a
  // note of one empty line.
  if (body.empty()) return {};
  const Origin origin{person.line(), xref, "notes"};
  // Same text and same conversion, but its losses go to the caller's reporter, so a text made this
  // way adds nothing to the import's own losses.
  if (scratch) {
    TextFitter fitter(*scratch);
    return wrapLines(fitter.to437("\n" + body, origin, true).text);
  }
  // Wrapped after the conversion, so that lines are measured in the converted text; in UTF-8 one
  // letter can take several bytes.
  return wrapLines(fitter_.to437("\n" + body, origin, true).text);
}

}  // namespace gedcom_import
