#include "platform/command_line.h"

#include <getopt.h>

#include <algorithm>

namespace platform {
namespace {

// getopt_long returns a long option as this number plus its index.
constexpr int kLongBase = 256;

// One parse: the words as getopt_long wants them, and what it has found.
class Scan {
 public:
  Scan(const std::vector<std::string>& words, const CommandGrammar& grammar);
  CommandLine run();

 private:
  void describe();
  bool take(int c, int at);
  bool takeLong(size_t index, int at);
  bool takeLetter(char letter, int at);
  bool missing(int option, int at);
  bool unknown(int at);
  void add(size_t index, int at);
  int next() {
    return getopt_long(argc(), argv_.data(), letters_.c_str(), longs_.data(),
                       nullptr);
  }
  int argc() const { return static_cast<int>(words_.size()); }
  std::string wordAt(int at) const { return argv_[at]; }

  const CommandGrammar& grammar_;
  std::vector<OptionSpec> entries_;   // the grammar's, then --help, --version
  std::vector<std::string> words_;  // a program name, then the words
  std::vector<char*> argv_;         // the words as getopt_long reads them
  std::string letters_;
  std::vector<option> longs_;
  CommandLine line_;
};

Scan::Scan(const std::vector<std::string>& words, const CommandGrammar& grammar)
    : grammar_(grammar),
      entries_(grammar.options.begin(), grammar.options.end()) {
  if (grammar.programWords) {
    entries_.push_back({.name = "help"});
    entries_.push_back({.name = "version"});
  }
  words_.push_back("");
  words_.insert(words_.end(), words.begin(), words.end());
  for (std::string& word : words_) argv_.push_back(word.data());
  argv_.push_back(nullptr);
  describe();
}

// The option letters and the long options in getopt_long's terms.
void Scan::describe() {
  // "+": stop at the first operand; "-": hand each operand back in its place.
  // ":": no messages of getopt's own, and ':' for a missing value.
  letters_ = grammar_.optionsFirst ? "+:" : "-:";
  for (size_t i = 0; i < entries_.size(); ++i) {
    const OptionSpec& entry = entries_[i];
    if (entry.letter != 0) {
      letters_ += entry.letter;
      if (entry.takesValue) letters_ += ':';
    }
    if (entry.name != nullptr) {
      longs_.push_back({entry.name, entry.takesValue ? required_argument : 0,
                        nullptr, kLongBase + static_cast<int>(i)});
    }
  }
  longs_.push_back({nullptr, 0, nullptr, 0});
}

CommandLine Scan::run() {
  // 0, not 1: glibc then starts afresh, forgetting a group of letters that
  // an earlier parse left half read.
  optind = 0;
  for (;;) {
    // The word being read: getopt_long moves on once it has taken all of it.
    const int at = std::max(optind, 1);
    const int c = next();
    if (c == -1) {
      line_.endOfOptions = at < argc() && wordAt(at) == "--";
      for (int i = optind; i < argc(); ++i) line_.operands.push_back(wordAt(i));
      break;
    }
    if (!take(c, at)) break;
  }
  return std::move(line_);
}

// False once the reading has stopped at a fault.
bool Scan::take(int c, int at) {
  if (c == 1) {
    line_.operands.push_back(optarg);
    return true;
  }
  if (c == ':') return missing(optopt, at);
  if (c == '?') return unknown(at);
  if (c >= kLongBase) return takeLong(static_cast<size_t>(c - kLongBase), at);
  return takeLetter(static_cast<char>(c), at);
}

bool Scan::takeLong(size_t index, int at) {
  const std::string word = "--" + std::string(entries_[index].name);
  const std::string given = wordAt(at);
  const bool whole = given == word || (entries_[index].takesValue &&
                                       given.starts_with(word + "="));
  if (!whole) return unknown(at);  // getopt_long took an abbreviation
  add(index, at);
  return true;
}

bool Scan::takeLetter(char letter, int at) {
  // Still in the same word: more letters follow this one.
  if (!grammar_.letterGroups && optind == at) return unknown(at);
  const auto entry = std::find_if(
      entries_.begin(), entries_.end(),
      [letter](const OptionSpec& s) { return s.letter == letter; });
  add(static_cast<size_t>(entry - entries_.begin()), at);
  return true;
}

void Scan::add(size_t index, int at) {
  if (index >= grammar_.options.size()) {  // --help, then --version
    (index == grammar_.options.size() ? line_.help : line_.version) = true;
    return;
  }
  GivenOption given;
  given.index = index;
  if (entries_[index].takesValue) {
    given.value = optarg;
    given.joined = optind == at + 1;
  }
  line_.options.push_back(std::move(given));
}

bool Scan::missing(int option, int at) {
  if (option >= kLongBase) {
    const std::string word =
        "--" + std::string(entries_[option - kLongBase].name);
    if (wordAt(at) != word) return unknown(at);  // an abbreviation
    line_.faultWord = word;
  } else {
    line_.faultWord = std::string("-") + static_cast<char>(option);
  }
  line_.fault = CommandLineFault::kMissingValue;
  return false;
}

bool Scan::unknown(int at) {
  const std::string word = wordAt(at);
  if (grammar_.dashWordsAreOperands && word.size() > 1 && word[0] == '-' &&
      word[1] != '-') {
    while (optind == at) next();  // the word's other letters
    line_.operands.push_back(word);
    return true;
  }
  line_.fault = CommandLineFault::kUnknownOption;
  line_.faultWord = word;
  return false;
}

}  // namespace

std::string CommandLine::faultMessage() const {
  switch (fault) {
    case CommandLineFault::kNone:
      return "";
    case CommandLineFault::kUnknownOption:
      return "unknown option " + faultWord;
    case CommandLineFault::kMissingValue:
      return faultWord + " needs a value";
  }
  return "";
}

CommandLine parseCommandLine(const std::vector<std::string>& words,
                             const CommandGrammar& grammar) {
  return Scan(words, grammar).run();
}

std::optional<CommandLine> readCommandLine(
    const std::vector<std::string>& words, const CommandGrammar& grammar,
    const std::function<bool(const GivenOption&)>& take, std::string& error) {
  CommandLine line = parseCommandLine(words, grammar);
  for (const GivenOption& given : line.options) {
    if (!take(given)) return std::nullopt;
  }
  if (line.fault != CommandLineFault::kNone) {
    error = line.faultMessage();
    return std::nullopt;
  }
  return line;
}

}  // namespace platform
