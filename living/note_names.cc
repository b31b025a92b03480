#include "living/note_names.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_map>

#include "paf/file_table.h"

namespace living {
namespace {

constexpr size_t kRecord = paf::kPafFiles[paf::kNoteFile].recordLength;
constexpr size_t kText = kRecord - 2;

uint16_t nextOf(const std::string& notes, size_t n) {
  const auto* at = reinterpret_cast<const uint8_t*>(notes.data() + n * kRecord);
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

void setNext(std::string& notes, size_t n, uint16_t next) {
  notes[n * kRecord] = static_cast<char>(next & 0xFF);
  notes[n * kRecord + 1] = static_cast<char>(next >> 8);
}

// The record numbers of a chain, as far as the file holds it.
std::vector<size_t> chainOf(const std::string& notes, uint16_t first) {
  std::vector<size_t> chain;
  std::set<size_t> seen;
  for (size_t n = first;
       n != 0 && (n + 1) * kRecord <= notes.size() && seen.insert(n).second;
       n = nextOf(notes, n)) {
    chain.push_back(n);
  }
  return chain;
}

// A letter or digit of a name (bytes above 127 are the letters of the
// code page).
bool wordByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
         (b >= 'a' && b <= 'z');
}

// The changes by the first word of their names, longest names first, so
// that a text is read once whatever the number of names.
using ChangesByWord =
    std::unordered_map<std::string, std::vector<const NameChange*>>;

ChangesByWord byFirstWord(const std::vector<NameChange>& changes) {
  ChangesByWord byWord;
  for (const NameChange& change : changes) {
    size_t end = 0;
    while (end < change.name.size() && wordByte(change.name[end])) ++end;
    if (end == 0) continue;
    byWord[change.name.substr(0, end)].push_back(&change);
  }
  return byWord;
}

// Replaces every name of `byWord` that stands as whole words in `text`.
bool replaceNames(std::string& text, const ChangesByWord& byWord) {
  bool changed = false;
  for (size_t at = 0; at < text.size();) {
    if (!wordByte(text[at]) || (at > 0 && wordByte(text[at - 1]))) {
      ++at;
      continue;
    }
    size_t word = at;
    while (word < text.size() && wordByte(text[word])) ++word;
    const auto found = byWord.find(text.substr(at, word - at));
    const NameChange* hit = nullptr;
    if (found != byWord.end()) {
      for (const NameChange* change : found->second) {
        const size_t end = at + change->name.size();
        if (text.compare(at, change->name.size(), change->name) == 0 &&
            (end == text.size() || !wordByte(text[end]))) {
          hit = change;
          break;
        }
      }
    }
    if (!hit) {
      at = word;
      continue;
    }
    text.replace(at, hit->name.size(), hit->standIn);
    at += hit->standIn.size();
    changed = true;
  }
  return changed;
}

// The chain's text bytes up to the zero that ends its last line.
std::string streamOf(const std::string& notes,
                     const std::vector<size_t>& chain) {
  std::string text;
  for (const size_t n : chain) text.append(notes, n * kRecord + 2, kText);
  const size_t last = text.find_last_not_of('\0');
  text.resize(last == std::string::npos ? 0 : std::min(text.size(), last + 2));
  return text;
}

// Puts `text` into the chain, taking records at the end of the file when
// it needs more (the header then counts them) and leaving records it needs
// no more blank. In a file that holds all the records it can, the text
// ends where the chain does.
void writeChain(std::string& notes, std::vector<size_t> chain,
                std::string text) {
  size_t needed = std::max<size_t>(1, (text.size() + kText - 1) / kText);
  if (chain.size() < needed) {
    notes.resize(notes.size() / kRecord * kRecord, '\0');
    while (chain.size() < needed && notes.size() / kRecord <= 0xFFFF) {
      chain.push_back(notes.size() / kRecord);
      notes.append(kRecord, '\0');
    }
    if (chain.size() < needed) {
      needed = chain.size();
      text.resize(needed * kText - 1);  // and its last line's end
      text += '\0';
    }
    char header[16];
    std::snprintf(header, sizeof header, " %-9u",
                  static_cast<unsigned>(notes.size() / kRecord - 1));
    notes.replace(0, 10, header, 10);
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    const size_t n = chain[i];
    notes.replace(n * kRecord, kRecord, kRecord, '\0');
    if (i >= needed) continue;
    const std::string part = text.substr(i * kText, kText);
    notes.replace(n * kRecord + 2, part.size(), part);
    setNext(notes, n, i + 1 < needed ? static_cast<uint16_t>(chain[i + 1]) : 0);
  }
}

}  // namespace

bool renameInNotes(std::string& notes,
                   const std::vector<std::uint16_t>& firstNotes,
                   std::vector<NameChange> changes) {
  if (changes.empty() || notes.size() < kRecord) return false;
  // The longest names first, so that "Robin Quennell Jr." goes whole.
  std::sort(changes.begin(), changes.end(),
            [](const NameChange& a, const NameChange& b) {
              return a.name.size() > b.name.size();
            });
  const ChangesByWord byWord = byFirstWord(changes);
  bool changed = false;
  for (const std::uint16_t first : firstNotes) {
    const std::vector<size_t> chain = chainOf(notes, first);
    if (chain.empty()) continue;
    std::string text = streamOf(notes, chain);
    if (!replaceNames(text, byWord)) continue;
    writeChain(notes, chain, text);
    changed = true;
  }
  return changed;
}

}  // namespace living
