#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "gedcom/lineage.h"
#include "gedcom_import/links.h"
#include "living/decisions.h"
#include "living/privacy.h"
#include "living/tally.h"

// What an import shows of each person and family of a GEDCOM document, by
// the rule of living/: the evidence taken from the records (DEAT, BURI,
// CREM with or without a date, every dated fact of the person and of their
// families, the births of parents and children), RESN read on the records
// and on each fact line.
namespace gedcom_import {

struct PrivacyPlan {
  living::Mode mode = living::Mode::kFull;  // of the settings planned for
  // By index into Links::persons.
  std::vector<living::Decision> persons;
  // The surnames of the persons, as their names give them (by the same
  // index), for a hidden person's stand-in name.
  std::vector<std::string> surnames;
  // By index into Links::families: whether the family's events and facts
  // (marriage date and place, its fact lines) are shown. They are only when
  // every partner is shown in full and the record is not restricted.
  std::vector<bool> familyShown;
  // Lines of fact lines (events, attributes) marked by a RESN of their own
  // that are not shown.
  std::unordered_set<std::uint32_t> hiddenFacts;
  // Lines of restricted fact lines that are shown (full with
  // --show-restricted): the import marks where they went (living/marks.h).
  std::unordered_set<std::uint32_t> restrictedFactsKept;
  // The RESN of each person's and each family's record.
  std::vector<living::Restriction> personMarks;
  std::vector<living::Restriction> familyMarks;
  living::Tally tally;

  bool shownInFull(std::size_t person) const {
    return persons[person].shown == living::Shown::kFull;
  }
};

// What `decided` gives for a person's xref stands in place of the decision
// on their records (ImportChoices::decided).
using Decided =
    std::function<std::optional<living::Decision>(std::string_view xref)>;

PrivacyPlan planPrivacy(const gedcom::Lineage& lineage, const Links& links,
                        const living::Privacy& privacy,
                        const Decided& decided = {});

}  // namespace gedcom_import
