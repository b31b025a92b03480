#pragma once

// Test support: a PDF read back with real readers. The words and their boxes
// come from poppler's pdftotext, links and the outline from qpdf (through
// read_pdf_links.py). Each reader is looked up on PATH; `missing()` names the
// first one that is not there, so that a test can skip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace render_test {

struct Word {
  int page = 0;                                   // from 1
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the top left
  std::string text;
};

struct PdfLink {
  int page = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // points from the bottom left
  int target = 0;                         // page, 0 for none
};

struct OutlineEntry {
  int depth = 0;
  int page = 0;
  std::string title;
};

struct PdfContents {
  int pages = 0;
  std::vector<Word> words;
  std::vector<PdfLink> links;
  std::vector<OutlineEntry> outline;

  // The words of `page` whose centre lies inside the rectangle of `link`,
  // joined by blanks in the order pdftotext reads them.
  std::string textUnder(const PdfLink& link, double pageHeight) const;
  // The number after "Chart no." in the heading of `page`, or 0.
  int chartOn(int page) const;
  // The first word of `page`.
  std::string firstWord(int page) const;
};

namespace detail {

using testing_support::RunResult;
using testing_support::RunSpec;

inline std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

inline std::string attribute(const std::string& tag, const std::string& name) {
  size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return "0";
  at += name.size() + 3;
  return tag.substr(at, tag.find('"', at) - at);
}

inline void readWords(const std::string& pdf, PdfContents& contents) {
  testing_support::TempDir work;
  RunResult run = testing_support::runProgramIn(
      work.path(), detail::findOnPath("pdftotext"),
      RunSpec{{"-bbox", pdf, "out.html"}, {}, {}, {}, {}, 60});
  EXPECT_EQ(0, run.status) << run.err;
  std::string html = work.read("out.html");
  int page = 0;
  for (size_t at = html.find('<'); at != std::string::npos;
       at = html.find('<', at + 1)) {
    size_t close = html.find('>', at);
    std::string tag = html.substr(at, close - at + 1);
    if (tag.rfind("<page ", 0) == 0) ++page;
    if (tag.rfind("<word ", 0) != 0) continue;
    size_t end = html.find("</word>", close);
    contents.words.push_back(Word{page, std::stod(attribute(tag, "xMin")),
                                  std::stod(attribute(tag, "yMin")),
                                  std::stod(attribute(tag, "xMax")),
                                  std::stod(attribute(tag, "yMax")),
                                  html.substr(close + 1, end - close - 1)});
  }
}

inline void readLinks(const std::string& pdf, PdfContents& contents) {
  RunResult run = testing_support::runProgram(
      detail::findOnPath("python3"),
      RunSpec{
          {RENDER_SOURCE_DIR "/read_pdf_links.py", pdf}, {}, {}, {}, {}, 60});
  EXPECT_EQ(0, run.status) << run.err;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "pages") in >> contents.pages;
    if (kind == "link") {
      PdfLink link;
      in >> link.page >> link.x0 >> link.y0 >> link.x1 >> link.y1 >>
          link.target;
      contents.links.push_back(link);
    }
    if (kind == "outline") {
      OutlineEntry entry;
      in >> entry.depth >> entry.page;
      std::getline(in >> std::ws, entry.title);
      contents.outline.push_back(entry);
    }
  }
}

}  // namespace detail

inline std::string PdfContents::textUnder(const PdfLink& link,
                                          double pageHeight) const {
  std::string text;
  for (const Word& w : words) {
    double x = (w.xMin + w.xMax) / 2;
    double y = pageHeight - (w.yMin + w.yMax) / 2;
    if (w.page == link.page && x > link.x0 && x < link.x1 && y > link.y0 &&
        y < link.y1) {
      text += (text.empty() ? "" : " ") + w.text;
    }
  }
  return text;
}

inline int PdfContents::chartOn(int page) const {
  for (size_t i = 0; i + 2 < words.size(); ++i) {
    if (words[i].page == page && words[i].text == "Chart" &&
        words[i + 1].text == "no." && words[i].yMin < 70) {
      return std::atoi(words[i + 2].text.c_str());
    }
  }
  return 0;
}

inline std::string PdfContents::firstWord(int page) const {
  for (const Word& w : words) {
    if (w.page == page) return w.text;
  }
  return "";
}

// The first of `tools` that is not on PATH, or empty.
inline std::string missingTool(std::initializer_list<const char*> tools = {
                                   "pdftotext", "qpdf", "python3"}) {
  for (const char* tool : tools) {
    if (detail::findOnPath(tool).empty()) return tool;
  }
  return "";
}

// Skips the test when a tool that reads the PDF back is not installed.
#define SKIP_WITHOUT_TOOLS(...)                                            \
  do {                                                                     \
    std::string missing = render_test::missingTool(__VA_ARGS__);           \
    if (!missing.empty())                                                  \
      GTEST_SKIP() << missing                                              \
                   << " is not installed (poppler-utils, qpdf, python3): " \
                      "the PDF cannot be read back";                       \
  } while (0)

// Reads `pdf`; on failure adds a test failure and gives what it has.
inline PdfContents readPdf(const std::string& pdf) {
  PdfContents contents;
  detail::readWords(pdf, contents);
  detail::readLinks(pdf, contents);
  return contents;
}

}  // namespace render_test
