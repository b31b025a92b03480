#include "render/render_options.h"

namespace render {
namespace {

// Stores the value of option `name` in `options`; false when it is not valid.
bool setOption(RenderOptions& options, const std::string& name,
               const std::string& value, std::string& error) {
  if (name == "--png") {
    if (value.empty()) {
      error = "--png needs a directory\n";
      return false;
    }
    options.pngDir = value;
  } else if (name == "--paper") {
    std::optional<Paper> paper = parsePaper(value);
    if (!paper) {
      error = "Unknown paper " + value + " (letter or a4)\n";
      return false;
    }
    options.paper = *paper;
  } else {
    std::optional<Charset> charset = parseCharset(value);
    if (!charset) {
      error = "Unknown character set " + value + " (cp437, roman8 or latin1)\n";
      return false;
    }
    options.charset = charset;
  }
  return true;
}

bool isOptionName(const std::string& name) {
  return name == "--png" || name == "--paper" || name == "--charset";
}

}  // namespace

const char kRenderUsage[] =
    "usage: pedigree-render [--png DIR] [--paper letter|a4] "
    "[--charset cp437|roman8|latin1] INPUT OUTPUT.pdf\n";

std::optional<RenderOptions> parseRenderArgs(
    const std::vector<std::string>& args, std::string& error) {
  RenderOptions options;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.size() < 2 || word.compare(0, 2, "--") != 0) {
      files.push_back(word);
      continue;
    }
    size_t equals = word.find('=');
    std::string name = word.substr(0, equals);
    if (!isOptionName(name)) {
      error = "Unknown option " + word + "\n";
      return std::nullopt;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      error = name + " needs a value\n";
      return std::nullopt;
    }
    if (!setOption(options, name, value, error)) return std::nullopt;
  }
  if (files.size() != 2) {
    error = "Give one input file and one PDF file\n";
    return std::nullopt;
  }
  options.input = files[0];
  options.output = files[1];
  return options;
}

}  // namespace render
