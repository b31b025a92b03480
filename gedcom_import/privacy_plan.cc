/*
 * Decides for the whole file which persons, families and fact lines may be shown. The evidence is
 * gathered first: each person's own facts and parents, then what families tell about their
 * partners. Only then does living::decideAll judge the persons together. Decisions given by the
 * caller may replace single verdicts, after which the tally is counted anew. Families come last
 * because they depend on the final verdicts on their partners.
 */
#include "gedcom_import/privacy_plan.h"

#include <optional>

#include "gedcom_import/date_reading.h"
#include "gedcom_import/name_place.h"
#include "living/dates.h"
#include "living/rule.h"

namespace gedcom_import {
namespace {

using gedcom::FactKind;

std::optional<living::Day> latest(const std::optional<gedcom::EventDate>& d) {
  if (!d) return std::nullopt;
  // The date goes through readDate(), as it does for the record, so both rest on the same reading.
  return living::latestDay(readDate(d->value, d->phrase).date);
}

bool endsLife(FactKind kind) {
  return kind == FactKind::kDeath || kind == FactKind::kBurial ||
         kind == FactKind::kCremation;
}

// The birth of a person as the parents' and children's evidence: the birth,
// else the christening, else the baptism.
std::optional<living::Day> birthOf(const gedcom::Person& person) {
  std::optional<living::Day> found[3];
  for (const gedcom::Fact& fact : person.facts()) {
    const int k = fact.kind == FactKind::kBirth         ? 0
                  : fact.kind == FactKind::kChristening ? 1
                  : fact.kind == FactKind::kBaptism     ? 2
                                                        : -1;
    // A fact whose date gives no day leaves its slot open: an undated birth does not keep a
    // christening of 1850 from being used.
    if (k >= 0 && !found[k]) found[k] = latest(fact.date);
  }
  for (const auto& day : found) {
    if (day) return day;
  }
  return std::nullopt;
}

living::Restriction recordMark(const gedcom::Lineage& lineage,
                               gedcom::NodeId node) {
  return living::readRestriction(lineage.document().childValue(node, "RESN"));
}

// Holds references to its inputs and is good for one plan(), which moves the result out.
class Planner {
 public:
  Planner(const gedcom::Lineage& lineage, const Links& links,
          const living::Privacy& privacy, const Decided& decided)
      : lineage_(lineage),
        links_(links),
        privacy_(privacy),
        decided_(decided) {}

  PrivacyPlan plan() {
    plan_.mode = privacy_.mode;
    const size_t n = links_.persons.size();
    // Indexed like links_.persons, as are the plan's persons, surnames and personMarks.
    std::vector<living::PersonFacts> facts(n);
    for (size_t p = 0; p < n; ++p) facts[p] = personFacts(p);
    for (const FamilyLinks& family : links_.families)
      familyEvidence(family, facts);
    plan_.persons = living::decideAll(facts, privacy_, &plan_.tally);
    // Without a function for outside decisions, the verdicts and the tally of decideAll stand.
    if (decided_) overrule(facts);
    plan_.surnames.reserve(n);
    plan_.personMarks.reserve(n);
    // The surnames are moved out only now, since the steps above still read the facts.
    for (living::PersonFacts& person : facts) {
      plan_.personMarks.push_back(person.evidence.restriction);
      plan_.surnames.push_back(std::move(person.surname));
    }
    // Needs the final verdicts, so it must come after overrule().
    families();
    return std::move(plan_);
  }

 private:
  // The person's own evidence and restricted fact lines.
  living::PersonFacts personFacts(size_t p) {
    living::PersonFacts out;
    const gedcom::Person person = lineage_.person(links_.persons[p].person);
    if (const auto name = person.name()) out.surname = nameParts(*name).surname;
    out.evidence.restriction = recordMark(lineage_, person.node());
    for (const gedcom::Fact& fact : person.facts()) {
      // Such a fact counts even without a date.
      if (endsLife(fact.kind)) out.evidence.ended = true;
      out.evidence.addOwnDate(latest(fact.date));
      markFact(fact);
    }
    const int32_t parents = links_.persons[p].parents;
    if (parents != kNone) {
      const FamilyLinks& family = links_.families[parents];
      for (const int32_t parent : {family.husband, family.wife}) {
        if (parent == kNone) continue;
        out.evidence.addParentBirth(
            birthOf(lineage_.person(links_.persons[parent].person)));
      }
    }
    return out;
  }

  // A family's dates are its partners' own; its children's births are
  // theirs too.
  void familyEvidence(const FamilyLinks& family,
                      std::vector<living::PersonFacts>& facts) {
    const gedcom::Family source = lineage_.family(family.family);
    // Only the earliest day is passed on: of facts dated 1850 and 1870 the partners get the one of
    // 1850. The children's births below are treated alike.
    std::optional<living::Day> earliest;
    for (const gedcom::Fact& fact : source.facts()) {
      const auto day = latest(fact.date);
      if (day && (!earliest || *day < *earliest)) earliest = day;
    }
    std::optional<living::Day> firstChild;
    for (const uint32_t child : family.children) {
      const auto day = birthOf(lineage_.person(links_.persons[child].person));
      if (day && (!firstChild || *day < *firstChild)) firstChild = day;
    }
    for (const int32_t partner : {family.husband, family.wife}) {
      if (partner == kNone) continue;
      facts[partner].evidence.addOwnDate(earliest);
      facts[partner].evidence.addChildBirth(firstChild);
    }
  }

  // The decisions made elsewhere take the place of those on these records,
  // and are counted in their place.
  void overrule(const std::vector<living::PersonFacts>& facts) {
    // The tally starts from zero and counts the persons without an outside decision again too,
    // with their full evidence.
    plan_.tally = {};
    for (size_t p = 0; p < facts.size(); ++p) {
      living::Evidence counted = facts[p].evidence;
      if (auto d = decided_(links_.persons[p].xref)) {
        plan_.persons[p] = *d;
        // What the tally needs of the evidence: the mark and the verdict.
        counted = {};
        counted.ended = !d->living;
        // The mark still comes from the file, even where the verdict does not.
        counted.restriction = facts[p].evidence.restriction;
      }
      plan_.tally.add(counted, privacy_, plan_.persons[p].shown);
    }
  }

  // Notes a restricted fact line as hidden, or as kept.
  void markFact(const gedcom::Fact& fact) {
    // A fact without a mark goes into neither set. The sets hold line numbers of the file, the
    // same key by which PersonWriter passes over hidden events.
    const living::Restriction mark = recordMark(lineage_, fact.node);
    if (mark == living::Restriction::kNone) return;
    if (living::eventShown(mark, privacy_)) {
      plan_.restrictedFactsKept.insert(fact.line);
    } else {
      plan_.hiddenFacts.insert(fact.line);
    }
  }

  void families() {
    plan_.familyShown.assign(links_.families.size(), true);
    plan_.familyMarks.reserve(links_.families.size());
    for (const FamilyLinks& family : links_.families) {
      const gedcom::Family source = lineage_.family(family.family);
      const living::Restriction mark = recordMark(lineage_, source.node());
      plan_.familyMarks.push_back(mark);
      // The family's own mark comes first; then one partner not shown in full is enough to hide
      // it. A missing partner has no say.
      bool shown = living::eventShown(mark, privacy_);
      for (const int32_t partner : {family.husband, family.wife}) {
        if (partner != kNone && !plan_.shownInFull(partner)) shown = false;
      }
      // The mark was just added, so the last index of familyMarks is that of this family.
      plan_.familyShown[plan_.familyMarks.size() - 1] = shown;
      // Done for hidden families as well, so the two sets of lines cover the whole file.
      for (const gedcom::Fact& fact : source.facts()) markFact(fact);
    }
  }

  const gedcom::Lineage& lineage_;
  const Links& links_;
  const living::Privacy& privacy_;
  const Decided& decided_;
  PrivacyPlan plan_;
};

}  // namespace

PrivacyPlan planPrivacy(const gedcom::Lineage& lineage, const Links& links,
                        const living::Privacy& privacy,
                        const Decided& decided) {
  return Planner(lineage, links, privacy, decided).plan();
}

}  // namespace gedcom_import
