#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "person_search/matching.h"

// The persons of a family file as a search sees them, and the rules by which
// a user names one: a cross-reference ("@I58@"), a RIN ("58"), or words of a
// name ("charl windsor 1948"). Shared by every front door, so that a name
// finds the same person on the command line and in the browser.
namespace person_search {

struct PersonEntry {
  uint16_t rin = 0;
  std::string xref;     // "@I58@"
  std::string name;     // "Charles Philip Arthur Windsor", as the file has it
  std::string listing;  // "Name  b. 5 MAR 1850 Boston  d. 1920", as xrefs.txt
  std::vector<int> years;  // of birth and death, where known
  // The pieces of the name (setName), and other texts whose words find the
  // person too: titles held, nicknames, the names the person went by.
  std::string givenNames, surname, title;
  std::vector<std::string> otherNames;
};

// The line of xrefs.txt for an entry: RIN, tab, cross-reference, tab, listing.
std::string xrefsLine(const PersonEntry& person);

// Sets the entry's name pieces as the file spells them, and its name as
// they read in order; find() compares their words folded.
void setName(PersonEntry& person, std::string_view givenNames,
             std::string_view surname, std::string_view title = {});

// "Did you mean A (@I1@)?", "... A (@I1@) or B (@I2@)?", "... A, B or C?"
// for the persons of a near miss; "" for none.
std::string didYouMean(const std::vector<std::string>& namedPersons);

class Directory {
 public:
  void add(PersonEntry person);
  // Room for this many persons, for a large file.
  void reserve(std::size_t persons);

  const std::vector<PersonEntry>& persons() const { return persons_; }
  const PersonEntry* byRin(uint16_t rin) const;
  const PersonEntry* byXref(std::string_view xref) const;

  // The persons that `words` match, best first. A cross-reference finds its
  // person. Otherwise each word must be the start of a word of the person's
  // names (given names, surname, title, nicknames and other names; case and
  // accents ignored), and a number of three or four digits the year of birth
  // or death; a number alone finds the person of that RIN first. The order
  // is Standing's (matching.h): whole words before starts of words, then
  // the words found in earlier parts of the name (first given name, other
  // given names, surname, the rest), then RIN order. Empty words match
  // nobody.
  std::vector<const PersonEntry*> find(std::string_view words) const;

  // The persons that come nearest to a query without matching it, best
  // first, at most kSuggestions of them: for a query that finds nobody.
  // Each query word must be the start of a name word or within reach of
  // one (nearDistance), at least one only within reach; the years must
  // match. Fewer edits first, then find()'s order.
  std::vector<const PersonEntry*> nearest(std::string_view words) const;

  // Folds the names for find(), which otherwise does it the first time it
  // is called after an add(); a server calls it before it answers.
  void prepare() const;

  // The persons that WHO names: the one of a cross-reference or a RIN when
  // WHO is one (none when it names no person), else find(WHO).
  std::vector<const PersonEntry*> resolve(std::string_view who) const;

 private:
  // The person of the RIN that a text of digits gives, or none.
  const PersonEntry* byNumber(std::string_view number) const;
  // The persons (indexes) of the folded words of which `take` approves.
  template <typename Take>
  std::vector<std::size_t> personsOfWords(Take take) const;
  std::vector<const PersonEntry*> ranked(const Query& query,
                                         const std::vector<std::size_t>& among,
                                         bool near) const;

  std::vector<PersonEntry> persons_;
  std::unordered_map<uint16_t, std::size_t> byRin_;
  std::unordered_map<std::string, std::size_t> byXref_;
  // Made at the first find() after the last add(): the distinct folded
  // words, sorted; the persons of each (personOf_ from personStart_[w] to
  // personStart_[w + 1]); and each person's words with their parts.
  mutable std::vector<std::string> words_;
  mutable std::vector<std::uint32_t> personStart_, personOf_;
  mutable std::vector<std::vector<NameWord>> folded_;
  mutable bool indexed_ = false;
  mutable std::unique_ptr<std::mutex> indexing_ =
      std::make_unique<std::mutex>();
};

}  // namespace person_search
