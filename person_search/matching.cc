/*
 * Turns query text into words and years and measures how well a person's name words answer them.
 * parseQuery sorts the folded words into the two kinds; yearsMatch then demands all the years,
 * while standingOf takes the best fit for each word and adds the fits up. Near misses come from
 * nearDistance, which is asked only when the caller wants them and the plain prefix test has
 * failed. No state is kept between calls.
 */
#include "person_search/matching.h"

#include <algorithm>
#include <charconv>

#include "person_search/folding.h"

namespace person_search {
namespace {

bool isYear(std::string_view word) {
  return (word.size() == 3 || word.size() == 4) &&
         std::all_of(word.begin(), word.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

unsigned reachOf(std::string_view query) { return query.size() <= 4 ? 1 : 2; }

// How one name word answers one query word, comparable like Standing.
struct WordFit {
  unsigned edits;
  unsigned prefix;
  unsigned part;
  // Compares in declaration order, so moving a field changes the ranking: {0, 1, 3} beats {1, 0,
  // 0}, since edits come first.
  auto operator<=>(const WordFit&) const = default;
};

std::optional<WordFit> fitOf(std::string_view query, const NameWord& word,
                             bool near) {
  const auto part = static_cast<unsigned>(word.part);
  if (word.folded.starts_with(query)) {
    // For "mull", the name word "mull" gives prefix 0 and "muller" gives prefix 1; neither costs
    // an edit.
    return WordFit{0, word.folded.size() == query.size() ? 0u : 1u, part};
  }
  if (!near) return std::nullopt;
  const std::optional<unsigned> edits = nearDistance(query, word.folded);
  if (!edits) return std::nullopt;
  return WordFit{*edits, 0, part};
}

}  // namespace

Query parseQuery(std::string_view text) {
  Query query;
  for (std::string& word : foldedWords(text)) {
    if (isYear(word)) {
      int year = 0;
      std::from_chars(word.data(), word.data() + word.size(), year);
      // The result needs no check: isYear admits at most four digits, so the value stays within
      // 9999.
      query.years.push_back(year);
    } else {
      query.words.push_back(std::move(word));
    }
  }
  return query;
}

bool yearsMatch(const Query& query, std::span<const int> years) {
  return std::all_of(query.years.begin(), query.years.end(), [&](int year) {
    return std::find(years.begin(), years.end(), year) != years.end();
  });
}

std::optional<Standing> standingOf(std::span<const std::string> query,
                                   std::span<const NameWord> words, bool near) {
  Standing standing;
  for (const std::string& q : query) {
    std::optional<WordFit> best;
    for (const NameWord& word : words) {
      const std::optional<WordFit> fit = fitOf(q, word, near);
      if (fit && (!best || *fit < *best)) best = fit;
    }
    // One unanswered word rejects the person, whatever the others scored. An empty query never
    // gets here and returns the all-zero standing.
    if (!best) return std::nullopt;
    standing.edits += best->edits;
    standing.prefixes += best->prefix;
    standing.parts += best->part;
  }
  return standing;
}

std::optional<unsigned> nearDistance(std::string_view query,
                                     std::string_view word) {
  const unsigned reach = reachOf(query);
  const std::size_t n = query.size(), m = word.size();
  // Each edit changes the length by at most one, so a larger difference in length already rules
  // the word out.
  if ((n > m ? n - m : m - n) > reach || query == word) return std::nullopt;
  // Edit distance with swaps of neighbours, over three rows; a row whose
  // every cell is past reach ends the count.
  std::vector<unsigned> before(m + 1), previous(m + 1), row(m + 1);
  for (std::size_t j = 0; j <= m; ++j) previous[j] = static_cast<unsigned>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    row[0] = static_cast<unsigned>(i);
    unsigned least = row[0];
    for (std::size_t j = 1; j <= m; ++j) {
      const unsigned change = query[i - 1] == word[j - 1] ? 0 : 1;
      row[j] =
          std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && query[i - 1] == word[j - 2] &&
          query[i - 2] == word[j - 1]) {
        // A swap builds on the row two back. For "kral" and "karl" at i = 3, j = 3 it takes
        // before[1] + 1 = 1, where single changes would cost 2.
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
      least = std::min(least, row[j]);
    }
    // Later rows cannot fall back within reach, not even by a swap: before[j - 2] + 1 is never
    // less than previous[j - 2].
    if (least > reach) return std::nullopt;
    std::swap(before, previous);
    // After both exchanges previous holds the row just filled and before the one above it; row
    // gets the oldest buffer, to be overwritten.
    std::swap(previous, row);
  }
  if (previous[m] > reach) return std::nullopt;
  return previous[m];
}

}  // namespace person_search
