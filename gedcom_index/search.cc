// The person search of a file index: name words folded once each, at the
// first search, and the persons of each folded word listed.
#include <algorithm>
#include <map>
#include <optional>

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

// How well what is shown of each veiled person answers a query
// (Judgement::standingOf): worked out once for each stand-in name, since
// hidden persons are many and their stand-in names few.
class VeiledStandings {
 public:
  VeiledStandings(const Judgement& judged, const Query& query, bool near)
      : judged_(judged), query_(query), near_(near) {}

  std::optional<person_search::Standing> of(std::uint32_t person) {
    const auto name = judged_.standIn(person);
    if (!name) return judged_.standingOf(query_, person, near_);
    const auto known = ofName_.find(*name);
    if (known != ofName_.end()) return known->second;
    return ofName_.emplace(*name, judged_.standingOf(query_, person, near_))
        .first->second;
  }

 private:
  const Judgement& judged_;
  const Query& query_;
  const bool near_;
  std::map<std::pair<std::uint8_t, std::uint64_t>,
           std::optional<person_search::Standing>>
      ofName_;
};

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
    // The persons of each folded word with the part it has there, by
    // counting first.
    std::vector<std::uint32_t> count(s->folded.size() + 1, 0);
    auto eachFolded = [&](std::uint32_t person, auto take) {
      for (std::uint32_t i = personWordStart_[person];
           i < personWordStart_[person + 1]; ++i) {
        const std::uint32_t word = personWords_[i] & kLinkMask;
        NamePart part = partOf(personWords_[i]);
        for (std::uint32_t k = s->foldedStart[word];
             k < s->foldedStart[word + 1]; ++k) {
          take(s->foldedOf[k], part);
          // A first given name that folds to several words ("Jean-Pierre")
          // is first by its first word only, as in foldedWordsOf.
          if (part == NamePart::kFirstGiven) part = NamePart::kOtherGiven;
        }
      }
    };
    for (std::uint32_t p = 0; p < personCount(); ++p) {
      eachFolded(p, [&](std::uint32_t f, NamePart) { ++count[f + 1]; });
    }
    for (std::size_t f = 1; f < count.size(); ++f) count[f] += count[f - 1];
    s->personStart = count;
    s->personOf.resize(count.back());
    for (std::uint32_t p = 0; p < personCount(); ++p) {
      eachFolded(p, [&](std::uint32_t f, NamePart part) {
        s->personOf[count[f]++] = nameWord(p, part);
      });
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
    for (std::uint32_t i = s.personStart[f]; i < s.personStart[f + 1]; ++i) {
      persons.push_back(s.personOf[i] & kLinkMask);
    }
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
  std::optional<VeiledStandings> veiled;
  if (judged) veiled.emplace(*judged, query, near);
  std::vector<std::pair<person_search::Standing, std::uint32_t>> found;
  for (std::uint32_t p : among) {
    if (judged && judged->veiled(p)) {
      const auto standing = veiled->of(p);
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
  std::size_t count = 0;
  return find(words, personCount(), count, judged);
}

// A query word as the sorted folded words answer it: those it starts are
// [from, to) of them, the first of them the word itself when `exact`.
struct FileIndex::WordRange {
  std::uint32_t from = 0, to = 0;
  bool exact = false;
  std::size_t persons = 0;  // listed under those words, repeats counted
  std::size_t word = 0;     // which word of the query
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

void FileIndex::fitsOf(const WordRange& range,
                       std::vector<std::uint8_t>& fits) const {
  const SearchIndex& s = *search_;
  std::fill(fits.begin(), fits.end(), kNoFit);
  for (std::uint32_t r = range.from; r < range.to; ++r) {
    const std::uint32_t f = s.sorted[r].second;
    const unsigned prefix = range.exact && r == range.from ? 0 : 1;
    for (std::uint32_t i = s.personStart[f]; i < s.personStart[f + 1]; ++i) {
      const std::uint32_t p = s.personOf[i] & kLinkMask;
      const auto fit = static_cast<std::uint8_t>(
          prefix * 4 + static_cast<unsigned>(partOf(s.personOf[i])));
      if (fit < fits[p]) fits[p] = fit;
    }
  }
}

bool FileIndex::yearsFit(const Query& query, std::uint32_t person) const {
  // person_search::yearsMatch of the known years (0: none), without
  // making their list.
  for (const int year : query.years) {
    if (year == 0 || (year != birthYear_[person] && year != deathYear_[person]))
      return false;
  }
  return true;
}

namespace {

// The persons of the first `most` standings, best first, and how many
// there are in `count`.
std::vector<std::uint32_t> shownOf(
    std::vector<std::pair<std::uint32_t, std::uint32_t>>& found,
    std::size_t most, std::size_t& count) {
  count = found.size();
  const std::size_t shown = std::min(most, found.size());
  std::partial_sort(found.begin(), found.begin() + shown, found.end());
  std::vector<std::uint32_t> persons;
  persons.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) persons.push_back(found[i].second);
  return persons;
}

// The same for a query of one word, whose standings are its fits
// (FileIndex::fitsOf): counted, and the persons of the best taken in file
// order, fit after fit, without a list of all.
std::vector<std::uint32_t> firstOfFits(const std::vector<std::uint8_t>& fits,
                                       std::uint8_t noFit, std::size_t most,
                                       std::size_t& count) {
  std::size_t ofFit[256] = {};
  for (const std::uint8_t fit : fits) ++ofFit[fit];
  count = fits.size() - ofFit[noFit];
  std::vector<std::uint32_t> persons;
  for (unsigned fit = 0; fit < 256 && persons.size() < most; ++fit) {
    if (fit == noFit) continue;
    if (ofFit[fit] == 0) continue;
    for (std::uint32_t p = 0; p < fits.size() && persons.size() < most; ++p) {
      if (fits[p] == fit) persons.push_back(p);
    }
  }
  return persons;
}

}  // namespace

std::vector<std::uint32_t> FileIndex::find(std::string_view words,
                                           std::size_t most, std::size_t& count,
                                           const Judgement* judged) const {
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
  // Each person's standing (person_search::Standing, without edits) as
  // one number: the query words that are only the start of a name word,
  // then the sum of the parts of the words found. Of each query word the
  // best fit counts, a whole word before a start, then the lowest part.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
  std::vector<WordRange> ranges;
  for (std::size_t w = 0; w < query.words.size(); ++w) {
    ranges.push_back(rangeOf(query.words[w]));
    ranges.back().word = w;
  }
  // Under a rule of privacy a person not shown in full is found by what is
  // shown of them alone (judgement.h): such persons are ranked apart.
  const bool veiling = judged != nullptr && judged->veilsAnyone();
  std::optional<VeiledStandings> standings;
  if (veiling) standings.emplace(*judged, query, false);
  if (ranges.empty()) {
    for (std::uint32_t p = 0; p < personCount(); ++p) {
      if (veiling && judged->veiled(p)) {
        if (const auto s = standings->of(p)) {
          found.emplace_back(s->prefixes << 16 | s->parts, p);
        }
      } else if (yearsFit(query, p)) {
        found.emplace_back(0, p);
      }
    }
    return shownOf(found, most, count);
  }
  // The persons of the rarest word first, in file order; each other word
  // keeps those it fits.
  std::sort(ranges.begin(), ranges.end(),
            [](const WordRange& a, const WordRange& b) {
              return a.persons < b.persons;
            });
  std::vector<std::uint8_t> fits(personCount());
  auto standing = [](std::uint8_t fit) -> std::uint32_t {
    return (fit / 4u) << 16 | fit % 4u;
  };
  fitsOf(ranges.front(), fits);
  if (!veiling && ranges.size() == 1 && query.years.empty()) {
    return firstOfFits(fits, kNoFit, most, count);
  }
  std::vector<std::uint32_t> veiled;  // in file order
  for (std::uint32_t p = 0; p < personCount(); ++p) {
    if (fits[p] == kNoFit) continue;
    if (veiling && judged->veiled(p)) {
      veiled.push_back(p);
    } else {
      found.emplace_back(standing(fits[p]), p);
    }
  }
  for (std::size_t j = 1; j < ranges.size() && !found.empty(); ++j) {
    fitsOf(ranges[j], fits);
    std::size_t kept = 0;
    for (const auto& [sum, p] : found) {
      if (fits[p] != kNoFit) found[kept++] = {sum + standing(fits[p]), p};
    }
    found.resize(kept);
  }
  if (!query.years.empty()) {
    std::erase_if(found, [&](const auto& entry) {
      return !yearsFit(query, entry.second);
    });
  }
  if (veiling) {
    // A hidden person's stand-in name answers the rarest word, or their
    // own words hold it.
    Query rarestFirst = query;
    std::swap(rarestFirst.words.front(),
              rarestFirst.words[ranges.front().word]);
    veiled = judged->withStandIns(rarestFirst, std::move(veiled), false);
    for (const std::uint32_t p : veiled) {
      if (const auto s = standings->of(p)) {
        found.emplace_back(s->prefixes << 16 | s->parts, p);
      }
    }
  }
  return shownOf(found, most, count);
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

std::uint32_t FileIndex::personOfCrossReference(std::string_view who) const {
  const std::string_view text = trimmed(who);
  return isXref(text) ? personByXref(text) : kNoPerson;
}

std::vector<std::uint32_t> FileIndex::resolve(std::string_view who,
                                              const Judgement* judged) const {
  return find(who, judged);
}

}  // namespace gedcom_index
