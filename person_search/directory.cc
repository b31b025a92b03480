#include "person_search/directory.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "person_search/folding.h"

namespace person_search {
namespace {

bool isNumber(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool isXref(std::string_view who) {
  return who.size() >= 3 && who.front() == '@' && who.back() == '@' &&
         who.find(' ') == std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A query made of folded name words and years.
struct Query {
  std::vector<std::string> words;
  std::vector<int> years;
};

Query parseQuery(std::string_view text) {
  Query query;
  for (std::string& word : foldedWords(text)) {
    if (isNumber(word) && (word.size() == 3 || word.size() == 4)) {
      int year = 0;
      std::from_chars(word.data(), word.data() + word.size(), year);
      query.years.push_back(year);
    } else {
      query.words.push_back(std::move(word));
    }
  }
  return query;
}

// How a person answers a query: whether it matches, and how well.
struct Fit {
  bool matches = false;
  std::size_t whole = 0;  // query words equal to a whole piece
};

Fit fitOf(const PersonEntry& person, const std::vector<std::string>& nameWords,
          const Query& query) {
  Fit fit;
  for (int year : query.years) {
    if (std::find(person.years.begin(), person.years.end(), year) ==
        person.years.end()) {
      return fit;
    }
  }
  for (const std::string& word : query.words) {
    bool prefix = false;
    bool whole = false;
    for (const std::string& piece : nameWords) {
      if (piece.compare(0, word.size(), word) != 0) continue;
      prefix = true;
      if (piece.size() == word.size()) whole = true;
    }
    if (!prefix) return fit;
    if (whole) ++fit.whole;
  }
  fit.matches = true;
  return fit;
}

}  // namespace

std::string xrefsLine(const PersonEntry& person) {
  return std::to_string(person.rin) + '\t' + person.xref + '\t' +
         person.listing;
}

void setName(PersonEntry& person, std::string_view name) {
  person.name = std::string(name);
}

void Directory::reserve(std::size_t persons) {
  persons_.reserve(persons);
  byRin_.reserve(persons);
  byXref_.reserve(persons);
}

void Directory::add(PersonEntry person) {
  indexed_ = false;
  words_.clear();
  folded_.clear();
  const std::size_t index = persons_.size();
  byRin_.emplace(person.rin, index);
  byXref_.emplace(person.xref, index);
  persons_.push_back(std::move(person));
}

const PersonEntry* Directory::byRin(uint16_t rin) const {
  auto it = byRin_.find(rin);
  return it == byRin_.end() ? nullptr : &persons_[it->second];
}

const PersonEntry* Directory::byXref(std::string_view xref) const {
  auto it = byXref_.find(std::string(xref));
  return it == byXref_.end() ? nullptr : &persons_[it->second];
}

void Directory::prepare() const {
  std::lock_guard<std::mutex> lock(*indexing_);
  if (indexed_) return;
  // Names are folded only here: a person named by RIN or cross-reference
  // needs none of it.
  folded_.clear();
  folded_.reserve(persons_.size());
  for (const PersonEntry& person : persons_) {
    folded_.push_back(foldedWords(person.name));
  }
  words_.clear();
  for (std::size_t i = 0; i < persons_.size(); ++i) {
    for (const std::string& word : folded_[i]) words_.emplace_back(word, i);
  }
  std::sort(words_.begin(), words_.end());
  indexed_ = true;
}

std::vector<std::size_t> Directory::withWordStarting(
    std::string_view prefix) const {
  auto first = std::lower_bound(
      words_.begin(), words_.end(), prefix,
      [](const auto& entry, std::string_view p) { return entry.first < p; });
  std::vector<std::size_t> persons;
  for (auto it = first;
       it != words_.end() && it->first.substr(0, prefix.size()) == prefix;
       ++it) {
    persons.push_back(it->second);
  }
  std::sort(persons.begin(), persons.end());
  persons.erase(std::unique(persons.begin(), persons.end()), persons.end());
  return persons;
}

std::vector<const PersonEntry*> Directory::find(std::string_view words) const {
  const Query query = parseQuery(words);
  std::vector<std::pair<Fit, const PersonEntry*>> found;
  if (query.words.empty() && query.years.empty()) return {};
  // The persons of the query's first word are the only ones to look at;
  // a query of years alone looks at everyone.
  prepare();
  std::vector<std::size_t> candidates;
  if (!query.words.empty()) {
    candidates = withWordStarting(query.words.front());
  } else {
    candidates.resize(persons_.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) candidates[i] = i;
  }
  for (std::size_t i : candidates) {
    const Fit fit = fitOf(persons_[i], folded_[i], query);
    if (fit.matches) found.emplace_back(fit, &persons_[i]);
  }
  // Every word matched whole first; then more whole pieces; then RIN order.
  const std::size_t wanted = query.words.size();
  auto key = [wanted](const std::pair<Fit, const PersonEntry*>& entry) {
    return std::make_tuple(entry.first.whole != wanted,
                           wanted - entry.first.whole, entry.second->rin);
  };
  std::sort(found.begin(), found.end(),
            [&key](const auto& a, const auto& b) { return key(a) < key(b); });
  std::vector<const PersonEntry*> persons;
  persons.reserve(found.size());
  for (const auto& [fit, person] : found) persons.push_back(person);
  return persons;
}

std::vector<const PersonEntry*> Directory::resolve(std::string_view who) const {
  const std::string_view word = trimmed(who);
  if (isXref(word)) {
    const PersonEntry* person = byXref(word);
    if (person) return {person};
    return {};
  }
  if (isNumber(word)) {
    unsigned long rin = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(),
                                        rin);
    const PersonEntry* person =
        error == std::errc() && rin <= 0xFFFF
            ? byRin(static_cast<uint16_t>(rin))
            : nullptr;
    if (person) return {person};
    return {};
  }
  return find(word);
}

}  // namespace person_search
