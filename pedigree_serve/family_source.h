#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "family_file/family.h"
#include "gedcom_import/import_report.h"
#include "pedigree_serve/person_facts.h"

// Where the site's persons come from: one PAF database of the whole family
// file, or, for a file of more persons than one database holds, the file's
// index for searches and a database of one person's ancestry for that
// person's pages and cascades. The site asks the same questions of both.
namespace pedigree_serve {

// A person as a list of search results shows them.
struct FoundPerson {
  std::string xref;  // "@I5@"
  std::string name;
  std::string listing;  // "Anna Berg  b. 5 MAR 1850 Boston  d. 1920"
  std::string born;     // "5 MAR 1850 Boston"; empty: not known
  std::string died;
};

// The database that a person's pages and cascades are made from, and the
// person in it; no family when the file has nobody of that xref. `part`
// tells databases apart: 0 for the whole family, else one per ancestry.
struct FamilyPart {
  std::shared_ptr<const family_file::Family> family;
  std::uint32_t part = 0;
  const person_search::PersonEntry* person = nullptr;
};

class FamilySource {
 public:
  virtual ~FamilySource() = default;

  // The file as the user named it; whether it was GEDCOM; what its import
  // could not fit (nothing for a file imported one ancestry at a time).
  virtual const std::string& input() const = 0;
  virtual bool imported() const = 0;
  virtual const gedcom_import::ImportReport& losses() const = 0;
  // True when the file is imported one person's ancestry at a time, and
  // has no import of its own.
  virtual bool byAncestry() const = 0;

  virtual std::size_t persons() const = 0;
  virtual std::size_t families() const = 0;
  // The first person of the file, to start with; none in an empty one.
  virtual std::optional<FoundPerson> first() const = 0;

  // Up to `shown` of the persons that `words` match, best first, and how
  // many match in `count`.
  virtual std::vector<FoundPerson> find(std::string_view words,
                                        std::size_t shown,
                                        std::size_t& count) const = 0;
  // For words that match nobody, the persons whose names come nearest,
  // best first.
  virtual std::vector<FoundPerson> nearest(std::string_view words) const = 0;

  // The database of the person of `xref`, made when it is first asked for
  // and kept while anything holds it. Ends the request (FatalError) with
  // the reason when it cannot be made.
  virtual FamilyPart partOf(std::string_view xref) = 0;

  // What a person's page tells of RIN `rin` of `part`'s database.
  virtual PersonFacts facts(const FamilyPart& part, uint16_t rin) const = 0;

  // The database folder a failure is looked for around; empty: none.
  virtual std::string database() const = 0;

  // How many living persons the file holds and how they are shown, as a
  // door's summary says it (living/tally.h).
  virtual std::string livingSummary() const = 0;
};

// The bytes a family's database holds in memory and in its folder, for a
// cache's bound.
std::size_t familyBytes(const family_file::Family& family);

// A family file held as one PAF database; `family` outlives the source.
std::unique_ptr<FamilySource> wholeFamily(const family_file::Family& family);

}  // namespace pedigree_serve
