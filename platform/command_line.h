#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The words of a tool's command line taken apart into options and operands
// by the C library's getopt_long, with the rules every tool shares:
// - an option is a long word "--name" or, where it has a letter, "-l";
// - a value is joined to its option ("--name=VALUE", "-lVALUE") or is the
//   next word, whatever that word looks like;
// - a long word counts only whole: "--rep" is no abbreviation of "--replace";
// - "--" ends the options: every word after it is an operand;
// - "--help" and "--version" are known to every tool that takes them
//   (CommandGrammar::programWords);
// - the words are read in order, and the reading stops at the first word at
//   fault (CommandLine::fault): what came before it is kept.
// What a tool does with each option, each operand and a fault (its message,
// its exit status) is its own affair.
//
// getopt_long keeps its place in globals; each parse starts it afresh, so a
// process may parse any number of command lines, one at a time.
namespace platform {

struct OptionSpec {
  const char* name = nullptr;  // the long word without "--"; nullptr: none
  char letter = 0;             // a letter or digit for "-l"; 0: none
  bool takesValue = false;
};

struct CommandGrammar {
  std::span<const OptionSpec> options;
  // The first operand ends the options; otherwise options and operands may
  // come in any order.
  bool optionsFirst = false;
  // Letters may share one dash: "-ub" is "-u -b". Otherwise a word of two
  // or more letters is an unknown option.
  bool letterGroups = false;
  // A word of one dash and some letters ("-x") is an operand.
  // Requires: no option has a letter.
  bool dashWordsAreOperands = false;
  // --help and --version set CommandLine::help and ::version.
  bool programWords = true;
};

struct GivenOption {
  size_t index = 0;     // into CommandGrammar::options
  std::string value;    // empty for an option that takes none
  bool joined = false;  // the value stood in the option's own word
};

enum class CommandLineFault {
  kNone,
  kUnknownOption,  // no such option, an abbreviation, a value to an option
                   // that takes none, or a group of letters not allowed
  kMissingValue,   // the last word is an option that needs a value
};

struct CommandLine {
  std::vector<GivenOption> options;   // in the order given
  std::vector<std::string> operands;  // in the order given
  bool help = false;
  bool version = false;
  bool endOfOptions = false;  // "--" was one of the words
  CommandLineFault fault = CommandLineFault::kNone;
  // The word at fault as given; for a missing value the option ("--index",
  // "-l").
  std::string faultWord;

  // "unknown option WORD" or "WORD needs a value"; empty without a fault.
  std::string faultMessage() const;
};

// Takes apart `words`, the words after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& words,
                             const CommandGrammar& grammar);

// Takes apart `words` and hands each option in turn to `take`, which gives
// false (with `error` set) for a value it refuses. Gives nothing, with
// `error` set, for that or for the fault of the words ("unknown option X",
// "X needs a value"); else the command line, for its help, version and
// operands.
std::optional<CommandLine> readCommandLine(
    const std::vector<std::string>& words, const CommandGrammar& grammar,
    const std::function<bool(const GivenOption&)>& take, std::string& error);

}  // namespace platform
