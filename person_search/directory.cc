/*
 * Finds persons by RIN, by cross-reference or by the words of their names. add() only stores a
 * person and drops the word index; prepare() builds it again when a word search next needs it.
 * find() and nearest() use the first query word to pick candidates from that index, then ranked()
 * checks years and all words and sorts. The results point into persons_, so a later add() can
 * leave them dangling when the vector grows. add() takes no lock and must not run beside a search.
 */
#include "person_search/directory.h"

#include <algorithm>
#include <charconv>

#include "person_search/folding.h"

namespace person_search {
namespace {

bool isNumber(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

// The length of three asks for something between the signs: a lone "@" is its own front and back,
// and "@@" names nobody. Text with a space in it is left to be read as words.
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

using PartWords = std::vector<std::pair<std::string, NamePart>>;

// A person's folded words, each once, where it stands best.
PartWords partWords(const PersonEntry& person) {
  PartWords words;
  auto add = [&words](std::string_view text, NamePart part) {
    for (std::string& word : foldedWords(text)) {
      words.emplace_back(std::move(word), part);
    }
  };
  add(person.givenNames, NamePart::kOtherGiven);
  // This works only because the given names are added first: the front word is then the first
  // given name. With no given names the list is still empty here, and no word gets that part.
  if (!words.empty()) words.front().second = NamePart::kFirstGiven;
  add(person.surname, NamePart::kSurname);
  add(person.title, NamePart::kOther);
  for (const std::string& other : person.otherNames)
    add(other, NamePart::kOther);
  // Pairs sort by word and then by part, and unique() keeps the first of equal words, so the
  // lowest NamePart wins. A "hanover" that is both surname and other name stays a surname. The
  // parts must therefore be ordered from best to worst.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end(),
                          [](const auto& a, const auto& b) {
                            return a.first == b.first;
                          }),
              words.end());
  return words;
}

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) {
    piece = trimmed(piece);
    // An empty piece adds no space, so a person without a surname or title gets no doubled or
    // trailing blank.
    if (piece.empty()) continue;
    if (!text.empty()) text += ' ';
    text += piece;
  }
  return text;
}

}  // namespace

std::string xrefsLine(const PersonEntry& person) {
  return std::to_string(person.rin) + '\t' + person.xref + '\t' +
         person.listing;
}

void setName(PersonEntry& person, std::string_view givenNames,
             std::string_view surname, std::string_view title) {
  person.givenNames = std::string(givenNames);
  person.surname = std::string(surname);
  person.title = std::string(title);
  person.name = joined({givenNames, surname, title});
}

std::string didYouMean(const std::vector<std::string>& namedPersons) {
  if (namedPersons.empty()) return {};
  std::string text = "Did you mean ";
  for (std::size_t i = 0; i < namedPersons.size(); ++i) {
    // With three names, the second follows ", " and the last follows " or "; with two, only " or "
    // is used.
    if (i > 0) text += i + 1 == namedPersons.size() ? " or " : ", ";
    text += namedPersons[i];
  }
  return text + "?";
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
  // emplace() leaves an existing key alone, so of two persons with the same RIN or cross-reference
  // the first one added is found by it. The later one is still stored and can be found by name.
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

const PersonEntry* Directory::byNumber(std::string_view number) const {
  unsigned long rin = 0;
  auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), rin);
  // The range is checked before the cast, since 65594 would otherwise wrap round to RIN 58. A
  // number too long for the parse comes back as an error and names nobody. The callers pass digits
  // only, so the end of the parse needs no check.
  return error == std::errc() && rin <= 0xFFFF
             ? byRin(static_cast<uint16_t>(rin))
             : nullptr;
}

void Directory::prepare() const {
  // Searches are const and may run at the same time on a server. The first one builds the index
  // while the others wait here, then see the flag and return.
  std::lock_guard<std::mutex> lock(*indexing_);
  if (indexed_) return;
  // Names are folded only here: a person named by RIN or cross-reference
  // needs none of it.
  std::vector<PartWords> names;
  names.reserve(persons_.size());
  words_.clear();
  for (const PersonEntry& person : persons_) {
    names.push_back(partWords(person));
    for (const auto& [word, part] : names.back()) words_.push_back(word);
  }
  std::sort(words_.begin(), words_.end());
  words_.erase(std::unique(words_.begin(), words_.end()), words_.end());
  auto idOf = [this](const std::string& word) {
    return static_cast<std::size_t>(
        std::lower_bound(words_.begin(), words_.end(), word) - words_.begin());
  };
  // The persons of each word, counted first; each person's words point into
  // words_, which stays as it is until the next add().
  personStart_.assign(words_.size() + 1, 0);
  folded_.assign(persons_.size(), {});
  std::vector<std::vector<std::size_t>> ids(persons_.size());
  for (std::size_t p = 0; p < persons_.size(); ++p) {
    for (const auto& [word, part] : names[p]) {
      const std::size_t id = idOf(word);
      ids[p].push_back(id);
      folded_[p].push_back({words_[id], part});
      // The count of word id goes one place further on, so that the running sum below turns counts
      // into starts. Counts 2, 1, 3 are held as 0, 2, 1, 3 and become 0, 2, 3, 6: word 1 then owns
      // the range from 2 to 3.
      ++personStart_[id + 1];
    }
  }
  for (std::size_t w = 1; w < personStart_.size(); ++w) {
    personStart_[w] += personStart_[w - 1];
  }
  personOf_.resize(personStart_.back());
  // A copy of the starts serves as the write position of each word, which leaves personStart_
  // intact. The last element is the total and belongs to no word.
  std::vector<std::uint32_t> next(personStart_.begin(), personStart_.end() - 1);
  for (std::size_t p = 0; p < persons_.size(); ++p) {
    for (std::size_t id : ids[p]) {
      personOf_[next[id]++] = static_cast<std::uint32_t>(p);
    }
  }
  indexed_ = true;
}

template <typename Take>
std::vector<std::size_t> Directory::personsOfWords(Take take) const {
  std::vector<std::size_t> persons;
  for (std::size_t w = 0; w < words_.size(); ++w) {
    if (!take(w)) continue;
    persons.insert(persons.end(), personOf_.begin() + personStart_[w],
                   personOf_.begin() + personStart_[w + 1]);
  }
  // A person with two approved words, such as "anna" and "annabel", was collected twice; each must
  // reach ranked() once or would be listed twice.
  std::sort(persons.begin(), persons.end());
  persons.erase(std::unique(persons.begin(), persons.end()), persons.end());
  return persons;
}

std::vector<const PersonEntry*> Directory::ranked(
    const Query& query, const std::vector<std::size_t>& among,
    bool near) const {
  std::vector<std::pair<Standing, const PersonEntry*>> found;
  for (std::size_t i : among) {
    const PersonEntry& person = persons_[i];
    if (!yearsMatch(query, person.years)) continue;
    const auto standing = standingOf(query.words, folded_[i], near);
    // A near miss needs an edit: one without is a match of find().
    if (standing && (!near || standing->edits > 0)) {
      found.emplace_back(*standing, &person);
    }
  }
  // Equal standings fall back on the RIN, which keeps the order the same from run to run, as
  // std::sort promises nothing about ties.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second->rin < b.second->rin;
  });
  std::vector<const PersonEntry*> persons;
  persons.reserve(found.size());
  for (const auto& [standing, person] : found) persons.push_back(person);
  return persons;
}

std::vector<const PersonEntry*> Directory::find(std::string_view words) const {
  const std::string_view text = trimmed(words);
  if (isXref(text)) {
    const PersonEntry* person = byXref(text);
    if (person) return {person};
    return {};
  }
  const Query query = parseQuery(text);
  if (query.empty()) return {};
  prepare();
  std::vector<std::size_t> among;
  if (!query.words.empty()) {
    // The persons of the first word are the only ones to look at.
    const std::string& first = query.words.front();
    // words_ is sorted, so the words that start with the query word form one block. In "anna",
    // "george", "georgette", "windsor" the word "george" gives the indexes from 1 up to, but not
    // including, 3.
    auto from = std::lower_bound(words_.begin(), words_.end(), first);
    auto to = from;
    while (to != words_.end() && to->starts_with(first)) ++to;
    const auto a = static_cast<std::size_t>(from - words_.begin());
    const auto b = static_cast<std::size_t>(to - words_.begin());
    among = personsOfWords([a, b](std::size_t w) { return w >= a && w < b; });
  } else {
    // A query of years alone has no word to narrow by, so everybody is a candidate and ranked()
    // sifts them by year.
    among.resize(persons_.size());
    for (std::size_t i = 0; i < among.size(); ++i) among[i] = i;
  }
  std::vector<const PersonEntry*> persons = ranked(query, among, false);
  if (isNumber(text)) {
    // A number alone is a RIN too, and that person comes first.
    if (const PersonEntry* person = byNumber(text)) {
      // The person may already be among the matches, so they are taken out before being put in
      // front.
      std::erase(persons, person);
      persons.insert(persons.begin(), person);
    }
  }
  return persons;
}

std::vector<const PersonEntry*> Directory::nearest(
    std::string_view words) const {
  const Query query = parseQuery(words);
  if (query.words.empty()) return {};
  prepare();
  const std::string& first = query.words.front();
  // Every distinct word is tested, because a misspelt word can stand anywhere in the sorted list.
  // An exact start is let in too: in "victoria hannover" the slip is in the second word, and
  // ranked() later drops those who needed no edit at all.
  const std::vector<std::size_t> among =
      personsOfWords([this, &first](std::size_t w) {
        return words_[w].starts_with(first) ||
               nearDistance(first, words_[w]).has_value();
      });
  std::vector<const PersonEntry*> persons = ranked(query, among, true);
  if (persons.size() > kSuggestions) persons.resize(kSuggestions);
  return persons;
}

std::vector<const PersonEntry*> Directory::resolve(std::string_view who) const {
  const std::string_view word = trimmed(who);
  if (isXref(word)) {
    const PersonEntry* person = byXref(word);
    if (person) return {person};
    return {};
  }
  // Here a number is a RIN and nothing else: "1948" names nobody when no person has that RIN,
  // whereas find() would go on to try it as a year.
  if (isNumber(word)) {
    if (const PersonEntry* person = byNumber(word)) return {person};
    return {};
  }
  return find(word);
}

}  // namespace person_search
