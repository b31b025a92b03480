#include "gedcom_import/name_place.h"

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

NameParts nameParts(const gedcom::Name& source) {
  const std::string_view name = source.value;
  const size_t open = name.find('/');
  const size_t close =
      open == std::string_view::npos ? open : name.find('/', open + 1);
  std::string_view given = name.substr(0, open);
  std::string_view surname, suffix;
  if (open != std::string_view::npos) {
    surname = name.substr(open + 1, close == std::string_view::npos
                                        ? std::string_view::npos
                                        : close - open - 1);
    if (close != std::string_view::npos) suffix = name.substr(close + 1);
  }
  NameParts parts;
  parts.given = splitWords(source.given ? *source.given : given);
  parts.surname = collapse(source.surname ? *source.surname : surname);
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
    levels.emplace_back(trimBlanks(place.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  while (!levels.empty() && levels.back().empty()) levels.pop_back();
  return levels;
}

}  // namespace gedcom_import
