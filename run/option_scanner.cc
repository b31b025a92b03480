/*
 * Takes one option off the command line per call and keeps its place in the OptionScanner between
 * calls. `optPos` 1 means that a new word begins; a larger value means that letters of the current
 * word remain, as with "d" and "r" in "-dr".
 */
#include "run/option_scanner.h"

#include <cstring>
#include <string_view>

namespace run {
namespace {

// Three raw writes, as the old program made them: the program name, the text,
// then the letter and a line feed.
void report(platform::Console& console, const char* name, const char* text,
            char letter) {
  console.err(name);
  console.err(text);
  const char tail[2] = {letter, '\n'};
  console.err(std::string_view(tail, 2));
}

}  // namespace

int16_t scanOption(OptionScanner& s, int argc, char** argv, const char* letters,
                   platform::Console& console) {
  // Only a new word is tested for being an option; inside a word the hyphen has already been seen.
  if (s.optPos == 1) {
    if (s.optIndex < 0 || s.optIndex >= argc || argv[s.optIndex][0] != '-' ||
        argv[s.optIndex][1] == '\0') {
      return -1;
    }
    if (std::strcmp(argv[s.optIndex], "--") == 0) {
      ++s.optIndex;
      return -1;
    }
  }
  const char* word = argv[s.optIndex];
  const char letter = word[s.optPos];
  const char* inList = std::strchr(letters, letter);
  // The colon is excluded by name, since strchr would find it in the list as an argument mark.
  if (letter == ':' || inList == nullptr) {
    report(console, argv[0], ": illegal option -- ", letter);
    ++s.optPos;
    if (word[s.optPos] == '\0') {
      ++s.optIndex;
      s.optPos = 1;
    }
    return '?';
  }
  if (inList[1] == ':') {
    // The rest of the word is the argument: "-r5" gives "5".
    if (word[s.optPos + 1] != '\0') {
      s.optArg = word + s.optPos + 1;
      ++s.optIndex;
    } else {
      ++s.optIndex;
      if (s.optIndex >= argc) {
        report(console, argv[0], ": option requires an argument -- ", letter);
        s.optPos = 1;
        return '?';
      }
      // Taken whatever it starts with, so "-r -5" gives "-5".
      s.optArg = argv[s.optIndex];
      ++s.optIndex;
    }
    s.optPos = 1;
    return letter;
  }
  ++s.optPos;
  if (word[s.optPos] == '\0') {
    s.optPos = 1;
    ++s.optIndex;
  }
  s.optArg = nullptr;
  return letter;
}

}  // namespace run
