/*
 * Turns the words of the command line into an Options, or into one message saying what is wrong.
 * parseOptions gives platform::readCommandLine the table of options and a callback; setOption then
 * stores each given option by its index in that table, checking values with choose and
 * readGenerations or passing them to the living library. Checks that need the whole line, on the
 * privacy settings and the number of operands, come after the options are read. The functions
 * share one `error` string, and a false or empty result goes with a message in it.
 */
#include "pedigree_pdf/options.h"

#include <charconv>
#include <initializer_list>

#include "platform/command_line.h"

namespace pedigree_pdf {

// Printed alone after a wrong command line, and in front of kHelp for --help.
const char kUsage[] =
    "usage: pedigree-pdf [options] INPUT OUTPUT.pdf\n"
    "       pedigree-pdf --find WORDS INPUT\n";

// Starts with an empty line to stand apart from kUsage and ends in a colon because main prints
// living::kOptionsHelp straight after it. The defaults in brackets repeat those set in Options and
// must change with them.
const char kHelp[] =
    "\n"
    "Draws the cascading pedigree charts of one person of a family file, with\n"
    "their notes and the index of names, into one PDF whose charts link to\n"
    "each other. INPUT is a GEDCOM file (gzipped, or in a zip archive or a\n"
    "GEDCOM 7 .gdz archive, as well) or a folder holding a PAF database.\n"
    "A GEDCOM file of more persons than one PAF database holds (65535) is\n"
    "read into an index: give --person, and the charts are made from the\n"
    "database of that person's ancestry; --find then lists cross-references\n"
    "and no RINs.\n"
    "\n"
    "  --person WHO      the person of chart 1: a cross-reference (@I58@), a\n"
    "                    RIN (58), or words of the name, with a year of birth\n"
    "                    or death if need be (\"charl windsor 1948\");\n"
    "                    RIN 1 by default\n"
    "  --spouse WHO|none the spouse beside that person; by default the partner\n"
    "                    of the first marriage\n"
    "  --find WORDS      list the persons that WORDS name, best first\n"
    "  --printer epson|hp  the printer whose pages are drawn (epson)\n"
    "  --generations N   continuation charts only up to generation N\n"
    "  --no-rins         no RIN after the names\n"
    "  --no-mrins        no MRIN in the run's settings\n"
    "  --no-notes        no notes pages\n"
    "  --legend          the legend of ordinance codes on every chart\n"
    "  --no-index        no index of names\n"
    "  --paper letter|a4 the sheet size (letter)\n"
    "  --style typeset|printer  charts typeset from the family file's data,\n"
    "                    or the printer's pages of the report (typeset)\n"
    "  --png DIR         also one PNG file per page in DIR\n"
    "  --keep DIR        also keep the PAF database, pedigree.rpt and\n"
    "                    pedigree.ndx in DIR, for a printer that takes them\n"
    "  --member NAME     the GEDCOM file NAME of an archive that holds several\n"
    "  --force           replace OUTPUT even when it is not a PDF\n"
    "  --quiet           no summary\n"
    "  --help, --version\n"
    "\n"
    "Persons presumed living (no death, burial or cremation recorded, no own\n"
    "date more than 110 years back, no parent born more than 130 or child\n"
    "born more than 90 years back) are shown as --living says; records and\n"
    "events marked RESN confidential or privacy are hidden unless\n"
    "--show-restricted:\n";

namespace {

// Positions in kOptions: kPerson is 0 and kShowRestricted is 19. A new option needs its entry at
// the same place in both lists, or setOption would store a value under the wrong option.
enum OptionIndex {
  kPerson,
  kSpouse,
  kFind,
  kPrinter,
  kGenerations,
  kNoRins,
  kNoMrins,
  kNoNotes,
  kLegend,
  kNoIndex,
  kPaper,
  kStyle,
  kPng,
  kKeep,
  kQuiet,
  kMember,
  kForce,
  kLiving,
  kLivingYears,
  kShowRestricted,
};

// In the order of OptionIndex. An entry without takesValue is a plain switch, and its case in
// setOption ignores the value. The last three entries come from the living library, so their names
// are kept there.
constexpr platform::OptionSpec kOptions[] = {
    {.name = "person", .takesValue = true},
    {.name = "spouse", .takesValue = true},
    {.name = "find", .takesValue = true},
    {.name = "printer", .takesValue = true},
    {.name = "generations", .takesValue = true},
    {.name = "no-rins"},
    {.name = "no-mrins"},
    {.name = "no-notes"},
    {.name = "legend"},
    {.name = "no-index"},
    {.name = "paper", .takesValue = true},
    {.name = "style", .takesValue = true},
    {.name = "png", .takesValue = true},
    {.name = "keep", .takesValue = true},
    {.name = "quiet", .letter = 'q'},
    {.name = "member", .takesValue = true},
    {.name = "force"},
    living::kLivingOption,
    living::kLivingYearsOption,
    living::kShowRestrictedOption,
};

// One of `choices` for the option named `name`; false with a message.
bool choose(const std::string& value, const char* name,
            std::initializer_list<const char*> choices, std::string& error) {
  // The comparison is exact, so "A4" is refused where "a4" is taken. `error` is left alone on a
  // match.
  for (const char* choice : choices) {
    if (value == choice) return true;
  }
  error = std::string("--") + name + " takes ";
  // Empty before the first choice and " or " from then on: --paper A3 gives "--paper takes letter
  // or a4, not 'A3'".
  const char* separator = "";
  for (const char* choice : choices) {
    error += separator;
    error += choice;
    separator = " or ";
  }
  error += ", not '" + value + "'";
  return false;
}

// Stores a whole number from 1 to 32767; on failure `generations` keeps its old value.
bool readGenerations(const std::string& value, int& generations,
                     std::string& error) {
  int n = 0;
  const auto [end, ec] =
      std::from_chars(value.data(), value.data() + value.size(), n);
  // from_chars stops at the first character that is no digit, so "12x" gives 12 and only the test
  // of `end` refuses it. An empty value or one too large for int sets `ec`; "-3" and "40000" are
  // read and then fail the range.
  if (ec != std::errc() || end != value.data() + value.size() || n < 1 ||
      n > 32767) {
    error = "--generations takes a number from 1 to 32767, not '" + value +
            "'";
    return false;
  }
  generations = n;
  return true;
}

// Stores one option in `o`; false, with a message in `error`, when its value is refused. Values of
// --person, --spouse, --png, --keep and --member are taken unchecked, as judging them needs the
// family file or the disk.
bool setOption(const platform::GivenOption& given, Options& o,
               std::string& error) {
  const std::string& value = given.value;
  switch (given.index) {
    case kPerson: o.person = value; break;
    case kSpouse: o.spouse = value; break;
    case kFind:
      o.find = value;
      // Kept apart from the words so that --find with empty words still counts as a search and not
      // as a request for a PDF.
      o.finding = true;
      break;
    case kPrinter:
      // Checked before it is stored, since the comparison below would quietly take a misspelt name
      // for epson.
      if (!choose(value, "printer", {"epson", "hp"}, error)) return false;
      o.chart.hpPrinter = value == "hp";
      break;
    case kGenerations:
      return readGenerations(value, o.chart.generations, error);
    case kNoRins: o.chart.rins = false; break;
    case kNoMrins: o.chart.mrins = false; break;
    case kNoNotes: o.chart.notes = false; break;
    case kLegend: o.chart.legend = true; break;
    case kNoIndex: o.index = false; break;
    case kPaper:
      if (!choose(value, "paper", {"letter", "a4"}, error)) return false;
      o.paper = value;
      break;
    case kStyle:
      if (!choose(value, "style", {"typeset", "printer"}, error)) return false;
      o.style = value;
      break;
    case kPng: o.pngDir = value; break;
    case kKeep: o.keepDir = value; break;
    case kQuiet: o.quiet = true; break;
    case kMember: o.member = value; break;
    case kForce: o.force = true; break;
    case kLiving:
    case kLivingYears:
    case kShowRestricted:
      // takeOption knows its options by name, not by this file's index, so the name is looked up
      // in the table. A result other than kTaken ends the parsing.
      return living::takeOption(kOptions[given.index].name, value, o.privacy,
                                error) == living::OptionTaken::kTaken;
  }
  return true;
}

}  // namespace

// `error` gets the bare message: main puts the program's name before it and the usage after it.
std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    std::string& error) {
  Options o;
  const auto line = platform::readCommandLine(
      args, {.options = kOptions},
      [&](const platform::GivenOption& given) {
        return setOption(given, o, error);
      },
      error);
  // The message is already in `error`, from the reader or from setOption, which were given the
  // same string.
  if (!line) return std::nullopt;
  o.help = line->help;
  o.version = line->version;
  // Returned before the checks below so that --help and --version work without INPUT and OUTPUT.
  if (o.help || o.version) return o;
  // Waits until the options are all read, because it judges the privacy settings together and
  // their order on the line is free.
  if (!living::checkOptions(o.privacy, error)) return std::nullopt;
  // WORDS is the value of --find and not an operand, so "--find charl family.ged" leaves one
  // operand. Without --find, "family.ged" alone is one too few.
  const size_t wanted = o.finding ? 1 : 2;
  if (line->operands.size() != wanted) {
    error = o.finding ? "--find takes WORDS and then INPUT"
                      : "give INPUT and OUTPUT.pdf";
    return std::nullopt;
  }
  o.input = line->operands[0];
  // A search writes no PDF, so `output` stays empty and there is no second operand to read.
  if (!o.finding) o.output = line->operands[1];
  return o;
}

}  // namespace pedigree_pdf
