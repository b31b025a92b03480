#include "gedcom_import/database.h"

#include <algorithm>
#include <unordered_map>

#include "gedcom_import/name_place.h"
#include "gedcom_import/numbering.h"
#include "gedcom_import/person_writer.h"

namespace gedcom_import {
namespace {

using gedcom::kNoNode;
using gedcom::NodeId;

const char kAdvice[] =
    "; import the ancestry of one person with --ancestors-of XREF";

std::vector<uint32_t> numbersOf(const gedcom::Document& doc,
                                const std::vector<NodeId>& nodes) {
  std::vector<std::string_view> xrefs;
  xrefs.reserve(nodes.size());
  for (NodeId node : nodes) xrefs.push_back(doc.xref(node));
  return numberRecords(xrefs);
}

void checkLimit(size_t count, const char* what) {
  if (count > kMaxRecords) {
    throw LimitError("the file needs " + std::to_string(count) + " " + what +
                     ", more than the 65535 a PAF database holds" + kAdvice);
  }
}

class DatabaseWriter {
 public:
  DatabaseWriter(const gedcom::Document& doc, const Links& links,
                 Losses& losses)
      : doc_(doc),
        links_(links),
        writer_(doc, db_.builder, losses),
        extraNotes_(links.persons.size()) {}

  Database write() {
    numberRecords();
    writeMarriages();
    linkChains();
    writePersons();
    for (const paf::MarriageRecord& m : marriages_) db_.builder.addMarriage(m);
    db_.persons = links_.persons.size();
    db_.families = links_.families.size();
    return std::move(db_);
  }

 private:
  void numberRecords() {
    std::vector<NodeId> nodes;
    for (const auto& p : links_.persons) nodes.push_back(p.node);
    rin_ = numbersOf(doc_, nodes);
    nodes.clear();
    for (const auto& f : links_.families) nodes.push_back(f.node);
    mrin_ = numbersOf(doc_, nodes);
    const uint32_t rinMax =
        rin_.empty() ? 0 : *std::max_element(rin_.begin(), rin_.end());
    checkLimit(rinMax, "person records");
    const uint32_t mrinMax =
        mrin_.empty() ? 0 : *std::max_element(mrin_.begin(), mrin_.end());
    checkLimit(mrinMax, "marriage records");
    // Every RIN first as a gap (no person); the persons fill theirs in.
    paf::IndividualRecord gap{};
    gap.sex = 'D';
    for (uint32_t rin = 0; rin < rinMax; ++rin) db_.builder.addIndividual(gap);
    marriages_.assign(mrinMax, paf::MarriageRecord{});
    sex_.reserve(links_.persons.size());
    for (const auto& p : links_.persons) sex_.push_back(writer_.sex(p.node));
  }

  uint16_t rinOf(int32_t person) const {
    return person == kNone ? 0 : static_cast<uint16_t>(rin_[person]);
  }

  // A partner's name as the notes name a marriage.
  std::string partnerText(int32_t partner) const {
    if (partner == kNone) return "";
    return " with " +
           plainName(doc_.childValue(links_.persons[partner].node, "NAME"));
  }

  void writeMarriages() {
    for (size_t f = 0; f < links_.families.size(); ++f) {
      const FamilyLinks& family = links_.families[f];
      paf::MarriageRecord& m = marriages_[mrin_[f] - 1];
      m.husband = rinOf(family.husband);
      m.wife = rinOf(family.wife);
      const NodeId marr = doc_.child(family.node, "MARR");
      if (marr == kNoNode) continue;
      std::vector<std::string> lines;
      const EventFields fields =
          writer_.event(marr, "Marriage", doc_.xref(family.node), lines);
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
    std::vector<std::string>& lines = db_.xrefLines;
    lines.assign(db_.builder.individualCount(), std::string());
    for (uint32_t p = 0; p < links_.persons.size(); ++p) {
      const NodeId node = links_.persons[p].node;
      paf::IndividualRecord& person =
          db_.builder.individual(static_cast<uint16_t>(rin_[p]));
      std::vector<std::string> notes;
      std::string search = writer_.fill(node, person, notes);
      notes.insert(notes.end(), extraNotes_[p].begin(), extraNotes_[p].end());
      person.firstNote = writer_.notes(node, notes);
      const std::string line = std::to_string(rin_[p]) + '\t' +
                               std::string(doc_.xref(node)) + '\t' + search +
                               '\n';
      lines[rin_[p] - 1] = line;  // a copy of the exact size
    }
  }

  const gedcom::Document& doc_;
  const Links& links_;
  Database db_;
  PersonWriter writer_;
  std::vector<std::vector<std::string>> extraNotes_;
  std::vector<uint32_t> rin_, mrin_;
  std::vector<char> sex_;
  std::vector<paf::MarriageRecord> marriages_;
  std::unordered_map<uint32_t, uint16_t> mirror_;
};

}  // namespace

Database buildDatabase(const gedcom::Document& doc, const Links& links,
                       Losses& losses) {
  DatabaseWriter writer(doc, links, losses);
  try {
    return writer.write();
  } catch (const std::length_error&) {
    throw LimitError(
        "the file needs more name pieces (distinct words of names and places) "
        "or note records than the 65535 a PAF file holds" +
        std::string(kAdvice));
  }
}

}  // namespace gedcom_import
