// The person search of a file index: name words folded once each, at the
// first search, and the persons of each folded word listed.
#include <algorithm>
#include <bit>

#include "gedcom_index/file_index.h"
#include "person_search/folding.h"

namespace gedcom_index {
namespace {

using person_search::NamePart;
using person_search::NameWord;
using person_search::Query;

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool isXref(std::string_view word) {
  return word.size() >= 3 && word.front() == '@' && word.back() == '@' &&
         word.find(' ') == std::string_view::npos;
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
    s->rank.resize(s->sorted.size());
    for (std::uint32_t r = 0; r < s->sorted.size(); ++r) {
      s->rank[s->sorted[r].second] = r;
    }
    // The persons of each folded word, by counting first.
    std::vector<std::uint32_t> count(s->folded.size() + 1, 0);
    auto eachFolded = [&](std::uint32_t person, auto take) {
      for (std::uint32_t i = personWordStart_[person];
           i < personWordStart_[person + 1]; ++i) {
        const std::uint32_t word = personWords_[i] & kLinkMask;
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

std::vector<NameWord> FileIndex::foldedWordsOf(std::uint32_t person) const {
  const SearchIndex& s = *search_;
  std::vector<NameWord> words;
  for (std::uint32_t i = personWordStart_[person];
       i < personWordStart_[person + 1]; ++i) {
    const std::uint32_t name = personWords_[i] & kLinkMask;
    NamePart part = partOf(personWords_[i]);
    // A first given name that folds to several words ("Jean-Pierre") is
    // first by its first word only, as in the directory of a database.
    for (std::uint32_t k = s.foldedStart[name]; k < s.foldedStart[name + 1];
         ++k) {
      words.push_back({s.folded.text(s.foldedOf[k]), part});
      if (part == NamePart::kFirstGiven) part = NamePart::kOtherGiven;
    }
  }
  return words;
}

template <typename Take>
std::vector<std::uint32_t> FileIndex::personsOfWords(Take take) const {
  const SearchIndex& s = *search_;
  std::vector<std::uint32_t> persons;
  for (const auto& [text, f] : s.sorted) {
    if (!take(text)) continue;
    persons.insert(persons.end(), s.personOf.begin() + s.personStart[f],
                   s.personOf.begin() + s.personStart[f + 1]);
  }
  std::sort(persons.begin(), persons.end());
  persons.erase(std::unique(persons.begin(), persons.end()), persons.end());
  return persons;
}

std::vector<std::uint32_t> FileIndex::ranked(
    const Query& query, const std::vector<std::uint32_t>& among,
    bool near) const {
  std::vector<std::pair<person_search::Standing, std::uint32_t>> found;
  for (std::uint32_t p : among) {
    int years[2];
    int known = 0;
    for (std::uint16_t year : {birthYear_[p], deathYear_[p]}) {
      if (year != 0) years[known++] = year;
    }
    if (!person_search::yearsMatch(
            query,
            std::span<const int>(years, static_cast<std::size_t>(known))))
      continue;
    const auto standing =
        person_search::standingOf(query.words, foldedWordsOf(p), near);
    // A near miss needs an edit: one without is a match of find().
    if (standing && (!near || standing->edits > 0)) {
      found.emplace_back(*standing, p);
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::uint32_t> persons;
  persons.reserve(found.size());
  for (const auto& [standing, p] : found) persons.push_back(p);
  return persons;
}

std::vector<std::uint32_t> FileIndex::find(std::string_view words) const {
  std::size_t count = 0;
  return find(words, personCount(), count);
}

// A query word as the sorted folded words answer it: those it starts are
// the ranks [from, to), the first of them the word itself when `exact`.
struct FileIndex::WordRange {
  std::uint32_t from = 0, to = 0;
  bool exact = false;
  std::size_t persons = 0;  // listed under those words, repeats counted
};

FileIndex::WordRange FileIndex::rangeOf(std::string_view word) const {
  const SearchIndex& s = *search_;
  const auto from = std::lower_bound(
      s.sorted.begin(), s.sorted.end(), word,
      [](const auto& entry, std::string_view w) { return entry.first < w; });
  WordRange range;
  range.from = static_cast<std::uint32_t>(from - s.sorted.begin());
  range.exact = from != s.sorted.end() && from->first == word;
  auto to = from;
  for (; to != s.sorted.end() && to->first.starts_with(word); ++to) {
    range.persons += s.personStart[to->second + 1] - s.personStart[to->second];
  }
  range.to = static_cast<std::uint32_t>(to - s.sorted.begin());
  return range;
}

// Calls take(person) for each person listed under the folded words of a
// range, once each, in file order.
template <typename Take>
void FileIndex::eachPersonOf(const WordRange& range, Take take) const {
  const SearchIndex& s = *search_;
  if (range.to == range.from + 1) {
    const std::uint32_t f = s.sorted[range.from].second;
    std::uint32_t last = kNoPerson;
    for (std::uint32_t i = s.personStart[f]; i < s.personStart[f + 1]; ++i) {
      if (s.personOf[i] != last) take(last = s.personOf[i]);
    }
    return;
  }
  // Several words: the persons marked, then taken in order.
  std::vector<std::uint64_t> marked(personCount() / 64 + 1, 0);
  for (std::uint32_t r = range.from; r < range.to; ++r) {
    const std::uint32_t f = s.sorted[r].second;
    for (std::uint32_t i = s.personStart[f]; i < s.personStart[f + 1]; ++i) {
      marked[s.personOf[i] / 64] |= std::uint64_t{1} << (s.personOf[i] % 64);
    }
  }
  for (std::size_t w = 0; w < marked.size(); ++w) {
    for (std::uint64_t bits = marked[w]; bits != 0; bits &= bits - 1) {
      take(static_cast<std::uint32_t>(w * 64 + std::countr_zero(bits)));
    }
  }
}

std::vector<std::uint32_t> FileIndex::find(std::string_view words,
                                           std::size_t most,
                                           std::size_t& count) const {
  count = 0;
  const std::string_view text = trimmed(words);
  if (isXref(text)) {
    const std::uint32_t person = personByXref(text);
    if (person == kNoPerson) return {};
    count = 1;
    return {person};
  }
  const Query query = person_search::parseQuery(text);
  if (query.empty()) return {};
  prepareSearch();
  const SearchIndex& s = *search_;
  std::vector<WordRange> ranges;
  for (const std::string& word : query.words) ranges.push_back(rangeOf(word));
  // Each person found answers every query word, so the persons of the
  // rarest word are all that need a look.
  std::size_t rarest = 0;
  for (std::size_t j = 1; j < ranges.size(); ++j) {
    if (ranges[j].persons < ranges[rarest].persons) rarest = j;
  }
  // A person's standing (person_search::Standing, without edits) as one
  // number: the query words that are only the start of a name word, then
  // the sum of the parts of the words found.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
  auto look = [&](std::uint32_t p) {
    int years[2];
    int known = 0;
    for (std::uint16_t year : {birthYear_[p], deathYear_[p]}) {
      if (year != 0) years[known++] = year;
    }
    if (!person_search::yearsMatch(
            query,
            std::span<const int>(years, static_cast<std::size_t>(known)))) {
      return;
    }
    std::uint32_t prefixes = 0, parts = 0;
    for (const WordRange& range : ranges) {
      // The best fit of the query word: a whole word before a start, then
      // the lowest part.
      unsigned best = ~0u;
      for (std::uint32_t i = personWordStart_[p]; i < personWordStart_[p + 1];
           ++i) {
        const std::uint32_t name = personWords_[i] & kLinkMask;
        auto part = static_cast<unsigned>(partOf(personWords_[i]));
        for (std::uint32_t k = s.foldedStart[name]; k < s.foldedStart[name + 1];
             ++k) {
          const std::uint32_t r = s.rank[s.foldedOf[k]];
          if (r >= range.from && r < range.to) {
            const unsigned prefix = range.exact && r == range.from ? 0 : 1;
            best = std::min(best, prefix * 4 + part);
          }
          // A first given name that folds to several words ("Jean-Pierre")
          // is first by its first word only.
          if (part == static_cast<unsigned>(NamePart::kFirstGiven)) {
            part = static_cast<unsigned>(NamePart::kOtherGiven);
          }
        }
      }
      if (best == ~0u) return;
      prefixes += best / 4;
      parts += best % 4;
    }
    found.emplace_back(prefixes << 16 | parts, p);
  };
  if (ranges.empty()) {
    for (std::uint32_t p = 0; p < personCount(); ++p) look(p);
  } else {
    eachPersonOf(ranges[rarest], look);
  }
  count = found.size();
  const std::size_t shown = std::min(most, found.size());
  std::partial_sort(found.begin(), found.begin() + shown, found.end());
  std::vector<std::uint32_t> persons;
  persons.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) persons.push_back(found[i].second);
  return persons;
}

std::vector<std::uint32_t> FileIndex::nearest(std::string_view words) const {
  const Query query = person_search::parseQuery(words);
  if (query.words.empty()) return {};
  prepareSearch();
  const std::string& first = query.words.front();
  const std::vector<std::uint32_t> among =
      personsOfWords([&first](std::string_view word) {
        return word.starts_with(first) ||
               person_search::nearDistance(first, word).has_value();
      });
  std::vector<std::uint32_t> persons = ranked(query, among, true);
  if (persons.size() > person_search::kSuggestions) {
    persons.resize(person_search::kSuggestions);
  }
  return persons;
}

std::vector<std::uint32_t> FileIndex::resolve(std::string_view who) const {
  return find(who);
}

}  // namespace gedcom_index
