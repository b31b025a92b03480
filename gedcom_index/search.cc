// The person search of a file index: name words folded once each, at the
// first search, and the persons of each folded word listed.
#include <algorithm>
#include <charconv>
#include <tuple>

#include "gedcom_index/file_index.h"
#include "person_search/folding.h"

namespace gedcom_index {
namespace {

bool isYear(std::string_view word) {
  return (word.size() == 3 || word.size() == 4) &&
         std::all_of(word.begin(), word.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

struct Query {
  std::vector<std::string> words;
  std::vector<std::uint16_t> years;
};

Query parseQuery(std::string_view text) {
  Query query;
  for (std::string& word : person_search::foldedWords(text)) {
    if (isYear(word)) {
      unsigned year = 0;
      std::from_chars(word.data(), word.data() + word.size(), year);
      query.years.push_back(static_cast<std::uint16_t>(year));
    } else {
      query.words.push_back(std::move(word));
    }
  }
  return query;
}

}  // namespace

void FileIndex::prepareSearch() const {
  std::call_once(searchOnce_, [this] {
    auto s = std::make_unique<SearchIndex>();
    s->foldedStart.reserve(names_.size() + 1);
    s->foldedStart.push_back(0);
    for (std::uint32_t word = 0; word < names_.size(); ++word) {
      for (const std::string& folded :
           person_search::foldedWords(decoded(names_.text(word)))) {
        s->foldedOf.push_back(s->folded.add(folded));
      }
      s->foldedStart.push_back(static_cast<std::uint32_t>(s->foldedOf.size()));
    }
    s->sorted.reserve(s->folded.size());
    for (std::uint32_t f = 0; f < s->folded.size(); ++f) {
      s->sorted.emplace_back(s->folded.text(f), f);
    }
    std::sort(s->sorted.begin(), s->sorted.end());
    // The persons of each folded word, by counting first.
    std::vector<std::uint32_t> count(s->folded.size() + 1, 0);
    auto eachFolded = [&](std::uint32_t person, auto take) {
      for (std::uint32_t i = personWordStart_[person];
           i < personWordStart_[person + 1]; ++i) {
        const std::uint32_t word = personWords_[i];
        for (std::uint32_t k = s->foldedStart[word];
             k < s->foldedStart[word + 1]; ++k) {
          take(s->foldedOf[k]);
        }
      }
    };
    for (std::uint32_t p = 0; p < personCount(); ++p) {
      eachFolded(p, [&](std::uint32_t f) { ++count[f + 1]; });
    }
    for (std::size_t f = 1; f < count.size(); ++f) count[f] += count[f - 1];
    s->personStart = count;
    s->personOf.resize(count.back());
    for (std::uint32_t p = 0; p < personCount(); ++p) {
      eachFolded(p, [&](std::uint32_t f) { s->personOf[count[f]++] = p; });
    }
    search_ = std::move(s);
  });
}

std::vector<std::uint32_t> FileIndex::find(std::string_view words) const {
  const Query query = parseQuery(words);
  if (query.words.empty() && query.years.empty()) return {};
  prepareSearch();
  const SearchIndex& s = *search_;
  std::vector<std::uint32_t> candidates;
  if (!query.words.empty()) {
    const std::string& first = query.words.front();
    auto it = std::lower_bound(
        s.sorted.begin(), s.sorted.end(), std::string_view(first),
        [](const auto& entry, std::string_view p) { return entry.first < p; });
    for (; it != s.sorted.end() && it->first.substr(0, first.size()) == first;
         ++it) {
      candidates.insert(candidates.end(),
                        s.personOf.begin() + s.personStart[it->second],
                        s.personOf.begin() + s.personStart[it->second + 1]);
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()),
                     candidates.end());
  } else {
    candidates.resize(personCount());
    for (std::uint32_t p = 0; p < personCount(); ++p) candidates[p] = p;
  }
  struct Found {
    std::size_t whole;
    std::uint32_t person;
  };
  std::vector<Found> found;
  for (std::uint32_t p : candidates) {
    bool matches = true;
    for (std::uint16_t year : query.years) {
      if (year != birthYear_[p] && year != deathYear_[p]) matches = false;
    }
    std::size_t whole = 0;
    for (std::size_t q = 0; matches && q < query.words.size(); ++q) {
      const std::string& word = query.words[q];
      bool prefix = false, isWhole = false;
      for (std::uint32_t i = personWordStart_[p]; i < personWordStart_[p + 1];
           ++i) {
        const std::uint32_t name = personWords_[i];
        for (std::uint32_t k = s.foldedStart[name]; k < s.foldedStart[name + 1];
             ++k) {
          const std::string_view piece = s.folded.text(s.foldedOf[k]);
          if (piece.substr(0, word.size()) != word) continue;
          prefix = true;
          if (piece.size() == word.size()) isWhole = true;
        }
      }
      if (!prefix) matches = false;
      if (isWhole) ++whole;
    }
    if (matches) found.push_back({whole, p});
  }
  const std::size_t wanted = query.words.size();
  std::sort(
      found.begin(), found.end(), [wanted](const Found& a, const Found& b) {
        return std::make_tuple(a.whole != wanted, wanted - a.whole, a.person) <
               std::make_tuple(b.whole != wanted, wanted - b.whole, b.person);
      });
  std::vector<std::uint32_t> persons;
  persons.reserve(found.size());
  for (const Found& f : found) persons.push_back(f.person);
  return persons;
}

std::vector<std::uint32_t> FileIndex::resolve(std::string_view who) const {
  const std::string_view word = trimmed(who);
  if (word.size() >= 3 && word.front() == '@' && word.back() == '@' &&
      word.find(' ') == std::string_view::npos) {
    const std::uint32_t person = personByXref(word);
    if (person == kNoPerson) return {};
    return {person};
  }
  return find(word);
}

}  // namespace gedcom_index
