/*
 * Checks parseCommandLine against three small grammars, which between them turn on free order,
 * letter groups and one-dash operands. summary() folds a parsed line into one string, and
 * expectCases() compares that string with the expected one for each table row, so a row covers
 * options, joined values, operands, flags and fault at once. Two more tests call the parser
 * directly, for what one parse could leave to the next and for the environment.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

// A tool whose options and operands mix, with two letters.
constexpr OptionSpec kMixed[] = {
    {.letter = 'h'},
    {.name = "replace"},
    {.name = "quiet", .letter = 'q'},
    {.name = "ancestors-of", .takesValue = true},
};
// A tool whose first operand ends the options, with groups of letters.
constexpr OptionSpec kLetters[] = {
    {.letter = 'u'},
    {.letter = 'b'},
    {.letter = 'l', .takesValue = true},
};
// A tool whose words of one dash are operands.
constexpr OptionSpec kLong[] = {
    {.name = "png", .takesValue = true},
    {.name = "paper", .takesValue = true},
};
// The grammar keeps only a span over kMixed, so the table must outlive it; programWords stays
// true, which is why rows here expect HELP and VERSION.
const CommandGrammar kMixedGrammar{kMixed};
// With programWords off, "--help" is a word like any other and must come back as an unknown
// option.
const CommandGrammar kLettersGrammar{.options = kLetters,
                                     .optionsFirst = true,
                                     .letterGroups = true,
                                     .programWords = false};
// One-dash operands are allowed only where no option has a letter, so an entry added to kLong must
// not get one.
const CommandGrammar kLongGrammar{.options = kLong,
                                  .dashWordsAreOperands = true};

// The options (name or letter, "=value", "+" when joined), "|", the
// operands, then the flags and the fault.
std::string summary(const CommandLine& line, const CommandGrammar& grammar) {
  std::string text;
  for (const GivenOption& given : line.options) {
    // given.index points into the grammar's table, so summary() needs the same grammar the line
    // was parsed with.
    const OptionSpec& entry = grammar.options[given.index];
    text += entry.name ? entry.name : std::string(1, entry.letter);
    // The "+" tells apart two empty values: "--ancestors-of=" gives "ancestors-of=+", while
    // "--ancestors-of" followed by an empty word gives "ancestors-of=".
    if (entry.takesValue) text += "=" + given.value + (given.joined ? "+" : "");
    text += " ";
  }
  text += "|";
  // The space before each operand keeps an empty one visible: "-" and "" give "| - " with a
  // trailing space.
  for (const std::string& operand : line.operands) text += " " + operand;
  if (line.help) text += " HELP";
  if (line.version) text += " VERSION";
  if (line.endOfOptions) text += " END";
  if (line.fault != CommandLineFault::kNone)
    text += " (" + line.faultMessage() + ")";
  return text;
}

struct Case {
  std::vector<std::string> words;
  const char* summary;
};

void expectCases(const CommandGrammar& grammar,
                 const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_EQ(c.summary, summary(parseCommandLine(c.words, grammar), grammar));
  }
}

TEST(ParseCommandLine, OptionsAndOperandsMixed) {
  expectCases(
      kMixedGrammar,
      {{{}, "|"},
       {{"a", "--replace", "b", "-q"}, "replace quiet | a b"},
       {{"-h", "--quiet"}, "h quiet |"},
       {{"--ancestors-of", "x", "a"}, "ancestors-of=x | a"},
       {{"--ancestors-of=x=y"}, "ancestors-of=x=y+ |"},
       {{"--ancestors-of=", "a"}, "ancestors-of=+ | a"},
       {{"--ancestors-of", "--help"}, "ancestors-of=--help |"},
       {{"--ancestors-of", ""}, "ancestors-of= |"},
       {{"--", "--replace", "-q"}, "| --replace -q END"},
       {{"a", "--", "--"}, "| a -- END"},
       {{"-", ""}, "| - "},
       {{"x", "--version", "--help"}, "| x HELP VERSION"},
       {{"a", "--ancestors-of"}, "| a (--ancestors-of needs a value)"},
       {{"--replace", "--bogus", "a"}, "replace | (unknown option --bogus)"},
       {{"--rep"}, "| (unknown option --rep)"},
       {{"--h"}, "| (unknown option --h)"},
       {{"--ancestors"}, "| (unknown option --ancestors)"},
       {{"--ancestors", "x"}, "| (unknown option --ancestors)"},
       {{"--replace=1"}, "| (unknown option --replace=1)"},
       {{"--help=x"}, "| (unknown option --help=x)"},
       {{"--=x"}, "| (unknown option --=x)"},
       {{"-hq"}, "| (unknown option -hq)"},
       {{"-qh"}, "| (unknown option -qh)"},
       {{"-x"}, "| (unknown option -x)"}});
}

// A fault in a group keeps the letters read before it: "-bl" gives b, then l finds neither the
// rest of a word nor a next word. The fault names "-l" there, but the whole word "-ux" for an
// unknown letter.
TEST(ParseCommandLine, GroupsOfLettersBeforeTheOperands) {
  expectCases(kLettersGrammar,
              {{{"-ub", "-l5", "in", "-u"}, "u b l=5+ | in -u"},
               {{"-ul", "200", "in"}, "u l=200 | in"},
               {{"-l", "-u"}, "l=-u |"},
               {{"-u", "--", "-b"}, "u | -b END"},
               {{"in", "--"}, "| in --"},
               {{"-", "in"}, "| - in"},
               {{"-l"}, "| (-l needs a value)"},
               {{"-bl"}, "b | (-l needs a value)"},
               {{"-ux"}, "u | (unknown option -ux)"},
               {{"--help"}, "| (unknown option --help)"}});
}

TEST(ParseCommandLine, WordsOfOneDashAsOperands) {
  expectCases(kLongGrammar,
              {{{"-x", "--png", "d", "-xy", "o"}, "png=d | -x -xy o"},
               {{"--paper=a4", "-"}, "paper=a4+ | -"},
               {{"--p", "x"}, "| (unknown option --p)"},
               {{"--pn", "x"}, "| (unknown option --pn)"},
               {{"--pn"}, "| (unknown option --pn)"},
               {{"--png"}, "| (--png needs a value)"},
               {{"--"}, "| END"}});
}

// A parse that stopped inside a group of letters leaves nothing behind.
TEST(ParseCommandLine, EachParseStartsAfresh) {
  // Each faulty parse is followed by one with the other grammar, and the second round repeats this
  // after a parse that succeeded.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(
        "u | (unknown option -uxb)",
        summary(parseCommandLine({"-uxb"}, kLettersGrammar), kLettersGrammar));
    EXPECT_EQ(
        "| (unknown option -hq)",
        summary(parseCommandLine({"-hq", "-q"}, kMixedGrammar), kMixedGrammar));
    EXPECT_EQ("b | in", summary(parseCommandLine({"-b", "in"}, kLettersGrammar),
                                kLettersGrammar));
  }
}

// The order is the grammar's own: POSIXLY_CORRECT does not make a tool whose
// options and operands mix stop at its first operand.
TEST(ParseCommandLine, TheEnvironmentDoesNotChangeTheOrder) {
  ::setenv("POSIXLY_CORRECT", "1", 1);
  // The parse must run while the variable is set; the result is compared later, once it is
  // removed.
  const CommandLine line = parseCommandLine({"a", "--replace"}, kMixedGrammar);
  ::unsetenv("POSIXLY_CORRECT");
  EXPECT_EQ("replace | a", summary(line, kMixedGrammar));
}

}  // namespace
}  // namespace platform
