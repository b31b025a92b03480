#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/charset.h"
#include "render/page_selection.h"
#include "render/sheet_layout.h"

// The command line of pedigree-render:
//   pedigree-render [--png DIR] [--paper letter|a4]
//                   [--charset cp437|roman8|latin1] [--index FILE]
//                   [--pages LIST] [--chart N] INPUT OUTPUT.pdf
//   pedigree-render --help | --version
// Options and files may come in any order. An option's value may also be
// joined to it with "=" ("--paper=a4"); --pages and --chart may be given more
// than once and add up. A word of one dash ("-", "-x") is a file; "--" is
// refused like an unknown option.
namespace render {

struct RenderOptions {
  std::string input;
  std::string output;
  std::string pngDir;     // empty: no PNG files
  std::string indexFile;  // empty: no index pages
  std::string title;      // the PDF's title; empty: none
  Paper paper = kLetter;
  std::optional<Charset> charset;
  std::optional<PageSelection> pages;  // nothing: no --pages
  std::vector<int> charts;             // the charts of --chart
  bool help = false;
  bool version = false;

  // Only some pages go to the PDF.
  bool selects() const { return pages.has_value() || !charts.empty(); }
};

// The usage line, after a refused command line and at the top of --help.
extern const char kRenderUsage[];
// What --help shows below the usage line: what the command does and a line
// for each option.
extern const char kRenderHelp[];

// The options of `args` (the words after the program name), or nothing with
// one message line in `error`. With --help or --version no files are needed.
std::optional<RenderOptions> parseRenderArgs(
    const std::vector<std::string>& args, std::string& error);

}  // namespace render
