#include "gedcom_import/database.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "gedcom_import/fact_fitting.h"
#include "gedcom_import/fact_lines.h"
#include "gedcom_import/name_place.h"
#include "gedcom_import/numbering.h"
#include "gedcom_import/person_writer.h"
#include "gedcom_import/refusal.h"
#include "gedcom_import/search_names.h"

namespace gedcom_import {
namespace {

template <typename Records>
std::vector<uint32_t> numbersOf(const Records& records) {
  std::vector<std::string_view> xrefs;
  xrefs.reserve(records.size());
  for (const auto& record : records) xrefs.push_back(record.xref);
  return numberRecords(xrefs);
}

class DatabaseWriter {
 public:
  DatabaseWriter(const gedcom::Lineage& lineage, const Links& links,
                 gedcom::Reporter& losses, std::string_view gedcom,
                 const NoteChoices& choices, const PrivacyPlan* plan)
      : lineage_(lineage),
        links_(links),
        gedcom_(gedcom),
        losses_(losses),
        choices_(choices),
        plan_(plan),
        writer_(db_.builder, losses, gedcom),
        facts_(lineage, losses, choices.sources),
        extraNotes_() {
    if (plan_) {
      writer_.hideEvents(&plan_->hiddenFacts);
      facts_.hideLines(&plan_->hiddenFacts);
      facts_.noteWritten(&writtenFacts_);
      facts_.nameOthersBy(
          [this](std::uint32_t person) { return shownName(person); });
    }
  }

  Database write() {
    numberRecords();
    writeMarriages();
    linkChains();
    writePersons();
    fitFacts();
    db_.builder.reserve(0, marriages_.size(), 0);
    for (const paf::MarriageRecord& m : marriages_) db_.builder.addMarriage(m);
    db_.persons = links_.persons.size();
    db_.families = links_.families.size();
    if (plan_) keepDecisions();
    return std::move(db_);
  }

 private:
  void numberRecords() {
    rin_ = numbersOf(links_.persons);
    mrin_ = numbersOf(links_.families);
    const uint32_t rinMax =
        rin_.empty() ? 0 : *std::max_element(rin_.begin(), rin_.end());
    checkLimit(rinMax, "person records");
    const uint32_t mrinMax =
        mrin_.empty() ? 0 : *std::max_element(mrin_.begin(), mrin_.end());
    checkLimit(mrinMax, "marriage records");
    // Every RIN first as a gap (no person); the persons fill theirs in.
    paf::IndividualRecord gap{};
    gap.sex = 'D';
    db_.builder.reserve(rinMax, 0, 0);
    for (uint32_t rin = 0; rin < rinMax; ++rin) db_.builder.addIndividual(gap);
    marriages_.assign(mrinMax, paf::MarriageRecord{});
    sex_.reserve(links_.persons.size());
    for (const auto& p : links_.persons) {
      sex_.push_back(PersonWriter::sex(lineage_.person(p.person)));
    }
  }

  void checkLimit(size_t count, const char* what) const {
    if (count > kMaxRecords) {
      refuseTooLarge(gedcom_, "the file needs " + std::to_string(count) + " " +
                                  what +
                                  ", more than the 65535 a PAF database holds");
    }
  }

  uint16_t rinOf(int32_t person) const {
    return person == kNone ? 0 : static_cast<uint16_t>(rin_[person]);
  }

  // A partner's name as the notes name a marriage.
  std::string partnerText(int32_t partner) const {
    if (partner == kNone) return "";
    const auto name = lineage_.person(links_.persons[partner].person).name();
    return " with " + plainName(name ? name->value : std::string_view());
  }

  void writeMarriages() {
    for (size_t f = 0; f < links_.families.size(); ++f) {
      const FamilyLinks& family = links_.families[f];
      paf::MarriageRecord& m = marriages_[mrin_[f] - 1];
      m.husband = rinOf(family.husband);
      m.wife = rinOf(family.wife);
      if (plan_ && !plan_->familyShown[f]) continue;  // its links alone
      const gedcom::Family source = lineage_.family(family.family);
      std::optional<gedcom::Event> marriage = source.marriage();
      if (marriage && plan_ && plan_->hiddenFacts.contains(marriage->line)) {
        marriage.reset();
      }
      if (marriage) marriageLine_[f] = marriage->line;
      if (choices_.facts) {
        for (int32_t partner : {family.husband, family.wife}) {
          if (partner == kNone) continue;
          const int32_t other =
              partner == family.husband ? family.wife : family.husband;
          std::vector<FactLine> lines;
          facts_.family(
              source, family.xref, [&] { return partnerText(other); },
              marriage ? marriage->line : 0, lines);
          if (lines.empty()) continue;
          auto& mine = familyFacts_[partner];
          for (FactLine& line : lines) mine.push_back(std::move(line));
        }
      }
      if (!marriage) continue;
      std::vector<std::string> lines;
      const EventFields fields =
          writer_.event(*marriage, "Marriage", family.xref, lines);
      m.marriageDate = fields.date;
      m.marriagePlace = fields.place;
      // Marriages have no notes of their own: the partners keep the text.
      for (int32_t partner : {family.husband, family.wife}) {
        if (partner == kNone) continue;
        const int32_t other =
            partner == family.husband ? family.wife : family.husband;
        for (const std::string& line : lines) {
          extraNotes_[partner].push_back(line.substr(0, 8) +
                                         partnerText(other) + line.substr(8));
        }
      }
    }
  }

  // The record of family f that person p's chain goes through: the family's
  // own record when p's partner stands in the field that p's side reads
  // (the wife for a man, the husband for anyone else), else a mirrored copy.
  uint16_t recordFor(uint32_t f, uint32_t p) {
    const FamilyLinks& family = links_.families[f];
    const bool man = sex_[p] == 'M';
    const bool husband = family.husband == static_cast<int32_t>(p);
    if (husband == man) return static_cast<uint16_t>(mrin_[f]);
    auto found = mirror_.find(f);
    if (found != mirror_.end()) return found->second;
    paf::MarriageRecord copy = marriages_[mrin_[f] - 1];
    std::swap(copy.husband, copy.wife);
    copy.husbandNextMarriage = copy.wifeNextMarriage = 0;
    marriages_.push_back(copy);
    checkLimit(marriages_.size(), "marriage records");
    const auto mrin = static_cast<uint16_t>(marriages_.size());
    mirror_.emplace(f, mrin);
    return mrin;
  }

  void linkChains() {
    for (uint32_t p = 0; p < links_.persons.size(); ++p) {
      const bool man = sex_[p] == 'M';
      paf::IndividualRecord& person =
          db_.builder.individual(static_cast<uint16_t>(rin_[p]));
      // Links by number: recordFor may add records and move the vector.
      uint16_t previous = 0;
      for (uint32_t f : links_.persons[p].families) {
        const uint16_t mrin = recordFor(f, p);
        if (previous == 0) {
          person.firstMarriage = mrin;
        } else {
          paf::MarriageRecord& m = marriages_[previous - 1];
          (man ? m.husbandNextMarriage : m.wifeNextMarriage) = mrin;
        }
        previous = mrin;
      }
      const int32_t parents = links_.persons[p].parents;
      if (parents != kNone)
        person.parentsMarriage = static_cast<uint16_t>(mrin_[parents]);
    }
  }

  void writePersons() {
    db_.notes.assign(db_.builder.individualCount(), std::string());
    db_.xrefs.reserve(links_.persons.size());
    for (uint32_t p = 0; p < links_.persons.size(); ++p) {
      const gedcom::Person source = lineage_.person(links_.persons[p].person);
      paf::IndividualRecord& person =
          db_.builder.individual(static_cast<uint16_t>(rin_[p]));
      std::vector<std::string> notes;
      const std::string_view xref = links_.persons[p].xref;
      if (plan_ && !plan_->shownInFull(p)) {
        writeWithheld(p, source, person);
        continue;
      }
      ShownEvents shown;
      std::string search = writer_.fill(source, xref, person, notes, shown);
      if (plan_) markLifeEvents(p, shown);
      auto extra = extraNotes_.find(p);
      if (extra != extraNotes_.end()) {
        notes.insert(notes.end(), extra->second.begin(), extra->second.end());
      }
      std::string own = writer_.ownNotes(source, xref);
      std::vector<FactLine> facts;
      if (choices_.facts) {
        facts_.person(source, xref, shown, facts);
        auto family = familyFacts_.find(p);
        if (family != familyFacts_.end()) {
          for (FactLine& line : family->second)
            facts.push_back(std::move(line));
          familyFacts_.erase(family);
        }
      }
      db_.notes[rin_[p] - 1] = writer_.notes(source, xref, own, facts, notes);
      if (!facts.empty()) {
        withFacts_.push_back(
            {p, std::move(own), std::move(facts), std::move(notes)});
      }
      db_.xrefs.push_back({static_cast<uint16_t>(rin_[p]), std::string(xref),
                           std::move(search),
                           searchNames(lineage_.document(), source.node())});
    }
    // The persons come in the file's order, which the RINs need not follow.
    std::sort(
        db_.xrefs.begin(), db_.xrefs.end(),
        [](const PersonXref& a, const PersonXref& b) { return a.rin < b.rin; });
  }

  // When the notes need more records than a file holds, the facts give way
  // (see dropFacts); without facts the import refuses as it always did.
  void fitFacts() {
    if (withFacts_.empty()) return;
    size_t total = 0;
    for (const std::string& text : db_.notes) total += noteRecords(text);
    if (total > kMaxRecords) dropFacts(total);
    withFacts_ = {};
  }

  void dropFacts(size_t total);

  // The name a fact line gives a person it points to: as shown. A person
  // outside the import (--ancestors-of) is judged by nothing: "Private"
  // unless names are shown.
  std::string shownName(std::uint32_t person) {
    if (byLineage_.empty()) {
      for (uint32_t p = 0; p < links_.persons.size(); ++p) {
        byLineage_.emplace(links_.persons[p].person, p);
      }
    }
    const auto found = byLineage_.find(person);
    const auto name = lineage_.person(person).name();
    const std::string original = plainName(name ? name->value : "");
    if (found == byLineage_.end()) {
      return plan_->mode == living::Mode::kPrivate ? living::kPrivateWord
                                                   : original;
    }
    const living::Decision& decision = plan_->persons[found->second];
    if (decision.shown != living::Shown::kHidden) return original;
    return decision.name.surname.empty()
               ? decision.name.given
               : decision.name.given + " " + decision.name.surname;
  }

  // A person not shown in full: the name, or the stand-in name, and the
  // sex; nothing of them goes into xrefs.txt but that name.
  void writeWithheld(uint32_t p, const gedcom::Person& source,
                     paf::IndividualRecord& person) {
    const living::Decision& decision = plan_->persons[p];
    const std::string_view xref = links_.persons[p].xref;
    std::string listing =
        decision.shown == living::Shown::kNameOnly
            ? writer_.fillName(source, xref, person)
            : writer_.fillStandIn(source, xref, decision.name, person);
    familyFacts_.erase(p);
    db_.xrefs.push_back({static_cast<uint16_t>(rin_[p]), std::string(xref),
                         std::move(listing), std::string()});
  }

  // Where a birth or death the box shows is a restricted event kept.
  void markLifeEvents(uint32_t p, const ShownEvents& shown) {
    const auto rin = static_cast<uint16_t>(rin_[p]);
    const auto& kept = plan_->restrictedFactsKept;
    if (kept.contains(shown.birth)) db_.marks.births.insert(rin);
    if (kept.contains(shown.death)) db_.marks.deaths.insert(rin);
  }

  // The decisions by RIN, and the marks of what restricted the database
  // still holds (only with --show-restricted is any of it kept).
  void keepDecisions() {
    db_.shown.assign(db_.builder.individualCount(), living::Decision{});
    db_.tally = plan_->tally;
    const auto& kept = plan_->restrictedFactsKept;
    for (uint32_t p = 0; p < links_.persons.size(); ++p) {
      const auto rin = static_cast<uint16_t>(rin_[p]);
      db_.shown[rin - 1] = plan_->persons[p];
      if (!plan_->shownInFull(p)) continue;
      if (plan_->personMarks[p] != living::Restriction::kNone) {
        db_.marks.persons[rin] = plan_->personMarks[p];
      }
      const gedcom::Person source = lineage_.person(links_.persons[p].person);
      for (const gedcom::Fact& fact : source.facts()) {
        if (kept.contains(fact.line) && writtenFacts_.contains(fact.line)) {
          db_.marks.notes.insert(rin);
        }
      }
    }
    for (uint32_t f = 0; f < links_.families.size(); ++f) {
      if (!plan_->familyShown[f]) continue;
      const FamilyLinks& family = links_.families[f];
      const auto mrin = static_cast<uint16_t>(mrin_[f]);
      const bool marked = plan_->familyMarks[f] != living::Restriction::kNone;
      if (marked) db_.marks.families[mrin] = plan_->familyMarks[f];
      bool factKept = false;
      for (const gedcom::Fact& fact : lineage_.family(family.family).facts()) {
        factKept = factKept || (kept.contains(fact.line) &&
                                writtenFacts_.contains(fact.line));
      }
      const auto line = marriageLine_.find(f);
      if (marked ||
          (line != marriageLine_.end() && kept.contains(line->second))) {
        db_.marks.marriages.insert(mrin);
      }
      if (!marked && !factKept) continue;
      for (const int32_t partner : {family.husband, family.wife}) {
        if (partner != kNone) db_.marks.notes.insert(rinOf(partner));
      }
    }
  }

  // The parts of the notes of a person with facts, kept in case the facts
  // have to give way.
  struct PersonNotes {
    uint32_t person;
    std::string own;
    std::vector<FactLine> facts;
    std::vector<std::string> extra;
  };

  const gedcom::Lineage& lineage_;
  const Links& links_;
  std::string_view gedcom_;
  gedcom::Reporter& losses_;
  NoteChoices choices_;
  const PrivacyPlan* plan_;
  Database db_;
  PersonWriter writer_;
  FactWriter facts_;
  std::vector<PersonNotes> withFacts_;
  // Fact lines for persons from their families, by person index.
  std::unordered_map<uint32_t, std::vector<FactLine>> familyFacts_;
  // Note lines for persons from their marriages, by person index.
  std::unordered_map<uint32_t, std::vector<std::string>> extraNotes_;
  std::vector<uint32_t> rin_, mrin_;
  std::vector<char> sex_;
  std::vector<paf::MarriageRecord> marriages_;
  std::unordered_map<uint32_t, uint16_t> mirror_;
  // Index into Links::persons by index into the lineage.
  std::unordered_map<uint32_t, uint32_t> byLineage_;
  // The lines of the facts written into the notes.
  std::unordered_set<uint32_t> writtenFacts_;
  // The MARR line each family's record shows, by family index.
  std::unordered_map<uint32_t, uint32_t> marriageLine_;
};

// What a person's notes cost as note records: the byte stream of
// paf::encodeNoteText, counted without being made.
size_t noteBytes(std::string_view text) {
  size_t bytes = 0;
  if (!text.empty() && text.front() == '\n') {
    bytes = 1;
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.empty()) return bytes;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    bytes += std::max<size_t>(end - start, 2) + 1;
    start = end + 1;
  }
  return bytes;
}

size_t recordsOf(size_t bytes) {
  return std::max<size_t>(
      1, (bytes + paf::kNoteTextLength - 1) / paf::kNoteTextLength);
}

}  // namespace

size_t noteRecords(std::string_view text) {
  return text.empty() ? 0 : recordsOf(noteBytes(text));
}

namespace {

// The persons' fact lines, dropped from the end of each person's facts so
// that all notes fit: citations first, then, when even no citations at all
// fit, the other lines the same way. Each person keeps the first `cap`
// lines of the kind that gives way, for the largest `cap` that fits; the
// room left then goes to one line more for the persons cut at `cap`, in
// file order, so that no more lines are dropped than the records need.
void DatabaseWriter::dropFacts(size_t total) {
  gedcom::Reporter scratch;
  std::vector<FactCosts> costs(withFacts_.size());
  size_t fixed = total;  // records of the persons without facts
  for (size_t i = 0; i < withFacts_.size(); ++i) {
    const PersonNotes& notes = withFacts_[i];
    const gedcom::Person person =
        lineage_.person(links_.persons[notes.person].person);
    const std::string_view xref = links_.persons[notes.person].xref;
    const std::string& text = db_.notes[rin_[notes.person] - 1];
    fixed -= noteRecords(text);
    costs[i].base = noteBytes(
        writer_.notes(person, xref, notes.own, {}, notes.extra, &scratch));
    for (const FactLine& line : notes.facts) {
      // A line costs its bytes and its end, as in the whole text.
      const size_t bytes =
          noteBytes(writer_.notes(person, xref, line.text, {}, {}, &scratch)) -
          1;
      (line.source ? costs[i].sources : costs[i].others).push_back(bytes);
    }
  }
  const FactCaps caps = fitFactCaps(costs, fixed, kMaxRecords);
  for (size_t i = 0; i < withFacts_.size(); ++i) {
    PersonNotes& notes = withFacts_[i];
    std::vector<FactLine> kept;
    size_t sources = 0, others = 0, droppedSources = 0, droppedOthers = 0;
    for (FactLine& line : notes.facts) {
      size_t& seen = line.source ? sources : others;
      const size_t cap = line.source ? caps.sources[i] : caps.others[i];
      if (seen++ < cap) {
        kept.push_back(std::move(line));
      } else {
        ++(line.source ? droppedSources : droppedOthers);
      }
    }
    if (droppedSources + droppedOthers == 0) continue;
    const gedcom::Person person =
        lineage_.person(links_.persons[notes.person].person);
    const std::string_view xref = links_.persons[notes.person].xref;
    db_.notes[rin_[notes.person] - 1] =
        writer_.notes(person, xref, notes.own, kept, notes.extra, &scratch);
    if (droppedSources) {
      losses_.add(gedcom::ReportKind::kSourceDropped, person.line(), xref,
                  std::to_string(droppedSources) +
                      " citations left out of the notes: the file's note "
                      "records are full");
    }
    if (droppedOthers) {
      losses_.add(gedcom::ReportKind::kFactDropped, person.line(), xref,
                  std::to_string(droppedOthers) +
                      " fact lines left out of the notes: the file's note "
                      "records are full");
    }
  }
}

// The builder refuses a note chain past its 65535th record (by
// std::length_error); the import ends there.
uint16_t addNoteChain(paf::PafBuilder& builder, std::string_view text,
                      std::string_view gedcom) {
  try {
    return builder.addNoteText(text);
  } catch (const std::length_error&) {
    refuseTooLarge(gedcom,
                   "the notes of the file need more note records (254 "
                   "characters each) than the 65535 a PAF file holds");
  }
}

}  // namespace

Database buildDatabase(const gedcom::Lineage& lineage, const Links& links,
                       gedcom::Reporter& losses, std::string_view gedcom,
                       const NoteChoices& choices, const PrivacyPlan* plan) {
  return DatabaseWriter(lineage, links, losses, gedcom, choices, plan).write();
}

std::string Database::xrefsText() const {
  size_t size = 0;
  for (const PersonXref& person : xrefs) {
    size += person.xref.size() + person.listing.size() + 8;
  }
  std::string text;
  text.reserve(size);
  for (const PersonXref& person : xrefs) {
    text += std::to_string(person.rin);
    text += '\t';
    text += person.xref;
    text += '\t';
    text += person.listing;
    text += '\n';
  }
  return text;
}

void addNotes(Database& db, std::string_view gedcom) {
  // About one record for every 254 bytes of text (the encoding adds a few).
  size_t records = 0;
  for (const std::string& text : db.notes) {
    if (!text.empty()) records += text.size() / paf::kNoteTextLength + 1;
  }
  db.builder.reserve(0, 0, std::min<size_t>(records, kMaxRecords));
  for (size_t i = 0; i < db.notes.size(); ++i) {
    if (db.notes[i].empty()) continue;
    db.builder.individual(static_cast<uint16_t>(i + 1)).firstNote =
        addNoteChain(db.builder, db.notes[i], gedcom);
    db.notes[i] = std::string();
  }
  db.notes = {};
}

}  // namespace gedcom_import
