#include "pedigree_pdf/options.h"

#include <getopt.h>

#include <charconv>

namespace pedigree_pdf {

const char kUsage[] =
    "usage: pedigree-pdf [options] INPUT OUTPUT.pdf\n"
    "       pedigree-pdf --find WORDS INPUT\n";

const char kHelp[] =
    "\n"
    "Draws the cascading pedigree charts of one person of a family file, with\n"
    "their notes and the index of names, into one PDF whose charts link to\n"
    "each other. INPUT is a GEDCOM file or a folder holding a PAF database.\n"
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
    "  --png DIR         also one PNG file per page in DIR\n"
    "  --keep DIR        also keep the PAF database, pedigree.rpt and\n"
    "                    pedigree.ndx in DIR, for a printer that takes them\n"
    "  --quiet           no summary\n"
    "  --help, --version\n";

namespace {

enum Code {
  kPerson = 1000,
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
  kPng,
  kKeep,
  kQuiet,
  kHelpCode,
  kVersion,
};

const option kLong[] = {
    {"person", required_argument, nullptr, kPerson},
    {"spouse", required_argument, nullptr, kSpouse},
    {"find", required_argument, nullptr, kFind},
    {"printer", required_argument, nullptr, kPrinter},
    {"generations", required_argument, nullptr, kGenerations},
    {"no-rins", no_argument, nullptr, kNoRins},
    {"no-mrins", no_argument, nullptr, kNoMrins},
    {"no-notes", no_argument, nullptr, kNoNotes},
    {"legend", no_argument, nullptr, kLegend},
    {"no-index", no_argument, nullptr, kNoIndex},
    {"paper", required_argument, nullptr, kPaper},
    {"png", required_argument, nullptr, kPng},
    {"keep", required_argument, nullptr, kKeep},
    {"quiet", no_argument, nullptr, kQuiet},
    {"help", no_argument, nullptr, kHelpCode},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

bool setValue(int code, const std::string& value, Options& o,
              std::string& error) {
  switch (code) {
    case kPerson:
      o.person = value;
      return true;
    case kSpouse:
      o.spouse = value;
      return true;
    case kFind:
      o.find = value;
      o.finding = true;
      return true;
    case kPrinter:
      if (value != "epson" && value != "hp") {
        error = "--printer takes epson or hp, not '" + value + "'";
        return false;
      }
      o.chart.hpPrinter = value == "hp";
      return true;
    case kGenerations: {
      int n = 0;
      const auto [end, ec] =
          std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc() || end != value.data() + value.size() || n < 1 ||
          n > 32767) {
        error = "--generations takes a number from 1 to 32767, not '" +
                value + "'";
        return false;
      }
      o.chart.generations = n;
      return true;
    }
    case kPaper:
      if (value != "letter" && value != "a4") {
        error = "--paper takes letter or a4, not '" + value + "'";
        return false;
      }
      o.paper = value;
      return true;
    case kPng:
      o.pngDir = value;
      return true;
    case kKeep:
      o.keepDir = value;
      return true;
  }
  return false;
}

void setFlag(int code, Options& o) {
  switch (code) {
    case kNoRins: o.chart.rins = false; break;
    case kNoMrins: o.chart.mrins = false; break;
    case kNoNotes: o.chart.notes = false; break;
    case kLegend: o.chart.legend = true; break;
    case kNoIndex: o.index = false; break;
    case kQuiet: o.quiet = true; break;
    case kHelpCode: o.help = true; break;
    case kVersion: o.version = true; break;
  }
}

// The whole option word that getopt stopped at, for a message.
std::string wordAt(const std::vector<char*>& argv, int index) {
  if (index <= 0 || index >= static_cast<int>(argv.size()) - 1) return "";
  return argv[static_cast<size_t>(index)];
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    std::string& error) {
  std::vector<std::string> words = {"pedigree-pdf"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  Options o;
  optind = 0;  // a fresh scan, also when called again
  opterr = 0;
  for (;;) {
    const int before = optind == 0 ? 1 : optind;
    const int code = getopt_long(static_cast<int>(words.size()), argv.data(),
                                 "+:", kLong, nullptr);
    if (code == -1) break;
    if (code == ':') {
      error = "option " + wordAt(argv, before) + " needs a value";
      return std::nullopt;
    }
    if (code == '?') {
      error = "unknown option " + wordAt(argv, before);
      return std::nullopt;
    }
    if (optarg) {
      if (!setValue(code, optarg, o, error)) return std::nullopt;
    } else {
      setFlag(code, o);
    }
  }
  if (o.help || o.version) return o;
  std::vector<std::string> rest(words.begin() + optind, words.end());
  const size_t wanted = o.finding ? 1 : 2;
  if (rest.size() != wanted) {
    error = o.finding ? "--find takes WORDS and then INPUT"
                      : "give INPUT and OUTPUT.pdf";
    return std::nullopt;
  }
  o.input = rest[0];
  if (!o.finding) o.output = rest[1];
  return o;
}

}  // namespace pedigree_pdf
