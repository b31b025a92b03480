/*
 * Turns the facts of a person or a family into lines of note text, each flagged as a citation or
 * not. FactWriter::person and FactWriter::family walk the facts, skip the hidden ones and pass
 * what is to be written to fact, which puts a label before the details and then has below add
 * notes and citations. An event that the chart box shows is written only for what it holds besides
 * its date and place. Lines are appended to the caller's vector in their final order, and source
 * pointers that lead nowhere are reported on the way.
 */
#include "gedcom_import/fact_lines.h"

#include <algorithm>

#include "gedcom_import/name_place.h"
#include "gedcom_import/note_text.h"

namespace gedcom_import {
namespace {

using gedcom::FactKind;

// factLabel searches this by kind, so the order of the entries is free. A kind without an entry
// gets an empty label, and labelOf then uses the tag of the line.
constexpr struct {
  FactKind kind;
  std::string_view label;
} kLabels[] = {
    {FactKind::kBirth, "Birth"},
    {FactKind::kChristening, "Christened"},
    {FactKind::kBaptism, "Baptized"},
    {FactKind::kDeath, "Death"},
    {FactKind::kBurial, "Buried"},
    {FactKind::kCremation, "Cremated"},
    {FactKind::kAdoption, "Adopted"},
    {FactKind::kBarMitzvah, "Bar mitzvah"},
    {FactKind::kBatMitzvah, "Bat mitzvah"},
    {FactKind::kBlessing, "Blessing"},
    {FactKind::kAdultChristening, "Christened as an adult"},
    {FactKind::kConfirmation, "Confirmed"},
    {FactKind::kFirstCommunion, "First communion"},
    {FactKind::kOrdination, "Ordained"},
    {FactKind::kNaturalization, "Naturalized"},
    {FactKind::kEmigration, "Emigrated"},
    {FactKind::kImmigration, "Immigrated"},
    {FactKind::kCensus, "Census"},
    {FactKind::kProbate, "Probate"},
    {FactKind::kWill, "Will"},
    {FactKind::kGraduation, "Graduated"},
    {FactKind::kRetirement, "Retired"},
    {FactKind::kEvent, "Event"},
    {FactKind::kCaste, "Caste"},
    {FactKind::kDescription, "Description"},
    {FactKind::kEducation, "Education"},
    {FactKind::kIdNumber, "ID number"},
    {FactKind::kNationality, "Nationality"},
    {FactKind::kChildren, "Children"},
    {FactKind::kMarriages, "Marriages"},
    {FactKind::kOccupation, "Occupation"},
    {FactKind::kProperty, "Property"},
    {FactKind::kReligion, "Religion"},
    {FactKind::kResidence, "Residence"},
    {FactKind::kSocialSecurity, "Social security number"},
    {FactKind::kTitle, "Title"},
    {FactKind::kFact, "Fact"},
    {FactKind::kLdsBaptism, "Baptism (LDS)"},
    {FactKind::kLdsConfirmation, "Confirmation (LDS)"},
    {FactKind::kLdsEndowment, "Endowment (LDS)"},
    {FactKind::kLdsInitiatory, "Initiatory (LDS)"},
    {FactKind::kLdsChildSealing, "Sealed to parents (LDS)"},
    {FactKind::kLdsSpouseSealing, "Sealed to spouse (LDS)"},
    {FactKind::kMarriage, "Marriage"},
    {FactKind::kDivorce, "Divorce"},
    {FactKind::kDivorceFiled, "Divorce filed"},
    {FactKind::kEngagement, "Engagement"},
    {FactKind::kMarriageBanns, "Marriage banns"},
    {FactKind::kMarriageContract, "Marriage contract"},
    {FactKind::kMarriageLicense, "Marriage license"},
    {FactKind::kMarriageSettlement, "Marriage settlement"},
    {FactKind::kAnnulment, "Annulment"},
    {FactKind::kName, "Also known as"},
    {FactKind::kAlias, "Also known as"},
    {FactKind::kAssociate, "Associate"},
};

// Blank parts add nothing, not even a comma, so callers can pass optional fields without testing
// them first.
void addPart(std::string& text, std::string_view part) {
  part = trimBlanks(part);
  if (part.empty()) return;
  if (!text.empty()) text += ", ";
  text += part;
}

// Every line of `text` begins with `indent`, and a long one is wrapped so
// that its rest keeps the indent too (measured in bytes, which code page
// 437 makes no more characters).
std::string indented(std::string_view indent, std::string_view text) {
  // Text without an indent is returned unwrapped.
  if (indent.empty()) return std::string(text);
  // The indent's share of the width is capped at 38, so a deep indent cannot eat up the whole
  // line.
  const std::string wrapped =
      wrapLines(text, kNoteLineWidth - std::min(indent.size(), size_t{38}));
  std::string out(indent);
  for (char c : wrapped) {
    out += c;
    // The indent is added after every newline, so an empty line within the text becomes a line of
    // blanks: "a\n\nb" under two blanks gives "  a\n  \n  b".
    if (c == '\n') out += indent;
  }
  return out;
}

// A text's lines joined by ", " (an address).
std::string oneLine(std::string_view text) {
  std::string out;
  size_t start = 0;
  // The last line ends at text.size(), which puts start one past it and ends the loop. Empty lines
  // vanish in addPart: "12 High Street\n\nBristol" gives "12 High Street, Bristol".
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    addPart(out, text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Compares positions in the FactKind enumeration, so it depends on the order there: a kind moved
// or inserted across these bounds changes sides, and with it how a value of "Y" is treated in
// details.
bool isEvent(FactKind kind) {
  return kind <= FactKind::kEvent ||
         (kind >= FactKind::kLdsBaptism && kind <= FactKind::kAnnulment);
}

// "DIV N", as several programs write "not divorced": a value that denies
// the divorce rather than describes it.
bool deniedDivorce(const gedcom::Fact& fact) {
  // Only a divorce is tested, since an "N" on another fact may be a real value.
  if (fact.kind != FactKind::kDivorce) return false;
  const std::string_view value = trimBlanks(fact.value);
  return value == "N" || value == "n" || value == "NO" || value == "No" ||
         value == "no";
}

// What a fact says besides its label: value, date, place, address, age,
// cause, agency. A person the fact points to is named by `nameOf` when it
// is given.
std::string details(const gedcom::Lineage& lineage, const gedcom::Fact& fact,
                    const std::function<std::string(std::uint32_t)>& nameOf) {
  // The first branch that matches decides how the value is written: a void pointer writes nothing,
  // a pointer to a person gives a name, a NAME loses its slashes, and other values are taken as
  // they are. The parts after it follow in a fixed order, whatever their order in the file.
  std::string text;
  if (trimBlanks(fact.value) == "@VOID@") {
    // names no one on purpose
  } else if (fact.person != gedcom::kNoRecord && nameOf) {
    addPart(text, nameOf(fact.person));
  } else if (fact.person != gedcom::kNoRecord) {
    const auto name = lineage.person(fact.person).name();
    // A person without a name in the file falls back on the fact's own value.
    addPart(text, plainName(name ? name->value : fact.value));
  } else if (fact.kind == FactKind::kName) {
    // "Y" on an event says only that it took place, which the label already tells, and the "N" of
    // a denied divorce would read as a detail of one. Both are left out here.
    addPart(text, plainName(fact.value));
  } else if (!(isEvent(fact.kind) && trimBlanks(fact.value) == "Y") &&
             !deniedDivorce(fact)) {
    addPart(text, oneLine(fact.value));
  }
  if (fact.date) {
    std::string date(trimBlanks(fact.date->value));
    if (!fact.date->phrase.empty()) {
      // A phrase goes in parentheses after the date, as in "1850 (at noon)", or stands alone as
      // "(at noon)" when the date is blank.
      date +=
          (date.empty() ? "(" : " (") + std::string(fact.date->phrase) + ")";
    }
    addPart(text, date);
  }
  if (fact.place) addPart(text, fact.place->value);
  addPart(text, oneLine(fact.address));
  if (!trimBlanks(fact.relation).empty()) {
    addPart(text, "relation " + std::string(trimBlanks(fact.relation)));
  }
  if (!trimBlanks(fact.age).empty()) {
    addPart(text, "age " + std::string(trimBlanks(fact.age)));
  }
  if (!trimBlanks(fact.cause).empty()) {
    addPart(text, "cause " + std::string(trimBlanks(fact.cause)));
  }
  if (!trimBlanks(fact.agency).empty()) {
    addPart(text, "agency " + std::string(trimBlanks(fact.agency)));
  }
  return text;
}

// The label of a fact: its kind's words, the TYPE of an EVEN or FACT, the
// tag of an unknown line; a TYPE of another fact follows in parentheses.
std::string labelOf(const gedcom::Fact& fact) {
  const std::string_view type = trimBlanks(fact.type);
  // For these general kinds the TYPE says more than the label: EVEN with TYPE "Military service"
  // is labelled just that, while IDNO with TYPE "Passport" becomes "ID number (Passport)".
  if ((fact.kind == FactKind::kEvent || fact.kind == FactKind::kFact) &&
      !type.empty()) {
    return std::string(type);
  }
  std::string label(factLabel(fact.kind));
  if (label.empty()) label = std::string(fact.tag);
  if (!type.empty()) label += " (" + std::string(type) + ")";
  return label;
}

}  // namespace

std::string_view factLabel(FactKind kind) {
  for (const auto& entry : kLabels) {
    if (entry.kind == kind) return entry.label;
  }
  return {};
}

void FactWriter::citation(const gedcom::Citation& citation,
                          std::string_view indent, std::string_view xref,
                          std::vector<FactLine>& out) {
  // Comes before the pointer check, so a writer without sources reports no dangling ones either.
  if (!sources_) return;
  // A void pointer is dropped silently. Another pointer without a record is reported but still
  // written, with the xref as its title, so that the reader of the notes sees that a source was
  // named.
  if (citation.pointer && !citation.found) {
    if (citation.isVoid()) return;
    losses_.add(gedcom::ReportKind::kDanglingPointer, citation.line, xref,
                "SOUR " + std::string(citation.xref) + ": no such source");
  }
  // person and family cut the first six characters, the word "Source", off lines made with an
  // empty indent and put their own words before the rest. A change of this prefix must be made
  // there too.
  std::string text = "Source: ";
  std::string title = oneLine(citation.title);
  if (title.empty() && citation.pointer) title = std::string(citation.xref);
  text += title;
  const std::string_view author = trimBlanks(citation.author);
  if (!author.empty()) text += " (" + oneLine(author) + ")";
  const std::string_view page = trimBlanks(citation.page);
  if (!page.empty()) text += ", " + oneLine(page);
  std::string lines = indented(indent, text);
  if (!trimBlanks(citation.text).empty()) {
    lines += '\n';
    // The quoted text goes two blanks deeper than its citation but stays in the same FactLine, so
    // both are kept or dropped together.
    lines += indented(std::string(indent) + "  ", citation.text);
  }
  out.push_back({std::move(lines), true});
}

// Notes come before citations, each as an entry of its own, so a citation can be dropped while the
// fact and its notes stay.
void FactWriter::below(gedcom::NodeId node, std::string_view indent,
                       std::string_view xref, std::vector<FactLine>& out) {
  for (const gedcom::Note& note : lineage_.notesBelow(node)) {
    if (!noteHasText(note, xref, losses_)) continue;
    out.push_back({indented(indent, note.text), false});
  }
  for (const gedcom::Citation& c : lineage_.citationsBelow(node)) {
    citation(c, indent, xref, out);
  }
}

void FactWriter::aliases(gedcom::NodeId name, std::string_view indent,
                         std::vector<FactLine>& out) {
  const gedcom::Document& doc = lineage_.document();
  // Looks at direct children only and keeps their order in the file. A name that is empty once
  // cleaned gives no line.
  for (gedcom::NodeId c = doc.firstChild(name); c != gedcom::kNoNode;
       c = doc.nextSibling(c)) {
    if (!doc.hasTag(c, "NICK") && !doc.hasTag(c, "_AKA")) continue;
    const std::string text = plainName(doc.value(c));
    if (text.empty()) continue;
    out.push_back({indented(indent, "Also known as: " + text), false});
  }
}

void FactWriter::fact(const gedcom::Fact& fact, std::string label,
                      std::string_view xref, std::vector<FactLine>& out) {
  // Recorded before anything is written, and only here: a shown event that is skipped does not
  // enter the set.
  if (written_) written_->insert(fact.line);
  const std::string text = details(lineage_, fact, nameOf_);
  // A fact without details is its bare label, without a colon: an empty CHR gives "Christened".
  out.push_back({text.empty() ? label : label + ": " + text, false});
  if (fact.kind == FactKind::kName) aliases(fact.node, "  ", out);
  below(fact.node, "  ", xref, out);
}

namespace {

// True when notes (or, with `sources`, citations) hang below a fact.
bool hasNotesOrSources(const gedcom::Lineage& lineage, const gedcom::Fact& fact,
                       bool sources) {
  // Citations count only if the writer will write them; otherwise a shown event whose one extra is
  // a citation would leave a bare label in the notes.
  const auto notes = lineage.notesBelow(fact.node);
  const auto citations = lineage.citationsBelow(fact.node);
  return notes.begin() != notes.end() ||
         (sources && citations.begin() != citations.end());
}

// True when an event that the box shows holds more than its date and place.
bool holdsMore(const gedcom::Lineage& lineage, const gedcom::Fact& fact,
               bool sources) {
  if (!trimBlanks(fact.type).empty() || !trimBlanks(fact.address).empty() ||
      !trimBlanks(fact.age).empty() || !trimBlanks(fact.cause).empty() ||
      !trimBlanks(fact.agency).empty()) {
    return true;
  }
  const std::string_view value = trimBlanks(fact.value);
  if (!value.empty() && value != "Y") return true;
  return hasNotesOrSources(lineage, fact, sources);
}

// Takes a copy, so the lineage's fact keeps its date and place. The copy keeps its node and line,
// through which fact still finds the notes below and records the line.
gedcom::Fact withoutDatePlace(gedcom::Fact fact) {
  fact.date.reset();
  fact.place.reset();
  return fact;
}

}  // namespace

void FactWriter::person(const gedcom::Person& person, std::string_view xref,
                        const ShownEvents& shown, std::vector<FactLine>& out) {
  for (const gedcom::Fact& f : person.facts()) {
    if (hidden(f.line)) continue;
    if (f.line == shown.name) {
      // The name the box shows: only its nicknames, notes and citations.
      aliases(f.node, "", out);
      // Collected apart from `out` so that the prefix reaches only the lines of this name.
      std::vector<FactLine> lines;
      below(f.node, "", xref, lines);
      for (FactLine& line : lines) {
        // Dropping six characters leaves the colon: "Source: Parish register" becomes "Name,
        // source: Parish register".
        line.text = line.source ? "Name, source" + line.text.substr(6)
                                : "Name note: " + line.text;
        out.push_back(std::move(line));
      }
      continue;
    }
    if (f.line == shown.birth || f.line == shown.death) {
      // The box shows its date and place (and a cut one is a line of its
      // own): only what it holds besides.
      if (holdsMore(lineage_, f, sources_))
        fact(withoutDatePlace(f), labelOf(f), xref, out);
      continue;
    }
    fact(f, labelOf(f), xref, out);
  }
  // The person's own citations come last, without an indent, so they read as sources of the person
  // and not of the last fact.
  for (const gedcom::Citation& c : person.citations()) {
    citation(c, "", xref, out);
  }
}

void FactWriter::family(const gedcom::Family& family, std::string_view xref,
                        const std::function<std::string()>& partnerWords,
                        std::uint32_t marriage, std::vector<FactLine>& out) {
  std::string partner;
  bool named = false;
  for (const gedcom::Fact& f : family.facts()) {
    if (hidden(f.line)) continue;
    // The marriage in the box has nothing to add, and skipping it here also avoids asking for the
    // partner's words.
    if (f.line == marriage && !holdsMore(lineage_, f, sources_)) continue;
    std::string label = labelOf(f);
    // A DIV N without a date or a place says there was no divorce: nothing
    // to write, unless notes or sources hang below it.
    if (deniedDivorce(f) && !f.date && !f.place) {
      if (!hasNotesOrSources(lineage_, f, sources_)) continue;
      label = "Not divorced";
    }
    // partnerWords is called at most once per family, on the first line that needs it. The flag is
    // separate because the words themselves may be empty.
    if (!named) {
      partner = partnerWords();
      named = true;
    }
    if (f.line == marriage) {
      fact(withoutDatePlace(f), label + partner, xref, out);
      continue;
    }
    fact(f, label + partner, xref, out);
  }
  // The family record's own notes and citations.
  std::vector<FactLine> notes;
  // Gathered first, because whether there are any decides if the partner's words are needed at
  // all.
  below(family.node(), "", xref, notes);
  if (notes.empty()) return;
  if (!named) partner = partnerWords();
  for (FactLine& line : notes) {
    // "Source: ..." as "Family with Mary Jones, source: ..."
    line.text = "Family" + partner +
                (line.source ? ", source" + line.text.substr(6)
                             : " note: " + line.text);
    out.push_back(std::move(line));
  }
}

}  // namespace gedcom_import
