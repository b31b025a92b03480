#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  std::vector<int> years;              // of birth and death, where known
};

// The line of xrefs.txt for an entry: RIN, tab, cross-reference, tab, listing.
std::string xrefsLine(const PersonEntry& person);

// Sets the entry's name as the file spells it; find() compares its words
// folded.
void setName(PersonEntry& person, std::string_view name);

class Directory {
 public:
  void add(PersonEntry person);
  // Room for this many persons, for a large file.
  void reserve(std::size_t persons);

  const std::vector<PersonEntry>& persons() const { return persons_; }
  const PersonEntry* byRin(uint16_t rin) const;
  const PersonEntry* byXref(std::string_view xref) const;

  // The persons that `words` match, best first: each word must be the start
  // of a piece of the name (case and accents ignored), and a number of three
  // or four digits the year of birth or death. Persons whose words all match
  // whole pieces come before those matched by prefixes, then those with more
  // whole pieces, then RIN order. Empty words match nobody.
  std::vector<const PersonEntry*> find(std::string_view words) const;

  // Sorts the name words for find(), which otherwise does it the first time
  // it is called after an add(); a server calls it before it answers.
  void prepare() const;

  // The persons that WHO names: the one of a cross-reference or a RIN when
  // WHO is one (none when it names no person), else find(WHO).
  std::vector<const PersonEntry*> resolve(std::string_view who) const;

 private:
  // The persons whose name has a word that starts with `prefix`, each once.
  std::vector<std::size_t> withWordStarting(std::string_view prefix) const;

  std::vector<PersonEntry> persons_;
  std::unordered_map<uint16_t, std::size_t> byRin_;
  std::unordered_map<std::string, std::size_t> byXref_;
  // Each person's name words, folded, and every one of them with its person,
  // sorted, so that the persons a prefix names are one range; made at the
  // first find() after the last add().
  mutable std::vector<std::vector<std::string>> folded_;
  mutable std::vector<std::pair<std::string_view, std::size_t>> words_;
  mutable bool indexed_ = false;
  mutable std::unique_ptr<std::mutex> indexing_ = std::make_unique<std::mutex>();
};

}  // namespace person_search
