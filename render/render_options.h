#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/charset.h"
#include "render/sheet_layout.h"

// The command line of pedigree-render:
//   pedigree-render [--png DIR] [--paper letter|a4]
//                   [--charset cp437|roman8|latin1] INPUT OUTPUT.pdf
// An option's value may also be joined to it with "=" ("--paper=a4").
namespace render {

struct RenderOptions {
  std::string input;
  std::string output;
  std::string pngDir;  // empty: no PNG files
  Paper paper = kLetter;
  std::optional<Charset> charset;
};

extern const char kRenderUsage[];

// The options of `args` (the words after the program name), or nothing with
// one message line in `error`.
std::optional<RenderOptions> parseRenderArgs(
    const std::vector<std::string>& args, std::string& error);

}  // namespace render
