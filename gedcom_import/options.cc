#include "gedcom_import/options.h"

#include "platform/command_line.h"

namespace gedcom_import {
namespace {

enum OptionIndex {
  kHelpLetter,
  kReplace,
  kQuiet,
  kAncestorsOf,
  kNoFacts,
  kNoSources,
  kMember
};
constexpr platform::OptionSpec kOptions[] = {
    {.letter = 'h'},  // -h, as --help
    {.name = "replace"},
    {.name = "quiet", .letter = 'q'},
    {.name = "ancestors-of", .takesValue = true},
    {.name = "no-facts"},
    {.name = "no-sources"},
    {.name = "member", .takesValue = true},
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
  }
  return true;
}

}  // namespace

const char kUsage[] =
    "usage: paf-import [--ancestors-of XREF] [--no-facts] [--no-sources]\n"
    "                  [--member NAME] [--replace] [--quiet] GEDCOM DIR\n"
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
    if (!setOption(given, options)) {
      error = kNoAncestor;
      return false;
    }
  }
  if (line.fault != platform::CommandLineFault::kNone) {
    error = line.fault == platform::CommandLineFault::kMissingValue &&
                    line.faultWord != "--member"
                ? kNoAncestor
                : line.faultMessage();
    return false;
  }
  options.help = options.help || line.help;
  options.version = line.version;
  if (options.help || options.version) return true;
  if (line.operands.size() != 2) {
    error = "give a GEDCOM file and a directory";
    return false;
  }
  options.gedcom = line.operands[0];
  options.dir = line.operands[1];
  return true;
}

}  // namespace gedcom_import
