/*
 * Turns the pointers between persons and families in a GEDCOM lineage into index links that agree
 * with each other, and can cut them down to one person's ancestry. Reading goes from families to
 * persons, then fills in partners' missing families and last breaks circles of descent; what has
 * to be dropped on the way is reported as a loss. A selection then copies the kept records and
 * renumbers their links. Two kinds of index are in play: the links hold positions in the Links
 * lists, while each record also remembers its position in the lineage.
 */
#include "gedcom_import/links.h"

#include <algorithm>
#include <string>

namespace gedcom_import {
namespace {

using gedcom::Link;
using gedcom::Role;

const char* tagOf(Role role) {
  switch (role) {
    case Role::kHusband:
      return "HUSB";
    case Role::kWife:
      return "WIFE";
    case Role::kChild:
      return "CHIL";
  }
  return "";
}

// Serves for one read() only, as that moves the result out. It holds references to the lineage and
// the reporter, so both must outlive it.
class LinkReader {
 public:
  LinkReader(const gedcom::Lineage& lineage, gedcom::Reporter& losses)
      : lineage_(lineage), losses_(losses) {}

  // The order of steps matters. All records exist before any link is read, so a lineage index is
  // also an index into links_. Families come before persons, because readPerson checks FAMS lines
  // against the partners and falls back on childIn_. The circles are broken last, when every
  // parents link is set.
  Links read() {
    links_.persons.reserve(lineage_.personCount());
    for (uint32_t p = 0; p < lineage_.personCount(); ++p) {
      links_.persons.push_back({p, lineage_.person(p).xref(), {}, kNone});
    }
    links_.families.reserve(lineage_.familyCount());
    for (uint32_t f = 0; f < lineage_.familyCount(); ++f) {
      links_.families.push_back(
          {f, lineage_.family(f).xref(), kNone, kNone, {}});
    }
    childIn_.assign(links_.persons.size(), kNone);
    for (size_t f = 0; f < links_.families.size(); ++f) readFamily(f);
    for (size_t p = 0; p < links_.persons.size(); ++p) readPerson(p);
    addUnlistedFamilies();
    breakCycles();
    return std::move(links_);
  }

 private:
  // The person or family a pointer line names; kNone otherwise (a loss,
  // except for @VOID@, which points nowhere on purpose). The persons and
  // families of links_ are those of the lineage, in its order.
  int32_t target(const Link& link, const char* tag, bool family,
                 std::string_view xref) {
    if (link.target != gedcom::kNoRecord) {
      return static_cast<int32_t>(link.target);
    }
    if (!link.isVoid()) {
      losses_.add(gedcom::ReportKind::kDanglingPointer, link.line, xref,
                  std::string(tag) + " " + std::string(link.xref) +
                      ": no such " + (family ? "family" : "person"));
    }
    return kNone;
  }

  // The family's own lines decide who its partners and children are; readPerson never adds to
  // them.
  void readFamily(size_t f) {
    FamilyLinks& family = links_.families[f];
    for (const gedcom::Member& member :
         lineage_.family(family.family).members()) {
      const int32_t p =
          target(member.person, tagOf(member.role), false, family.xref);
      if (p == kNone) continue;
      if (member.role != Role::kChild) {
        int32_t& slot =
            member.role == Role::kHusband ? family.husband : family.wife;
        // Each slot keeps the first person named for it. After HUSB @I1@ a line WIFE @I1@ is
        // dropped too, although the wife's slot is still empty, so that one person does not fill
        // both.
        if (slot != kNone ||
            (member.role == Role::kWife && p == family.husband)) {
          twice(member.person, family.xref,
                "listed twice as a partner; the second is dropped");
          continue;
        }
        slot = p;
        continue;
      }
      const auto c = static_cast<uint32_t>(p);
      if (std::find(family.children.begin(), family.children.end(), c) !=
          family.children.end()) {
        twice(member.person, family.xref,
              "listed twice as a child; the second is dropped");
        continue;
      }
      family.children.push_back(c);
    }
    // Families are read in lineage order, so a child listed by several keeps the first of them
    // here.
    for (uint32_t c : family.children) {
      if (childIn_[c] == kNone) childIn_[c] = static_cast<int32_t>(f);
    }
  }

  void twice(const Link& link, std::string_view xref, const char* what) {
    losses_.add(gedcom::ReportKind::kPersonListedTwice, link.line, xref,
                std::string(link.xref) + " " + what);
  }

  static bool partnerOf(const FamilyLinks& family, size_t p) {
    return family.husband == static_cast<int32_t>(p) ||
           family.wife == static_cast<int32_t>(p);
  }

  // Chooses the person's families in the order of the FAMS lines, and one family of parents.
  void readPerson(size_t p) {
    PersonLinks& person = links_.persons[p];
    const gedcom::Person record = lineage_.person(person.person);
    int32_t firstFamc = kNone, birthFamc = kNone;
    for (const Link& fams : record.spouseFamilies()) {
      const int32_t f = target(fams, "FAMS", true, person.xref);
      if (f == kNone) continue;
      auto& list = person.families;
      // A FAMS line counts only if the family names the person as husband or wife; otherwise it is
      // reported and left out. A repeated FAMS line for the same family is skipped without a loss.
      if (!partnerOf(links_.families[f], p)) {
        losses_.add(gedcom::ReportKind::kInconsistentLink, fams.line,
                    person.xref,
                    "FAMS " + std::string(fams.xref) +
                        ": the family does not list this person as a partner");
      } else if (std::find(list.begin(), list.end(), f) == list.end()) {
        list.push_back(static_cast<uint32_t>(f));
      }
    }
    for (const gedcom::ParentFamily& famc : record.parentFamilies()) {
      const int32_t f = target(famc.family, "FAMC", true, person.xref);
      if (f == kNone) continue;
      if (firstFamc == kNone) firstFamc = f;
      if (birthFamc == kNone && famc.pedigree == gedcom::Pedigree::kBirth) {
        birthFamc = f;
      }
    }
    // The first family marked as the birth family wins, then the first FAMC that names a known
    // family, then the first family that lists the person as a child. With FAMC @F2@ as ADOPTED
    // followed by FAMC @F1@ as BIRTH, the parents are @F1@.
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
        // Most partners already have the family from a FAMS line; the search keeps it from
        // entering the chain twice.
        if (std::find(list.begin(), list.end(), f) == list.end()) {
          list.push_back(static_cast<uint32_t>(f));
        }
      }
    }
  }

  // A person whose ancestors lead back to them loses the link to their
  // parents where the circle closes.
  void breakCycles() {
    // A depth-first walk from child to parents. White persons are not yet visited, grey ones are
    // on the path now being walked, and black ones are finished with no circle left above them.
    // The explicit stack keeps long lines of descent off the call stack.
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
        // edge counts the parents already tried: 0 takes the husband, 1 the wife, and at 2 the
        // person is finished.
        const int32_t next = top.edge++ == 0 ? parents.husband : parents.wife;
        if (next == kNone || colour[next] == kBlack) continue;
        // A grey parent is on the current path, so the circle closes here. If I1's father is I2
        // and I2's father is I1, the walk starts at I1, reaches I2, finds I1 grey and takes the
        // parents from I2; I1 keeps its link.
        if (colour[next] == kGrey) {
          losses_.add(gedcom::ReportKind::kOwnAncestor,
                      lineage_.person(person.person).line(), person.xref,
                      "the parents' family " + std::string(parents.xref) +
                          " would make this person their own ancestor; the "
                          "link to it is dropped");
          // This drops the link to both parents, since it names a family. The next turn of the
          // loop then finds no parents and finishes the person.
          person.parents = kNone;
          continue;
        }
        colour[next] = kGrey;
        // Must stay the last use of top in this turn, because push_back may move the frames and
        // leave the reference dangling.
        stack.push_back({static_cast<uint32_t>(next), 0});
      }
    }
  }

  const gedcom::Lineage& lineage_;
  gedcom::Reporter& losses_;
  Links links_;
  std::vector<int32_t> childIn_;  // the first family that lists a child
};

}  // namespace

Links readLinks(const gedcom::Lineage& lineage, gedcom::Reporter& losses) {
  return LinkReader(lineage, losses).read();
}

// Accepts an xref with or without its @ signs: I6 is looked up as @I6@. The result is a position
// in links, which can differ from the lineage index once ancestorsOf has renumbered the persons,
// hence the search by the stored index. kNone means that links does not hold the person.
int32_t findPerson(const gedcom::Lineage& lineage, const Links& links,
                   std::string_view xref) {
  std::string key(xref);
  if (key.empty() || key.front() != '@') key = "@" + key + "@";
  const uint32_t person = lineage.findPerson(key);
  for (size_t p = 0; p < links.persons.size(); ++p) {
    if (links.persons[p].person == person) return static_cast<int32_t>(p);
  }
  return kNone;
}

namespace {

// The records an import keeps, each with its new index.
struct Selection {
  Selection(size_t personCount, size_t familyCount)
      : newPerson(personCount, kNone), newFamily(familyCount, kNone) {}
  // Keeping a record again changes nothing, so callers need not check. New indices follow the
  // order of keeping: the first person kept becomes 0.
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
    // Works on a copy, so the source links stay as they were. The stored lineage index is not
    // renumbered and still leads to the original record.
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

// Keeps the root, the root's own families with both partners, and all ancestors with the families
// they are parents in. Partners of the root come without their ancestors, and an ancestor's other
// marriages are dropped. The root must be a valid index into links.persons and becomes person 0 of
// the result.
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
      // Being kept is not the same as being walked: a partner of the root is kept already, but if
      // they are also an ancestor, their own parents are still to be followed. The mark also keeps
      // an ancestor reached by two lines from being walked twice.
      if (parent == kNone || walked[parent]) continue;
      kept.keepPerson(parent);
      walked[parent] = true;
      todo.push_back(static_cast<uint32_t>(parent));
    }
  }
  return compact(links, kept);
}

}  // namespace gedcom_import
