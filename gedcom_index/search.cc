// The person search of a file index: name words folded once each, at the
// first search, and the persons of each folded word listed.
#include <algorithm>

#include "gedcom_index/file_index.h"
#include "gedcom_index/judgement.h"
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

std::vector<std::uint32_t> FileIndex::ranked(const Query& query,
                                             std::vector<std::uint32_t> among,
                                             bool near,
                                             const Judgement* judged) const {
  // Under a rule of privacy a hidden person is found by their stand-in name
  // alone, and whoever is not shown in full by what is shown of them.
  if (judged) among = judged->withStandIns(query, std::move(among), near);
  std::vector<std::pair<person_search::Standing, std::uint32_t>> found;
  for (std::uint32_t p : among) {
    if (judged && judged->veiled(p)) {
      const auto standing = judged->standingOf(query, p, near);
      if (standing && (!near || standing->edits > 0)) {
        found.emplace_back(*standing, p);
      }
      continue;
    }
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

std::vector<std::uint32_t> FileIndex::find(std::string_view words,
                                           const Judgement* judged) const {
  const std::string_view text = trimmed(words);
  if (isXref(text)) {
    const std::uint32_t person = personByXref(text);
    if (person == kNoPerson) return {};
    return {person};
  }
  const Query query = person_search::parseQuery(text);
  if (query.empty()) return {};
  prepareSearch();
  std::vector<std::uint32_t> among;
  if (!query.words.empty()) {
    // The persons of the first word are the only ones to look at; its
    // words are one range of the sorted ones.
    const SearchIndex& s = *search_;
    const std::string& first = query.words.front();
    auto from = std::lower_bound(
        s.sorted.begin(), s.sorted.end(), std::string_view(first),
        [](const auto& entry, std::string_view p) { return entry.first < p; });
    auto to = from;
    while (to != s.sorted.end() && to->first.starts_with(first)) ++to;
    for (auto it = from; it != to; ++it) {
      among.insert(among.end(), s.personOf.begin() + s.personStart[it->second],
                   s.personOf.begin() + s.personStart[it->second + 1]);
    }
    std::sort(among.begin(), among.end());
    among.erase(std::unique(among.begin(), among.end()), among.end());
  } else {
    among.resize(personCount());
    for (std::uint32_t p = 0; p < personCount(); ++p) among[p] = p;
  }
  return ranked(query, std::move(among), false, judged);
}

std::vector<std::uint32_t> FileIndex::nearest(std::string_view words,
                                              const Judgement* judged) const {
  const Query query = person_search::parseQuery(words);
  if (query.words.empty()) return {};
  prepareSearch();
  const std::string& first = query.words.front();
  const std::vector<std::uint32_t> among =
      personsOfWords([&first](std::string_view word) {
        return word.starts_with(first) ||
               person_search::nearDistance(first, word).has_value();
      });
  std::vector<std::uint32_t> persons =
      ranked(query, std::move(among), true, judged);
  if (persons.size() > person_search::kSuggestions) {
    persons.resize(person_search::kSuggestions);
  }
  return persons;
}

std::vector<std::uint32_t> FileIndex::resolve(std::string_view who,
                                              const Judgement* judged) const {
  return find(who, judged);
}

}  // namespace gedcom_index
