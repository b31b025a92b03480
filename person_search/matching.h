#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How the words of a query answer the words of a person's names: the rules
// that every person search shares (the directory of a database and the
// index of a large GEDCOM file), so that a query finds and ranks the same
// persons in both.
namespace person_search {

// Where a word stands among a person's names. The order is the ranking's:
// a query word found as the first given name ranks a person before one
// found as another given name, then as a surname (its prefix, "de", too),
// then elsewhere (a title, a nickname, another name the person went by).
enum class NamePart : std::uint8_t {
  kFirstGiven = 0,
  kOtherGiven = 1,
  kSurname = 2,
  kOther = 3,
};

// A folded name word (folding.h) and where it stands.
struct NameWord {
  std::string_view folded;
  NamePart part = NamePart::kOther;
};

// A query: its folded words, and its numbers of three or four digits, which
// are years of birth or death.
struct Query {
  std::vector<std::string> words;
  std::vector<int> years;
  bool empty() const { return words.empty() && years.empty(); }
};
Query parseQuery(std::string_view text);

// Whether every year of the query is one of `years`.
bool yearsMatch(const Query& query, std::span<const int> years);

// How well a person answers a query's words; lower is better, field by
// field: fewer edits (near misses only), then fewer query words that are
// only the start of a name word, then the sum of the parts (NamePart) of
// the words found. The callers break ties by file order.
struct Standing {
  unsigned edits = 0;
  unsigned prefixes = 0;
  unsigned parts = 0;
  friend auto operator<=>(const Standing&, const Standing&) = default;
};

// The standing of a person with name words `words` when each query word is
// the start of one of them; nothing otherwise. With `near`, a query word may
// instead be within reach (nearDistance) of a name word, at the cost of its
// edits. Each query word counts by its best name word.
std::optional<Standing> standingOf(std::span<const std::string> query,
                                   std::span<const NameWord> words,
                                   bool near = false);

// The edits (a letter added, removed or changed, or two neighbours
// swapped) that make `word` of `query`, when they are within reach: one
// for a query word of up to four letters, two for a longer one; nothing
// beyond, or for a word equal to the query.
std::optional<unsigned> nearDistance(std::string_view query,
                                     std::string_view word);

// The most near misses a search offers.
inline constexpr std::size_t kSuggestions = 5;

}  // namespace person_search
