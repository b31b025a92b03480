/*
 * Turns restriction marks into the line-based text of restricted.txt and back. marksText does the
 * writing; reading runs from readMarksFile, which fetches the text, through readMarks, which cuts
 * it into lines, to readLine, which puts each mark into one of the containers of Marks. The
 * readers add to the Marks they are given without clearing it, so marks read before a bad line
 * stay there. A new kind of mark has to be taught to marksText and readLine alike, or a written
 * file is refused on reading.
 */
#include "living/marks.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/whole_file.h"

namespace living {
namespace {

const char* markWord(Restriction mark) {
  return mark == Restriction::kPrivacy ? "privacy" : "confidential";
}

// The words are views into `line`, so they last only as long as the text behind it. Counting \r as
// a blank lets files with CRLF line ends read the same.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(" \t\r", at);
    if (start == std::string_view::npos) break;
    size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

// The whole word has to be a number from 1 to 65535: "12a" stops before the end, "70000" overflows
// the 16 bits, and 0 is refused.
bool readNumber(std::string_view word, std::uint16_t& n) {
  const auto [end, ec] =
      std::from_chars(word.data(), word.data() + word.size(), n);
  return ec == std::errc() && end == word.data() + word.size() && n > 0;
}

bool readLine(const std::vector<std::string_view>& words, Marks& marks) {
  std::uint16_t n = 0;
  if (words.size() != 3 || !readNumber(words[1], n)) return false;
  const std::string_view kind = words[0], what = words[2];
  const Restriction mark = readRestriction(what);
  // readRestriction also takes other cases and comma lists; comparing the word itself keeps
  // "PRIVACY" or "privacy,locked" from passing as a mark here.
  const bool recordMark = mark != Restriction::kNone &&
                          (what == "privacy" || what == "confidential");
  if (kind == "person") {
    // A repeated number is no error: emplace keeps the mark already there, and the comma makes the
    // result true either way.
    if (recordMark) return marks.persons.emplace(n, mark), true;
    if (what == "birth") return marks.births.insert(n), true;
    if (what == "death") return marks.deaths.insert(n), true;
    if (what == "notes") return marks.notes.insert(n), true;
  } else if (kind == "family") {
    if (recordMark) return marks.families.emplace(n, mark), true;
    if (what == "marriage") return marks.marriages.insert(n), true;
  }
  return false;
}

}  // namespace

std::string marksText(const Marks& marks) {
  std::ostringstream out;
  out << "# Restricted records and events this database holds; programs that\n"
         "# open it hide them unless --show-restricted is given.\n";
  for (const auto& [rin, mark] : marks.persons) {
    out << "person " << rin << ' ' << markWord(mark) << '\n';
  }
  for (const auto& [set, word] :
       {std::pair{&marks.births, "birth"}, std::pair{&marks.deaths, "death"},
        std::pair{&marks.notes, "notes"}}) {
    for (const std::uint16_t rin : *set)
      out << "person " << rin << ' ' << word << '\n';
  }
  for (const auto& [mrin, mark] : marks.families) {
    out << "family " << mrin << ' ' << markWord(mark) << '\n';
  }
  for (const std::uint16_t mrin : marks.marriages) {
    out << "family " << mrin << " marriage\n";
  }
  return out.str();
}

bool readMarks(std::string_view text, Marks& marks, std::string& error) {
  size_t number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack its newline. npos + 1 would wrap to 0, remove nothing and loop for
    // ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const auto words = wordsOf(line);
    // Only a "#" that opens the first word makes a comment; "person 5 birth # x" has five words
    // and is refused.
    if (words.empty() || words[0].starts_with('#')) continue;
    if (!readLine(words, marks)) {
      error = "line " + std::to_string(number) +
              " is no mark: " + std::string(line);
      return false;
    }
  }
  return true;
}

bool readMarksFile(const std::string& dir, Marks& marks, std::string& error) {
  const std::string path = platform::joinPath(dir, kMarksFileName);
  if (::access(path.c_str(), F_OK) != 0) return true;
  std::string text;
  if (!platform::readWholeFile(path, text,
                               platform::FileKinds::kOrdinaryOnly)) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (readMarks(text, marks, error)) return true;
  error = path + ": " + error;
  return false;
}

}  // namespace living
