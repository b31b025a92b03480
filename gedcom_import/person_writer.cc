#include "gedcom_import/person_writer.h"

#include "gedcom/decode/cp437.h"
#include "gedcom_import/date_reading.h"
#include "gedcom_import/name_place.h"
#include "gedcom_import/note_text.h"
#include "paf/dates.h"

namespace gedcom_import {
namespace {

using gedcom::kNoNode;
using gedcom::NodeId;

constexpr size_t kGivenPieces = 3;
constexpr size_t kPlaceLevels = 4;

// The events that give a birth or a death, the first with something to say
// winning; the later ones stand in when the first is missing.
constexpr EventKind kBirthEvents[] = {{"BIRT", "Birth", "b."},
                                      {"CHR", "Christening", "chr."},
                                      {"BAPM", "Baptism", "bapt."}};
constexpr EventKind kDeathEvents[] = {{"DEAT", "Death", "d."},
                                      {"BURI", "Burial", "bur."},
                                      {"CREM", "Cremation", "crem."}};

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
  const unsigned modifier = date.bytes[2] & 3;
  if (modifier == 2) date.bytes[2] &= ~3;    // exact: before
  if (modifier == 3) date = paf::PafDate{};  // after says nothing of it
  return date;
}

}  // namespace

char PersonWriter::sex(NodeId indi) const {
  const std::string_view value = trimBlanks(doc_.childValue(indi, "SEX"));
  if (value.empty()) return 'U';
  if (value[0] == 'M' || value[0] == 'm') return 'M';
  if (value[0] == 'F' || value[0] == 'f') return 'F';
  return 'U';
}

uint16_t PersonWriter::piece(std::string_view text, const Origin& origin,
                             gedcom::ReportKind cutKind, bool& cut) {
  if (trimBlanks(text).empty()) return 0;
  auto found = cleanPieces_.find(text);
  if (found != cleanPieces_.end()) return found->second;
  const size_t lossesBefore = losses_.reports().size();
  const std::string fitted = fitter_.piece(text, origin, cutKind, cut);
  const uint16_t n = builder_.addPiece(fitted);
  // Only a text that lost nothing may skip the checks next time.
  if (losses_.reports().size() == lossesBefore) {
    cleanPieces_.emplace(std::string(text), n);
  }
  return n;
}

void PersonWriter::name(NodeId indi, std::string_view xref,
                        paf::IndividualRecord& person,
                        std::vector<std::string>& noteLines) {
  const NodeId nameNode = doc_.child(indi, "NAME");
  if (nameNode == kNoNode) return;
  NameSource source{doc_.value(nameNode)};
  auto optional = [&](const char* tag) -> std::optional<std::string_view> {
    const NodeId n = doc_.child(nameNode, tag);
    if (n == kNoNode) return std::nullopt;
    return doc_.value(n);
  };
  source.givn = optional("GIVN");
  source.surn = optional("SURN");
  source.nsfx = optional("NSFX");
  source.npfx = optional("NPFX");
  NameParts parts = nameParts(source);
  if (parts.given.size() > kGivenPieces) {
    // The names beyond the third share the third piece.
    parts.given[kGivenPieces - 1] = join(parts.given, kGivenPieces - 1);
    parts.given.resize(kGivenPieces);
  }
  const Origin origin{doc_.line(nameNode), xref, "name"};
  bool cut = false;
  for (size_t i = 0; i < parts.given.size(); ++i) {
    person.givenNames[i] =
        piece(parts.given[i], origin, gedcom::ReportKind::kNameCut, cut);
  }
  person.surname =
      piece(parts.surname, origin, gedcom::ReportKind::kNameCut, cut);
  person.title = piece(parts.title, origin, gedcom::ReportKind::kNameCut, cut);
  // The whole name as the pieces gave it, so that what a cut took from any
  // piece (a suffix written only in NSFX, too) still prints in the notes.
  if (cut) noteLines.push_back("Name: " + fullName(parts));
}

paf::PafDate PersonWriter::date(NodeId event, const std::string& label,
                                std::string_view xref,
                                std::vector<std::string>& noteLines) {
  const NodeId dateNode = doc_.child(event, "DATE");
  if (dateNode == kNoNode) return {};
  const std::string_view value = doc_.value(dateNode);
  const std::string_view phrase = doc_.childValue(dateNode, "PHRASE");
  const DateReading reading = readDate(value, phrase);
  if (!reading.exact) {
    std::string original(trimBlanks(value));
    if (!phrase.empty()) {
      original += original.empty() ? "" : " ";
      original += "(" + std::string(phrase) + ")";
    }
    noteLines.push_back(label + " date: " + original);
    losses_.add(gedcom::ReportKind::kDate, doc_.line(dateNode), xref,
                label + " date \"" + original + "\" kept as \"" +
                    formatted(reading.date) + "\"");
  }
  return reading.date;
}

paf::Place PersonWriter::place(NodeId event, const std::string& label,
                               std::string_view xref,
                               std::vector<std::string>& noteLines) {
  paf::Place result{};
  const NodeId placeNode = doc_.child(event, "PLAC");
  if (placeNode == kNoNode) return result;
  const std::string_view text = doc_.value(placeNode);
  // Places repeat: one that went in whole before is taken again as it is.
  auto known = cleanPlaces_.find(text);
  if (known != cleanPlaces_.end()) return known->second;
  const size_t lossesBefore = losses_.reports().size();
  std::vector<std::string> levels = placeLevels(text);
  bool cut = false;
  // Empty levels give way first (from the smallest), so that no text is lost.
  for (size_t i = 0; levels.size() > kPlaceLevels && i < levels.size();) {
    if (levels[i].empty()) {
      levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  if (levels.size() > kPlaceLevels) {
    losses_.add(gedcom::ReportKind::kPlaceLevels, doc_.line(placeNode), xref,
                label + " place \"" + std::string(text) + "\" has " +
                    std::to_string(levels.size()) + " levels; 4 kept");
    levels.resize(kPlaceLevels);
    cut = true;
  }
  const std::string field = label + " place";
  const Origin origin{doc_.line(placeNode), xref, field};
  for (size_t i = 0; i < levels.size(); ++i) {
    result.level[i] =
        piece(levels[i], origin, gedcom::ReportKind::kPlaceCut, cut);
  }
  if (cut) noteLines.push_back(label + " place: " + std::string(text));
  if (losses_.reports().size() == lossesBefore) {
    cleanPlaces_.emplace(std::string(text), result);
  }
  return result;
}

std::string PersonWriter::originalText(NodeId event) const {
  const NodeId dateNode = doc_.child(event, "DATE");
  std::string text(trimBlanks(doc_.childValue(event, "DATE")));
  if (dateNode != kNoNode) {
    const std::string_view phrase = doc_.childValue(dateNode, "PHRASE");
    if (!phrase.empty()) {
      text += std::string(text.empty() ? "" : " ") + "(" + std::string(phrase) +
              ")";
    }
  }
  const std::string_view place = trimBlanks(doc_.childValue(event, "PLAC"));
  if (!place.empty())
    text += std::string(text.empty() ? "" : " ") + std::string(place);
  return text;
}

EventFields PersonWriter::event(NodeId event, const std::string& label,
                                std::string_view xref,
                                std::vector<std::string>& noteLines) {
  EventFields fields;
  fields.date = date(event, label, xref, noteLines);
  fields.place = place(event, label, xref, noteLines);
  std::string_view dateText = trimBlanks(doc_.childValue(event, "DATE"));
  const NodeId dateNode = doc_.child(event, "DATE");
  if (dateText.empty() && dateNode != kNoNode) {
    dateText = doc_.childValue(dateNode, "PHRASE");
  }
  fields.searchText = std::string(dateText);
  // The place as a person writes it: its levels, the empty ones left out.
  const std::string_view place = doc_.childValue(event, "PLAC");
  bool firstLevel = true;
  for (size_t start = 0; start <= place.size();) {
    size_t comma = place.find(',', start);
    if (comma == std::string_view::npos) comma = place.size();
    const std::string_view level =
        trimBlanks(place.substr(start, comma - start));
    start = comma + 1;
    if (level.empty()) continue;
    if (!firstLevel) {
      fields.searchText += ", ";
    } else if (!fields.searchText.empty()) {
      fields.searchText += ' ';
    }
    fields.searchText += level;
    firstLevel = false;
  }
  return fields;
}

// The first event of the person that says something (a date or a place)
// and its kind: of the first kind when there is one, else of a stand-in.
std::pair<NodeId, size_t> PersonWriter::lifeEventNode(
    NodeId indi, const EventKind (&kinds)[3]) const {
  NodeId found[3] = {kNoNode, kNoNode, kNoNode};
  for (NodeId node = doc_.firstChild(indi); node != kNoNode;
       node = doc_.nextSibling(node)) {
    const std::string_view tag = doc_.tag(node);
    for (size_t k = 0; k < 3; ++k) {
      if (found[k] != kNoNode || tag != kinds[k].tag) continue;
      if (doc_.child(node, "DATE") != kNoNode ||
          doc_.child(node, "PLAC") != kNoNode) {
        found[k] = node;
      }
    }
    if (found[0] != kNoNode) break;
  }
  for (size_t k = 0; k < 3; ++k) {
    if (found[k] != kNoNode) return {found[k], k};
  }
  return {kNoNode, 0};
}

std::string PersonWriter::lifeEvent(NodeId indi, std::string_view xref,
                                    bool birth, paf::IndividualRecord& person,
                                    std::vector<std::string>& noteLines) {
  const auto& kinds = birth ? kBirthEvents : kDeathEvents;
  const auto [node, k] = lifeEventNode(indi, kinds);
  if (node == kNoNode) return {};
  const bool standIn = k > 0;
  std::vector<std::string> scratch;
  EventFields fields =
      event(node, kinds[k].label, xref, standIn ? scratch : noteLines);
  if (standIn) {
    // The whole original goes into the notes: one line says it all.
    fields.date = noLaterThan(fields.date);
    noteLines.push_back(std::string(kinds[k].label) + ": " +
                        originalText(node));
  }
  (birth ? person.birthDate : person.deathDate) = fields.date;
  (birth ? person.birthPlace : person.deathPlace) = fields.place;
  return std::string("  ") + kinds[k].searchWord + " " + fields.searchText;
}

std::string PersonWriter::fill(NodeId indi, std::string_view xref,
                               paf::IndividualRecord& person,
                               std::vector<std::string>& extraNotes) {
  name(indi, xref, person, extraNotes);
  person.sex = sex(indi);
  std::string search = plainName(doc_.childValue(indi, "NAME"));
  search += lifeEvent(indi, xref, true, person, extraNotes);
  search += lifeEvent(indi, xref, false, person, extraNotes);
  return search;
}

std::string PersonWriter::notes(NodeId indi, std::string_view xref,
                                const std::vector<std::string>& extraNotes) {
  std::string body;
  auto append = [&body](std::string_view text) {
    if (trimBlanks(text).empty()) return;
    if (!body.empty()) body += '\n';
    body.append(text);
  };
  for (NodeId line = doc_.firstChild(indi); line != kNoNode;
       line = doc_.nextSibling(line)) {
    const std::string_view tag = doc_.tag(line);
    if (tag != "NOTE" && tag != "SNOTE") continue;
    if (!doc_.isPointer(line)) {
      append(doc_.value(line));
      continue;
    }
    const NodeId record = doc_.find(doc_.value(line));
    if (record == kNoNode) {
      if (doc_.value(line) != "@VOID@") {
        losses_.add(gedcom::ReportKind::kDanglingPointer, doc_.line(line), xref,
                    std::string(tag) + " " + std::string(doc_.value(line)) +
                        ": no such note");
      }
      continue;
    }
    append(doc_.value(record));
  }
  for (const std::string& line : extraNotes) append(line);
  if (body.empty()) return {};
  const Origin origin{doc_.line(indi), xref, "notes"};
  return wrapLines(fitter_.to437("\n" + body, origin, true));
}

}  // namespace gedcom_import
