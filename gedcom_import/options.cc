/*
 * Turns the command line into Options, or into an error text and false. The platform parser
 * matches the words against kOptions; parseOptions then hands the living options to
 * living::takeOption and the others to setOption, and only afterwards looks at the parser's fault,
 * help, version and the operands. On false, options may already be partly filled, so the caller
 * must not go on with them.
 */
#include "gedcom_import/options.h"

#include "platform/command_line.h"

namespace gedcom_import {
namespace {

// These are the positions in kOptions, entry for entry: a new option goes into both lists at the
// same place. The three options of living/ stay last, because parseOptions takes kLiving and
// everything after it as theirs.
enum OptionIndex {
  kHelpLetter,
  kReplace,
  kQuiet,
  kAncestorsOf,
  kNoFacts,
  kNoSources,
  kMember,
  kLiving,
  kLivingYears,
  kShowRestricted,
};
constexpr platform::OptionSpec kOptions[] = {
    {.letter = 'h'},  // -h, as --help
    {.name = "replace"},
    {.name = "quiet", .letter = 'q'},
    {.name = "ancestors-of", .takesValue = true},
    {.name = "no-facts"},
    {.name = "no-sources"},
    {.name = "member", .takesValue = true},
    living::kLivingOption,
    living::kLivingYearsOption,
    living::kShowRestrictedOption,
};

constexpr char kNoAncestor[] = "--ancestors-of needs a cross-reference (@I42@)";

// False for "--ancestors-of=" with nothing after it; an empty next word is
// taken as it stands, as the whole file.
bool setOption(const platform::GivenOption& given, Options& options) {
  switch (given.index) {
    case kHelpLetter:
      options.help = true;
      break;
    case kReplace:
      options.replace = true;
      break;
    case kQuiet:
      options.quiet = true;
      break;
    case kAncestorsOf:
      if (given.joined && given.value.empty()) return false;
      // Given twice, the later value replaces the earlier one.
      options.ancestorsOf = given.value;
      break;
    case kNoFacts:
      options.noFacts = true;
      break;
    case kNoSources:
      options.noSources = true;
      break;
    case kMember:
      options.member = given.value;
      break;
    default:  // the options of living/, taken by parseOptions
      break;
  }
  return true;
}

}  // namespace

// main prints this after an error message as well as for --help, and the exit status line has to
// agree with what main returns.
const char kUsage[] =
    "usage: paf-import [--ancestors-of XREF] [--no-facts] [--no-sources]\n"
    "                  [--member NAME] [--living full|names|private]\n"
    "                  [--living-years N] [--show-restricted] [--replace]\n"
    "                  [--quiet] GEDCOM DIR\n"
    "Reads a GEDCOM file and writes the five PAF files of its persons and\n"
    "families into DIR (made when missing), with DIR/xrefs.txt (RIN, GEDCOM\n"
    "cross-reference, name, birth and death of every person) and\n"
    "DIR/import-report.txt (everything that did not fit). The GEDCOM file\n"
    "may come gzipped (.ged.gz) or in a zip archive (.zip, GEDCOM 7 .gdz).\n"
    "  --ancestors-of XREF  only that person, their spouses and ancestors\n"
    "  --no-facts           no events, attributes or sources in the notes\n"
    "  --no-sources         no source citations in the notes\n"
    "  --member NAME        the GEDCOM file NAME of an archive that holds\n"
    "                       several\n"
    "  --living full|names|private  how persons presumed living are\n"
    "                       written: everything, their names alone, or\n"
    "                       neither (\"Living\" and the surname, or\n"
    "                       \"Private\"); full by default\n"
    "  --living-years N     own dates more than N years back end the\n"
    "                       presumption of life (110)\n"
    "  --show-restricted    with --living full, also the records and events\n"
    "                       marked RESN confidential or privacy (then listed\n"
    "                       in DIR/restricted.txt, for the programs that\n"
    "                       open DIR to hide)\n"
    "  --replace            replace a PAF database already in DIR\n"
    "  --quiet              no summary on standard error, only errors\n"
    "  --help               this text\n"
    "  --version            the version\n"
    "Exit status: 0 written, 1 input refused or not written, 2 usage error.\n";

bool parseOptions(const std::vector<std::string>& words, Options& options,
                  std::string& error) {
  const platform::CommandLine line =
      platform::parseCommandLine(words, {.options = kOptions});
  for (const platform::GivenOption& given : line.options) {
    // An index from kLiving on is one of the last three entries; its name from the table tells
    // takeOption which.
    if (given.index >= kLiving) {
      if (living::takeOption(kOptions[given.index].name, given.value,
                             options.privacy,
                             error) != living::OptionTaken::kTaken) {
        return false;
      }
      continue;
    }
    // setOption is false only for an empty joined --ancestors-of, so this one message fits.
    if (!setOption(given, options)) {
      error = kNoAncestor;
      return false;
    }
  }
  // Looked at after the options, so a bad option value is reported ahead of a fault in the line.
  if (line.fault != platform::CommandLineFault::kNone) {
    error = line.fault == platform::CommandLineFault::kMissingValue &&
                    line.faultWord != "--member"
                ? kNoAncestor
                : line.faultMessage();
    return false;
  }
  // -h arrives through the table and --help through the parser, so the two are joined here.
  options.help = options.help || line.help;
  options.version = line.version;
  // Help and version need no operands, so they return before the operands are counted; a fault
  // found above still wins over them.
  if (options.help || options.version) return true;
  if (!living::checkOptions(options.privacy, error)) return false;
  if (line.operands.size() != 2) {
    error = "give a GEDCOM file and a directory";
    return false;
  }
  options.gedcom = line.operands[0];
  options.dir = line.operands[1];
  return true;
}

}  // namespace gedcom_import
