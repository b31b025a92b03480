/*
 * Turns the words after the program name into RenderOptions, or into one message line.
 * platform::parseCommandLine splits the words by the table kOptions, and parseRenderArgs hands
 * each option it found to setOption, which checks the value and stores it through a small setter.
 * The first bad value ends the parse. After the values come the fault of the words themselves,
 * then --help and --version, then the count of files, so an earlier check decides which message is
 * shown.
 */
#include "render/render_options.h"

#include "platform/command_line.h"

namespace render {
namespace {

// A second --pages adds to the first: "1-3,17" and then "40-" select 1 to 3, 17 and 40 onwards.
bool setPages(RenderOptions& options, const std::string& value,
              std::string& error) {
  std::optional<PageSelection> pages = PageSelection::parse(value, error);
  if (!pages) return false;
  if (options.pages) {
    options.pages->add(*pages);
  } else {
    options.pages = pages;
  }
  return true;
}

bool setChart(RenderOptions& options, const std::string& value,
              std::string& error) {
  // Eight digits at most keep std::stoi from throwing, since 99999999 fits a 32-bit int. A sign is
  // no digit, so "-3" is refused.
  bool digits = !value.empty() && value.size() <= 8 &&
                value.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) {
    error = "Bad chart number " + value + "\n";
    return false;
  }
  options.charts.push_back(std::stoi(value));
  return true;
}

bool setNamed(RenderOptions& options, const std::string& name,
              const std::string& value, std::string& error) {
  // An empty name in these fields means that the option was not given, so "--png=" must be refused
  // here or it would pass unnoticed.
  if (value.empty()) {
    error = name + " needs " +
            (name == "--png" ? "a directory" : "a file name") + "\n";
    return false;
  }
  (name == "--png" ? options.pngDir : options.indexFile) = value;
  return true;
}

// Stores the value of option `name` in `options`; false when it is not valid.
bool setOption(RenderOptions& options, const std::string& name,
               const std::string& value, std::string& error) {
  if (name == "--png" || name == "--index") {
    return setNamed(options, name, value, error);
  }
  if (name == "--pages") return setPages(options, value, error);
  if (name == "--chart") return setChart(options, value, error);
  if (name == "--paper") {
    std::optional<Paper> paper = parsePaper(value);
    if (!paper) {
      error = "Unknown paper " + value + " (letter or a4)\n";
      return false;
    }
    options.paper = *paper;
    return true;
  }
  // Reached by elimination, without a look at the name: a new option in kOptions needs its own
  // branch above, or its value is read as a character set.
  std::optional<Charset> charset = parseCharset(value);
  if (!charset) {
    error = "Unknown character set " + value + " (cp437, roman8 or latin1)\n";
    return false;
  }
  options.charset = charset;
  return true;
}

// The names stand without dashes, and GivenOption::index counts in this table.
constexpr platform::OptionSpec kOptions[] = {
    {.name = "png", .takesValue = true},
    {.name = "paper", .takesValue = true},
    {.name = "charset", .takesValue = true},
    {.name = "index", .takesValue = true},
    {.name = "pages", .takesValue = true},
    {.name = "chart", .takesValue = true},
};

// The words' fault, when they have one: "--" is no word of this command.
std::string faultOf(const platform::CommandLine& line) {
  switch (line.fault) {
    case platform::CommandLineFault::kNone:
      return line.endOfOptions ? "Unknown option --\n" : "";
    case platform::CommandLineFault::kUnknownOption:
      return "Unknown option " + line.faultWord + "\n";
    case platform::CommandLineFault::kMissingValue:
      return line.faultWord + " needs a value\n";
  }
  // Each case returns, so this is for a value outside the enumeration.
  return "";
}

}  // namespace

const char kRenderUsage[] =
    "usage: pedigree-render [--png DIR] [--paper letter|a4] "
    "[--charset cp437|roman8|latin1] [--index FILE] [--pages LIST] "
    "[--chart N] INPUT OUTPUT.pdf\n";

const char kRenderHelp[] =
    "Draws pedigree.rpt or pedigree.ndx as the printer prints it, into a PDF\n"
    "with links between the charts and an outline of them.\n"
    "\n"
    "  --png DIR        also write each page as DIR/page-001.png, ...\n"
    "  --paper P        letter (default) or a4\n"
    "  --charset C      cp437, roman8 or latin1 for bytes above 127\n"
    "  --index FILE     append the pages of the index of names (pedigree.ndx)\n"
    "  --pages LIST     only these pages, as in 1-3,17,40-\n"
    "  --chart N        only the page of chart N and its notes pages\n"
    "  --help           show this help and end\n"
    "  --version        show the version and end\n";

std::optional<RenderOptions> parseRenderArgs(
    const std::vector<std::string>& args, std::string& error) {
  const platform::CommandLine line = platform::parseCommandLine(
      args, {.options = kOptions, .dashWordsAreOperands = true});
  RenderOptions options;
  for (const platform::GivenOption& given : line.options) {
    const std::string name = std::string("--") + kOptions[given.index].name;
    if (!setOption(options, name, given.value, error)) return std::nullopt;
  }
  // Looked at after the values: "--paper legal --dpi" complains of the paper, not of --dpi.
  error = faultOf(line);
  if (!error.empty()) return std::nullopt;
  options.help = line.help;
  options.version = line.version;
  // Leaves before the files are counted, so input and output may be empty in this result.
  if (options.help || options.version) return options;
  if (line.operands.size() != 2) {
    error = "Give one input file and one PDF file\n";
    return std::nullopt;
  }
  options.input = line.operands[0];
  options.output = line.operands[1];
  return options;
}

}  // namespace render
