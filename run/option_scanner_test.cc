/*
 * Runs the scanner over short command lines and compares the options found, the text on standard
 * error and the place where scanning stopped. scanAll calls scanOption until it returns -1 and
 * collects everything in a Scan, so a test needs only the words after the program name.
 */
#include "run/option_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace run {
namespace {

// Only "d" stands without a colon, so it is the one letter that can be followed by another in the
// same word.
constexpr const char* kLetters = "r:s:n:S:C:R:M:L:m:p:d";

// Scans all options of `words` (after the program name "chart") and returns
// them as "letter=arg" items, plus what went to standard error.
struct Scan {
  std::vector<std::string> items;
  std::string err;
  OptionScanner state;
};

Scan scanAll(std::vector<std::string> words) {
  // Inserted before the pointers are collected, because an insertion may move the strings.
  words.insert(words.begin(), "chart");
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  auto console = platform::Console::capturing();
  Scan scan;
  for (int16_t c; (c = scanOption(scan.state, static_cast<int>(argv.size()),
                                  argv.data(), kLetters, console)) != -1;) {
    std::string item(1, static_cast<char>(c));
    // After '?' `optArg` may still hold the argument of an earlier option, so it is not shown.
    if (c != '?' && scan.state.optArg)
      item += "=" + std::string(scan.state.optArg);
    scan.items.push_back(item);
  }
  scan.err = console.capturedErr();
  return scan;
}

using Items = std::vector<std::string>;

TEST(ScanOption, WordsAndArguments) {
  EXPECT_EQ(Items{}, scanAll({}).items);
  EXPECT_EQ(Items{"r=5"}, scanAll({"-r5"}).items);
  EXPECT_EQ(Items{"r=5"}, scanAll({"-r", "5"}).items);
  EXPECT_EQ(Items{"r=-5"}, scanAll({"-r", "-5"}).items);
  EXPECT_EQ(Items{"R=x"}, scanAll({"-Rx"}).items);
  EXPECT_EQ((Items{"d", "r=5"}), scanAll({"-dr", "5"}).items);
  EXPECT_EQ(Items{}, scanAll({"7", "-r", "9"}).items);
}

TEST(ScanOption, SingleHyphenIsNoOption) {
  Scan s = scanAll({"-", "-r", "5"});
  EXPECT_EQ(Items{}, s.items);
  // The lone hyphen is left for the caller, whereas "--" below is stepped over.
  EXPECT_EQ(1, s.state.optIndex);
}

TEST(ScanOption, DoubleHyphenEndsAndIsTaken) {
  Scan s = scanAll({"--", "-r", "5"});
  EXPECT_EQ(Items{}, s.items);
  EXPECT_EQ(2, s.state.optIndex);
}

TEST(ScanOption, IllegalLetterReportsAndStaysOnTheWord) {
  Scan s = scanAll({"-xd"});
  EXPECT_EQ((Items{"?", "d"}), s.items);
  EXPECT_EQ("chart: illegal option -- x\n", s.err);
  // The colon occurs in the letter list, yet must be refused as an option.
  EXPECT_EQ("chart: illegal option -- :\n", scanAll({"-:"}).err);
}

TEST(ScanOption, MissingArgument) {
  Scan s = scanAll({"-n"});
  EXPECT_EQ(Items{"?"}, s.items);
  EXPECT_EQ("chart: option requires an argument -- n\n", s.err);
  // Back at 1, so the scanner does not stay inside a word it has finished.
  EXPECT_EQ(1, s.state.optPos);
}

}  // namespace
}  // namespace run
