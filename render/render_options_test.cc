/*
 * Checks parseRenderArgs by itself, without running the program: the fields it fills from good
 * words, the values left when options are absent, and the exact message for each refusal. The
 * words are given as a list, without the program's name. One error string may serve several calls,
 * since a successful parse leaves it empty.
 */
#include "render/render_options.h"

#include <gtest/gtest.h>

namespace render {
namespace {

TEST(ParseRenderArgs, OptionsAndFiles) {
  std::string error;
  // Mixes both ways of giving a value, the next word and "=", in one command line.
  auto options = parseRenderArgs({"--png", "pics", "--paper=a4", "--charset",
                                  "roman8", "in.rpt", "out.pdf"},
                                 error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ("in.rpt", options->input);
  EXPECT_EQ("out.pdf", options->output);
  EXPECT_EQ("pics", options->pngDir);
  EXPECT_EQ(kA4.width, options->paper.width);
  EXPECT_EQ(Charset::kRoman8, options->charset);

  auto defaults = parseRenderArgs({"pedigree.ndx", "index.pdf"}, error);
  ASSERT_TRUE(defaults.has_value());
  EXPECT_EQ(kLetter.height, defaults->paper.height);
  EXPECT_FALSE(defaults->charset.has_value());
  EXPECT_TRUE(defaults->pngDir.empty());
  // Neither --pages nor --chart was given, so the whole input is drawn.
  EXPECT_FALSE(defaults->selects());
}

TEST(ParseRenderArgs, SelectionAndIndex) {
  std::string error;
  auto options =
      parseRenderArgs({"--index=pedigree.ndx", "--pages", "1-3,17", "--chart",
                       "12", "--pages=40-", "--chart=5", "in.rpt", "out.pdf"},
                      error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ("pedigree.ndx", options->indexFile);
  // Charts keep the order in which they were given, not the order of their numbers.
  EXPECT_EQ((std::vector<int>{12, 5}), options->charts);
  ASSERT_TRUE(options->pages.has_value());
  // 1, 3 and 17 come from the first --pages, the others from the open range "40-" of the second.
  // The pages refused below stand just outside these ranges.
  for (long page : {1, 3, 17, 40, 41, 100000}) {
    EXPECT_TRUE(options->pages->contains(page)) << page;
  }
  for (long page : {4, 16, 18, 39}) {
    EXPECT_FALSE(options->pages->contains(page)) << page;
  }
  // No files are given here, which would be refused without --help.
  auto help = parseRenderArgs({"--help"}, error);
  ASSERT_TRUE(help.has_value());
  EXPECT_TRUE(help->help);
}

TEST(ParseRenderArgs, Refusals) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The word after an option is its value even with a dash in front: "--chart -3" fails as a
  // number and not as an unknown option.
  const Case cases[] = {
      {{"in"}, "Give one input file and one PDF file\n"},
      {{"a", "b", "c"}, "Give one input file and one PDF file\n"},
      {{"--paper", "legal", "a", "b"}, "Unknown paper legal (letter or a4)\n"},
      {{"--charset=utf8", "a", "b"},
       "Unknown character set utf8 (cp437, roman8 or latin1)\n"},
      {{"--dpi", "300", "a", "b"}, "Unknown option --dpi\n"},
      {{"a", "b", "--png"}, "--png needs a value\n"},
      {{"--png=", "a", "b"}, "--png needs a directory\n"},
      {{"--index=", "a", "b"}, "--index needs a file name\n"},
      {{"--chart", "x", "a", "b"}, "Bad chart number x\n"},
      {{"--chart", "-3", "a", "b"}, "Bad chart number -3\n"},
      {{"--pages", "0", "a", "b"},
       "Bad page list 0 (pages from 1, as in 1-3,17,40-)\n"},
      {{"--pages", "1,,2", "a", "b"},
       "Bad page list 1,,2 (pages from 1, as in 1-3,17,40-)\n"},
      {{"--pages", "-", "a", "b"},
       "Bad page list - (pages from 1, as in 1-3,17,40-)\n"},
  };
  // The messages are compared whole, with their line ends, so a new wording in the parser needs
  // the same change here.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseRenderArgs(c.args, error).has_value());
    EXPECT_EQ(c.error, error);
  }
}

}  // namespace
}  // namespace render
