/*
 * Answers the site's questions about persons from one family that is already open. Searches go to
 * the family's people index, and births, deaths and page facts come from its records by RIN. An
 * xref is thus first resolved through partOf, whose person entry carries the RIN. familyBytes
 * estimates separately what such a family costs a cache.
 */
#include "pedigree_serve/family_source.h"

#include <filesystem>
#include <system_error>

#include "living/tally.h"
#include "pedigree_serve/site_view.h"

namespace pedigree_serve {
namespace {

class WholeFamily final : public FamilySource {
 public:
  // The shared_ptr has no owner behind it, so the copies that partOf hands out neither delete the
  // family nor prolong its life.
  explicit WholeFamily(const family_file::Family& family)
      // Held, not owned: the caller keeps the family open.
      : family_(std::shared_ptr<const family_file::Family>(), &family),
        records_(*family.records) {}

  const std::string& input() const override { return family_->input; }
  bool imported() const override { return family_->imported; }
  const gedcom_import::ImportReport& losses() const override {
    return family_->losses;
  }
  bool byAncestry() const override { return false; }
  std::size_t persons() const override {
    return family_->people.persons().size();
  }
  std::size_t families() const override { return records_.families(); }

  // Only the xref and the name are filled in; the listing and the life events stay empty.
  std::optional<FoundPerson> first() const override {
    const auto& persons = family_->people.persons();
    if (persons.empty()) return std::nullopt;
    return FoundPerson{persons.front().xref, persons.front().name, {}, {}, {}};
  }

  // `count` is taken before the cut: 250 matches with `shown` at 50 give a count of 250 and 50
  // persons.
  std::vector<FoundPerson> find(std::string_view words, std::size_t shown,
                                std::size_t& count) const override {
    const auto found = family_->people.find(words);
    count = found.size();
    return listed(found, shown);
  }

  std::vector<FoundPerson> nearest(std::string_view words) const override {
    const auto found = family_->people.nearest(words);
    return listed(found, found.size());
  }

  // The part number is 0 for everyone, as there is a single database. An unknown xref gives a null
  // family, which the caller must check for.
  FamilyPart partOf(std::string_view xref) override {
    const person_search::PersonEntry* person = family_->people.byXref(xref);
    if (!person) return {};
    return {family_, 0, person};
  }

  // The part is ignored, since a RIN already names one person of the only database.
  PersonFacts facts(const FamilyPart&, uint16_t rin) const override {
    return records_.facts(rin);
  }

  std::string database() const override { return family_->database; }

  std::string livingSummary() const override {
    return living::summaryLine(family_->tally, family_->privacy);
  }

 private:
  // Keeps the order of `found`. Events are looked up only for the persons within `shown`, so a
  // search that matches many costs no more lookups than the list is long.
  std::vector<FoundPerson> listed(
      const std::vector<const person_search::PersonEntry*>& found,
      std::size_t shown) const {
    std::vector<FoundPerson> listed;
    for (std::size_t i = 0; i < found.size() && i < shown; ++i) {
      const person_search::PersonEntry& p = *found[i];
      const PersonFacts life = records_.events(p.rin);
      listed.push_back({p.xref, p.name, p.listing, eventText(life.birth, true),
                        eventText(life.death, true)});
    }
    return listed;
  }

  const std::shared_ptr<const family_file::Family> family_;
  const FamilyRecords records_;
};

}  // namespace

std::size_t familyBytes(const family_file::Family& family) {
  // The database's files lie in its folder and are read whole into
  // memory; each person has an entry of the search besides.
  std::size_t bytes = sizeof family;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(family.database, error)) {
    // Counted twice, once for the folder and once for memory: a file of 3 MB adds 6 MB. Subfolders
    // are not entered.
    if (entry.is_regular_file(error)) bytes += 2 * entry.file_size(error);
  }
  for (const person_search::PersonEntry& person : family.people.persons()) {
    // Capacity rather than size, because a string holds all it has reserved; with the flat 64 for
    // each person, the sum is an estimate.
    bytes += sizeof person + 64 + person.xref.capacity() +
             person.name.capacity() + person.listing.capacity();
  }
  return bytes;
}

std::unique_ptr<FamilySource> wholeFamily(const family_file::Family& family) {
  return std::make_unique<WholeFamily>(family);
}

}  // namespace pedigree_serve
