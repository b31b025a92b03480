/*
 * Takes GEDCOM names and places apart into words. nameParts cuts the NAME value at its slashes,
 * lets the separate piece lines take precedence, and asks surnamePrefix for words such as "de"
 * that the SURN line leaves out. Name pieces go through splitWords, where commas count as blanks;
 * plainName has its own loop and keeps them.
 */
#include "gedcom_import/name_place.h"

#include <algorithm>

namespace gedcom_import {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string collapse(std::string_view text) {
  std::string out;
  for (const std::string& word : splitWords(text)) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

}  // namespace

// The result is a view into the caller's text and must not outlive it.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (isBlank(text[i]) || text[i] == ',')) ++i;
    const size_t start = i;
    while (i < text.size() && !isBlank(text[i]) && text[i] != ',') ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

namespace {

bool startsWithWords(const std::vector<std::string>& words,
                     const std::vector<std::string>& start) {
  // The size test must come first: std::equal reads as many words as `start` has.
  return start.size() <= words.size() &&
         std::equal(start.begin(), start.end(), words.begin());
}

// Looks only for an ASCII first letter; a word that begins with an accented letter in UTF-8 counts
// as not lower case.
bool lowerCaseWord(const std::string& word) {
  return !word.empty() && word[0] >= 'a' && word[0] <= 'z';
}

// The words that go before the surname pieces (SURN) but that the NAME
// line holds: the SPFX line; else the words inside the slashes before the
// SURN text ("/de MEDICIS/" with SURN MEDICIS); else the words in lower
// case between the GIVN names and the slashes ("Maria de /MEDICIS/" with
// GIVN Maria).
std::vector<std::string> surnamePrefix(const gedcom::Name& source,
                                       std::string_view given,
                                       std::string_view surname) {
  if (source.surnamePrefix && !trimBlanks(*source.surnamePrefix).empty()) {
    return splitWords(*source.surnamePrefix);
  }
  if (!source.surname) return {};
  const std::vector<std::string> slashed = splitWords(surname);
  const std::vector<std::string> pieces = splitWords(*source.surname);
  // Compared from the back, {de, MEDICIS} ends with {MEDICIS} and leaves {de}. A blank SURN gives
  // no pieces, so all the slashed words are returned and become the surname.
  if (slashed.size() > pieces.size() &&
      std::equal(pieces.rbegin(), pieces.rend(), slashed.rbegin())) {
    return {slashed.begin(),
            slashed.end() - static_cast<std::ptrdiff_t>(pieces.size())};
  }
  if (!source.given) return {};
  const std::vector<std::string> named = splitWords(given);
  const std::vector<std::string> givn = splitWords(*source.given);
  if (!startsWithWords(named, givn)) return {};
  std::vector<std::string> rest(
      named.begin() + static_cast<std::ptrdiff_t>(givn.size()), named.end());
  // One word that is not in lower case rejects them all: "John Jack" with GIVN John leaves {Jack},
  // which is no prefix.
  if (!std::all_of(rest.begin(), rest.end(), lowerCaseWord)) return {};
  return rest;
}

}  // namespace

NameParts nameParts(const gedcom::Name& source) {
  const std::string_view name = source.value;
  const size_t open = name.find('/');
  const size_t close =
      open == std::string_view::npos ? open : name.find('/', open + 1);
  std::string_view given = name.substr(0, open);
  std::string_view surname, suffix;
  if (open != std::string_view::npos) {
    // In "John /Smith/ Jr." the slashes are at 5 and 11, so 5 characters are taken. Without a
    // closing slash the surname runs to the end and there is no suffix.
    surname = name.substr(open + 1, close == std::string_view::npos
                                        ? std::string_view::npos
                                        : close - open - 1);
    if (close != std::string_view::npos) suffix = name.substr(close + 1);
  }
  NameParts parts;
  parts.given = splitWords(source.given ? *source.given : given);
  parts.surname = collapse(source.surname ? *source.surname : surname);
  // A prefix the surname pieces leave out stays with the surname.
  const std::vector<std::string> prefix = surnamePrefix(source, given, surname);
  // Prevents a doubled prefix: SPFX de with SURN "de Allen" stays "de Allen".
  if (!prefix.empty() && !startsWithWords(splitWords(parts.surname), prefix)) {
    std::string words;
    for (const std::string& word : prefix) words += word + " ";
    parts.surname = words + parts.surname;
    // Each prefix word brought a blank after it, which is left over when the surname itself is
    // empty.
    if (parts.surname.back() == ' ') parts.surname.pop_back();
  }
  // The text after the closing slash comes last, so "/Smith/ Sr." with NPFX Dr. gives Dr. as the
  // title. A blank NSFX or NPFX line is passed over.
  if (source.suffix && !trimBlanks(*source.suffix).empty()) {
    parts.title = collapse(*source.suffix);
  } else if (source.prefix && !trimBlanks(*source.prefix).empty()) {
    parts.title = collapse(*source.prefix);
  } else {
    parts.title = collapse(suffix);
  }
  return parts;
}

std::string plainName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  size_t i = 0;
  while (i < name.size()) {
    while (i < name.size() && (isBlank(name[i]) || name[i] == '/')) ++i;
    const size_t start = i;
    while (i < name.size() && !isBlank(name[i]) && name[i] != '/') ++i;
    if (i == start) continue;
    if (!out.empty()) out += ' ';
    out.append(name, start, i - start);
  }
  return out;
}

std::vector<std::string> placeLevels(std::string_view place) {
  std::vector<std::string> levels;
  levels.reserve(4);
  size_t start = 0;
  while (true) {
    const size_t comma = place.find(',', start);
    // In the last round comma is npos and the count is larger than what is left, which substr cuts
    // to the end of the text.
    levels.emplace_back(trimBlanks(place.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  while (!levels.empty() && levels.back().empty()) levels.pop_back();
  return levels;
}

}  // namespace gedcom_import
