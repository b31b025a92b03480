#include "gedcom_import/database.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "gedcom_import/name_place.h"
#include "gedcom_import/numbering.h"
#include "gedcom_import/person_writer.h"
#include "gedcom_import/refusal.h"
#include "platform/huge_pages.h"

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
                 gedcom::Reporter& losses, std::string_view gedcom)
      : lineage_(lineage),
        links_(links),
        gedcom_(gedcom),
        writer_(db_.builder, losses, gedcom),
        extraNotes_() {}

  Database write() {
    numberRecords();
    writeMarriages();
    linkChains();
    writePersons();
    db_.builder.reserve(0, marriages_.size(), 0);
    for (const paf::MarriageRecord& m : marriages_) db_.builder.addMarriage(m);
    db_.persons = links_.persons.size();
    db_.families = links_.families.size();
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
      const std::optional<gedcom::Event> marriage =
          lineage_.family(family.family).marriage();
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
    // Room for lines of a usual length, so that the text does not move as
    // it grows (the part not written to is never touched).
    db_.xrefLines.reserve(links_.persons.size() * 128);
    platform::preferHugePages(db_.xrefLines.data(), db_.xrefLines.capacity());
    db_.xrefStarts.reserve(links_.persons.size());
    for (uint32_t p = 0; p < links_.persons.size(); ++p) {
      const gedcom::Person source = lineage_.person(links_.persons[p].person);
      paf::IndividualRecord& person =
          db_.builder.individual(static_cast<uint16_t>(rin_[p]));
      std::vector<std::string> notes;
      const std::string_view xref = links_.persons[p].xref;
      std::string search = writer_.fill(source, xref, person, notes);
      auto extra = extraNotes_.find(p);
      if (extra != extraNotes_.end()) {
        notes.insert(notes.end(), extra->second.begin(), extra->second.end());
      }
      db_.notes[rin_[p] - 1] = writer_.notes(source, xref, notes);
      db_.xrefStarts.emplace_back(rin_[p], db_.xrefLines.size());
      std::string& lines = db_.xrefLines;
      lines += std::to_string(rin_[p]);
      lines += '\t';
      lines += xref;
      lines += '\t';
      lines += search;
      lines += '\n';
    }
  }

  const gedcom::Lineage& lineage_;
  const Links& links_;
  std::string_view gedcom_;
  Database db_;
  PersonWriter writer_;
  // Note lines for persons from their marriages, by person index.
  std::unordered_map<uint32_t, std::vector<std::string>> extraNotes_;
  std::vector<uint32_t> rin_, mrin_;
  std::vector<char> sex_;
  std::vector<paf::MarriageRecord> marriages_;
  std::unordered_map<uint32_t, uint16_t> mirror_;
};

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
                       gedcom::Reporter& losses, std::string_view gedcom) {
  return DatabaseWriter(lineage, links, losses, gedcom).write();
}

std::string Database::xrefsText() const {
  std::vector<std::pair<uint32_t, uint32_t>> starts = xrefStarts;
  const auto end = static_cast<uint32_t>(xrefLines.size());
  std::vector<std::pair<uint32_t, uint32_t>> spans;  // begin, end by RIN
  spans.reserve(starts.size());
  for (size_t i = 0; i < starts.size(); ++i) {
    const uint32_t next = i + 1 < starts.size() ? starts[i + 1].second : end;
    spans.emplace_back(starts[i].first, starts[i].second);
    starts[i].second = next;  // now the end of line i
  }
  if (std::is_sorted(spans.begin(), spans.end())) return xrefLines;
  std::vector<size_t> order(spans.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&spans](size_t a, size_t b) { return spans[a] < spans[b]; });
  std::string text;
  text.reserve(xrefLines.size());
  for (size_t i : order) {
    text.append(xrefLines, spans[i].second, starts[i].second - spans[i].second);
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
