#include "gedcom_import/links.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace gedcom_import {
namespace {

using gedcom::Document;
using gedcom::NodeId;

class LinkReader {
 public:
  LinkReader(const Document& doc, Losses& losses)
      : doc_(doc), losses_(losses) {}

  Links read() {
    for (NodeId record : doc_.records()) {
      const std::string_view tag = doc_.tag(record);
      if (tag == "INDI") {
        personOf_.emplace(record, links_.persons.size());
        links_.persons.push_back({record, {}, kNone});
      } else if (tag == "FAM") {
        familyOf_.emplace(record, links_.families.size());
        links_.families.push_back({record, kNone, kNone, {}});
      }
    }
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
    const NodeId record = doc_.find(value);
    const auto& map = family ? familyOf_ : personOf_;
    auto found = map.find(record);
    if (found != map.end()) return static_cast<int32_t>(found->second);
    if (value != "@VOID@") {
      losses_.add("dangling pointer", doc_.line(line), current_,
                  std::string(doc_.tag(line)) + " " + std::string(value) +
                      ": no such " + (family ? "family" : "person"));
    }
    return kNone;
  }

  void readFamily(size_t f) {
    FamilyLinks& family = links_.families[f];
    current_ = std::string(doc_.xref(family.node));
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
      childIn_.emplace(c, static_cast<uint32_t>(f));
    }
  }

  void twice(NodeId line, const char* what) {
    losses_.add("person listed twice", doc_.line(line), current_,
                std::string(doc_.value(line)) + " " + what);
  }

  static bool partnerOf(const FamilyLinks& family, size_t p) {
    return family.husband == static_cast<int32_t>(p) ||
           family.wife == static_cast<int32_t>(p);
  }

  void readPerson(size_t p) {
    PersonLinks& person = links_.persons[p];
    current_ = std::string(doc_.xref(person.node));
    int32_t firstFamc = kNone, birthFamc = kNone;
    for (NodeId line : doc_.children(person.node, "FAMS")) {
      const int32_t f = target(line, true);
      if (f == kNone) continue;
      auto& list = person.families;
      if (!partnerOf(links_.families[f], p)) {
        losses_.add("inconsistent link", doc_.line(line), current_,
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
    if (person.parents == kNone) {
      auto found = childIn_.find(static_cast<uint32_t>(p));
      if (found != childIn_.end())
        person.parents = static_cast<int32_t>(found->second);
    }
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
          losses_.add("own ancestor", doc_.line(person.node),
                      std::string(doc_.xref(person.node)),
                      "the parents' family " +
                          std::string(doc_.xref(parents.node)) +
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
  Losses& losses_;
  Links links_;
  std::unordered_map<NodeId, uint32_t> personOf_, familyOf_;
  std::unordered_map<uint32_t, uint32_t> childIn_;  // first family of a child
  std::string current_;
};

}  // namespace

Links readLinks(const Document& doc, Losses& losses) {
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

Links ancestorsOf(const Links& links, uint32_t root) {
  std::vector<int32_t> newPerson(links.persons.size(), kNone);
  std::vector<int32_t> newFamily(links.families.size(), kNone);
  std::vector<uint32_t> keptPersons, keptFamilies;
  auto keepPerson = [&](int32_t p) {
    if (p == kNone || newPerson[p] != kNone) return false;
    newPerson[p] = static_cast<int32_t>(keptPersons.size());
    keptPersons.push_back(static_cast<uint32_t>(p));
    return true;
  };
  auto keepFamily = [&](int32_t f) {
    if (f == kNone || newFamily[f] != kNone) return;
    newFamily[f] = static_cast<int32_t>(keptFamilies.size());
    keptFamilies.push_back(static_cast<uint32_t>(f));
  };
  keepPerson(static_cast<int32_t>(root));
  for (uint32_t f : links.persons[root].families) {
    keepFamily(static_cast<int32_t>(f));
    keepPerson(links.families[f].husband);
    keepPerson(links.families[f].wife);
  }
  // Walk up from the root: every kept ancestor's parents are kept too.
  std::vector<bool> walked(links.persons.size(), false);
  std::vector<uint32_t> todo{root};
  walked[root] = true;
  while (!todo.empty()) {
    const uint32_t p = todo.back();
    todo.pop_back();
    const int32_t f = links.persons[p].parents;
    if (f == kNone) continue;
    keepFamily(f);
    for (int32_t parent : {links.families[f].husband, links.families[f].wife}) {
      if (parent == kNone) continue;
      keepPerson(parent);
      if (!walked[parent]) {
        walked[parent] = true;
        todo.push_back(static_cast<uint32_t>(parent));
      }
    }
  }
  Links out;
  auto mapped = [](const std::vector<int32_t>& map, int32_t i) {
    return i == kNone ? kNone : map[i];
  };
  for (uint32_t p : keptPersons) {
    PersonLinks person = links.persons[p];
    person.parents = mapped(newFamily, person.parents);
    std::vector<uint32_t> families;
    for (uint32_t f : person.families) {
      if (newFamily[f] != kNone)
        families.push_back(static_cast<uint32_t>(newFamily[f]));
    }
    person.families = std::move(families);
    out.persons.push_back(std::move(person));
  }
  for (uint32_t f : keptFamilies) {
    FamilyLinks family = links.families[f];
    family.husband = mapped(newPerson, family.husband);
    family.wife = mapped(newPerson, family.wife);
    std::vector<uint32_t> children;
    for (uint32_t c : family.children) {
      if (newPerson[c] != kNone)
        children.push_back(static_cast<uint32_t>(newPerson[c]));
    }
    family.children = std::move(children);
    out.families.push_back(std::move(family));
  }
  return out;
}

}  // namespace gedcom_import
