#include "gedcom_import/links.h"

#include <algorithm>
#include <string>

namespace gedcom_import {
namespace {

using gedcom::Document;
using gedcom::NodeId;

class LinkReader {
 public:
  LinkReader(const Document& doc, gedcom::Reporter& losses)
      : doc_(doc), losses_(losses), indexOf_(doc.records().size(), kNoIndex) {}

  Links read() {
    size_t persons = 0, families = 0;
    for (NodeId record : doc_.records()) {
      const std::string_view tag = doc_.tag(record);
      persons += tag == "INDI";
      families += tag == "FAM";
    }
    links_.persons.reserve(persons);
    links_.families.reserve(families);
    for (size_t r = 0; r < doc_.records().size(); ++r) {
      const NodeId record = doc_.records()[r];
      const std::string_view tag = doc_.tag(record);
      if (tag == "INDI") {
        indexOf_[r] = static_cast<uint32_t>(links_.persons.size());
        links_.persons.push_back({record, doc_.xref(record), {}, kNone});
      } else if (tag == "FAM") {
        indexOf_[r] =
            kFamilyBit | static_cast<uint32_t>(links_.families.size());
        links_.families.push_back(
            {record, doc_.xref(record), kNone, kNone, {}});
      }
    }
    childIn_.assign(links_.persons.size(), kNone);
    for (size_t f = 0; f < links_.families.size(); ++f) readFamily(f);
    for (size_t p = 0; p < links_.persons.size(); ++p) readPerson(p);
    addUnlistedFamilies();
    breakCycles();
    return std::move(links_);
  }

 private:
  // The record a pointer line names, of the wanted tag; kNone otherwise
  // (a loss, except for @VOID@, which points nowhere on purpose).
  int32_t target(NodeId line, bool family) {
    const std::string_view value = doc_.value(line);
    const uint32_t index = indexOfRecord(doc_.find(value));
    if (index != kNoIndex && ((index & kFamilyBit) != 0) == family) {
      return static_cast<int32_t>(index & ~kFamilyBit);
    }
    if (value != "@VOID@") {
      losses_.add(gedcom::ReportKind::kDanglingPointer, doc_.line(line),
                  current_,
                  std::string(doc_.tag(line)) + " " + std::string(value) +
                      ": no such " + (family ? "family" : "person"));
    }
    return kNone;
  }

  // The person or family index of a record node; kNoIndex for kNoNode and
  // for records that are neither. The records are in node order.
  uint32_t indexOfRecord(NodeId record) const {
    const std::vector<NodeId>& records = doc_.records();
    const auto it = std::lower_bound(records.begin(), records.end(), record);
    if (it == records.end() || *it != record) return kNoIndex;
    return indexOf_[static_cast<size_t>(it - records.begin())];
  }

  void readFamily(size_t f) {
    FamilyLinks& family = links_.families[f];
    current_ = std::string(family.xref);
    for (NodeId child = doc_.firstChild(family.node); child != gedcom::kNoNode;
         child = doc_.nextSibling(child)) {
      const std::string_view tag = doc_.tag(child);
      if (tag == "HUSB" || tag == "WIFE") {
        int32_t& slot = tag == "HUSB" ? family.husband : family.wife;
        const int32_t p = target(child, false);
        if (p == kNone) continue;
        if (slot != kNone || (tag == "WIFE" && p == family.husband)) {
          twice(child, "listed twice as a partner; the second is dropped");
          continue;
        }
        slot = p;
      } else if (tag == "CHIL") {
        const int32_t p = target(child, false);
        if (p == kNone) continue;
        const auto c = static_cast<uint32_t>(p);
        if (std::find(family.children.begin(), family.children.end(), c) !=
            family.children.end()) {
          twice(child, "listed twice as a child; the second is dropped");
          continue;
        }
        family.children.push_back(c);
      }
    }
    for (uint32_t c : family.children) {
      if (childIn_[c] == kNone) childIn_[c] = static_cast<int32_t>(f);
    }
  }

  void twice(NodeId line, const char* what) {
    losses_.add(gedcom::ReportKind::kPersonListedTwice, doc_.line(line),
                current_, std::string(doc_.value(line)) + " " + what);
  }

  static bool partnerOf(const FamilyLinks& family, size_t p) {
    return family.husband == static_cast<int32_t>(p) ||
           family.wife == static_cast<int32_t>(p);
  }

  void readPerson(size_t p) {
    PersonLinks& person = links_.persons[p];
    current_ = std::string(person.xref);
    int32_t firstFamc = kNone, birthFamc = kNone;
    for (NodeId line : doc_.children(person.node, "FAMS")) {
      const int32_t f = target(line, true);
      if (f == kNone) continue;
      auto& list = person.families;
      if (!partnerOf(links_.families[f], p)) {
        losses_.add(gedcom::ReportKind::kInconsistentLink, doc_.line(line),
                    current_,
                    "FAMS " + std::string(doc_.value(line)) +
                        ": the family does not list this person as a partner");
      } else if (std::find(list.begin(), list.end(), f) == list.end()) {
        list.push_back(static_cast<uint32_t>(f));
      }
    }
    for (NodeId line : doc_.children(person.node, "FAMC")) {
      const int32_t f = target(line, true);
      if (f == kNone) continue;
      if (firstFamc == kNone) firstFamc = f;
      const std::string_view pedi = doc_.childValue(line, "PEDI");
      if (birthFamc == kNone && (pedi == "birth" || pedi == "BIRTH"))
        birthFamc = f;
    }
    person.parents = birthFamc != kNone ? birthFamc : firstFamc;
    if (person.parents == kNone) person.parents = childIn_[p];
  }

  // Families that list a person as a partner without a FAMS line come last
  // in the person's chain.
  void addUnlistedFamilies() {
    for (size_t f = 0; f < links_.families.size(); ++f) {
      for (int32_t p : {links_.families[f].husband, links_.families[f].wife}) {
        if (p == kNone) continue;
        auto& list = links_.persons[p].families;
        if (std::find(list.begin(), list.end(), f) == list.end()) {
          list.push_back(static_cast<uint32_t>(f));
        }
      }
    }
  }

  // A person whose ancestors lead back to them loses the link to their
  // parents where the circle closes.
  void breakCycles() {
    enum : uint8_t { kWhite, kGrey, kBlack };
    std::vector<uint8_t> colour(links_.persons.size(), kWhite);
    struct Frame {
      uint32_t person;
      int edge;
    };
    std::vector<Frame> stack;
    for (uint32_t start = 0; start < links_.persons.size(); ++start) {
      if (colour[start] != kWhite) continue;
      stack.push_back({start, 0});
      colour[start] = kGrey;
      while (!stack.empty()) {
        Frame& top = stack.back();
        PersonLinks& person = links_.persons[top.person];
        if (person.parents == kNone || top.edge == 2) {
          colour[top.person] = kBlack;
          stack.pop_back();
          continue;
        }
        const FamilyLinks& parents = links_.families[person.parents];
        const int32_t next = top.edge++ == 0 ? parents.husband : parents.wife;
        if (next == kNone || colour[next] == kBlack) continue;
        if (colour[next] == kGrey) {
          losses_.add(gedcom::ReportKind::kOwnAncestor, doc_.line(person.node),
                      std::string(person.xref),
                      "the parents' family " + std::string(parents.xref) +
                          " would make this person their own ancestor; the "
                          "link to it is dropped");
          person.parents = kNone;
          continue;
        }
        colour[next] = kGrey;
        stack.push_back({static_cast<uint32_t>(next), 0});
      }
    }
  }

  const Document& doc_;
  gedcom::Reporter& losses_;
  Links links_;
  // The person or family index of every record, by its place in
  // doc_.records() (kFamilyBit set for a family), kNoIndex for other records.
  static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
  static constexpr uint32_t kFamilyBit = 0x80000000u;
  std::vector<uint32_t> indexOf_;
  std::vector<int32_t> childIn_;  // the first family that lists a child
  std::string current_;
};

}  // namespace

Links readLinks(const Document& doc, gedcom::Reporter& losses) {
  return LinkReader(doc, losses).read();
}

int32_t findPerson(const Document& doc, const Links& links,
                   std::string_view xref) {
  std::string key(xref);
  if (key.empty() || key.front() != '@') key = "@" + key + "@";
  const NodeId record = doc.find(key);
  for (size_t p = 0; p < links.persons.size(); ++p) {
    if (links.persons[p].node == record) return static_cast<int32_t>(p);
  }
  return kNone;
}

namespace {

// The records an import keeps, each with its new index.
struct Selection {
  Selection(size_t personCount, size_t familyCount)
      : newPerson(personCount, kNone), newFamily(familyCount, kNone) {}
  void keepPerson(int32_t p) {
    if (p == kNone || newPerson[p] != kNone) return;
    newPerson[p] = static_cast<int32_t>(persons.size());
    persons.push_back(static_cast<uint32_t>(p));
  }
  void keepFamily(int32_t f) {
    if (f == kNone || newFamily[f] != kNone) return;
    newFamily[f] = static_cast<int32_t>(families.size());
    families.push_back(static_cast<uint32_t>(f));
  }
  std::vector<int32_t> newPerson, newFamily;  // kNone: dropped
  std::vector<uint32_t> persons, families;    // old indices, in new order
};

int32_t mapped(const std::vector<int32_t>& map, int32_t i) {
  return i == kNone ? kNone : map[i];
}

std::vector<uint32_t> mappedList(const std::vector<int32_t>& map,
                                 const std::vector<uint32_t>& list) {
  std::vector<uint32_t> out;
  for (uint32_t i : list) {
    if (map[i] != kNone) out.push_back(static_cast<uint32_t>(map[i]));
  }
  return out;
}

// The kept records with their links renumbered; links to dropped records go.
Links compact(const Links& links, const Selection& kept) {
  Links out;
  for (uint32_t p : kept.persons) {
    PersonLinks person = links.persons[p];
    person.parents = mapped(kept.newFamily, person.parents);
    person.families = mappedList(kept.newFamily, person.families);
    out.persons.push_back(std::move(person));
  }
  for (uint32_t f : kept.families) {
    FamilyLinks family = links.families[f];
    family.husband = mapped(kept.newPerson, family.husband);
    family.wife = mapped(kept.newPerson, family.wife);
    family.children = mappedList(kept.newPerson, family.children);
    out.families.push_back(std::move(family));
  }
  return out;
}

}  // namespace

Links ancestorsOf(const Links& links, uint32_t root) {
  Selection kept(links.persons.size(), links.families.size());
  kept.keepPerson(static_cast<int32_t>(root));
  for (uint32_t f : links.persons[root].families) {
    kept.keepFamily(static_cast<int32_t>(f));
    kept.keepPerson(links.families[f].husband);
    kept.keepPerson(links.families[f].wife);
  }
  // Walk up from the root: every ancestor's parents are kept too.
  std::vector<bool> walked(links.persons.size(), false);
  std::vector<uint32_t> todo{root};
  walked[root] = true;
  while (!todo.empty()) {
    const int32_t f = links.persons[todo.back()].parents;
    todo.pop_back();
    if (f == kNone) continue;
    kept.keepFamily(f);
    for (int32_t parent : {links.families[f].husband, links.families[f].wife}) {
      if (parent == kNone || walked[parent]) continue;
      kept.keepPerson(parent);
      walked[parent] = true;
      todo.push_back(static_cast<uint32_t>(parent));
    }
  }
  return compact(links, kept);
}

}  // namespace gedcom_import
