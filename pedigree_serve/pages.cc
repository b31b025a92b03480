/*
 * Builds HTML from content that is already computed. pageHtml puts a finished body and three
 * escaped texts into the page template by way of fill, while printedPageHtml turns a grid of
 * characters and a list of links into one <pre> element. The functions share no state, so a page
 * is made by passing the result of one as the body of the other.
 */
#include "pedigree_serve/pages.h"

#include <algorithm>

#include "pedigree_serve/web_files.h"
#include "platform/utf8.h"

namespace pedigree_serve {
namespace {

// Fills the {{name}} places of the template in one pass, so that nothing
// put in is read as a place again.
std::string fill(
    std::string_view text,
    const std::vector<std::pair<std::string_view, std::string>>& values) {
  std::string out;
  out.reserve(text.size() + 4096);
  for (size_t at = 0; at < text.size();) {
    const size_t open = text.find("{{", at);
    // When no place opens, close is npos as well, so the one test below covers both the end of the
    // places and a "{{" that is never closed; the rest is then copied as it stands.
    const size_t close =
        open == std::string_view::npos ? open : text.find("}}", open);
    if (close == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, open - at));
    const std::string_view name = text.substr(open + 2, close - open - 2);
    // A name that matches no key adds nothing, so its place vanishes from the page. The match is
    // exact, blanks included.
    for (const auto& [key, value] : values) {
      if (key == name) out += value;
    }
    at = close + 2;
  }
  return out;
}

}  // namespace

std::string utf8Of(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) platform::appendUtf8(out, c);
  return out;
}

std::string pageHtml(std::string_view title, std::string_view family,
                     std::string_view words, const Html& body) {
  const WebFile* shell = webFile("page.html");
  // Without the template the page is the bare body. The body goes in unescaped because it is
  // already Html; the other three are plain text and are escaped here.
  return fill(shell ? shell->bytes : "{{body}}",
              {{"title", Html().text(title).str()},
               {"family", Html().text(family).str()},
               {"words", Html().text(words).str()},
               {"body", body.str()}});
}

Html printedPageHtml(const TextPage& page, std::vector<PageLink> links,
                     Literal cssClass) {
  // The walk below meets the links in grid order, so a single index that only moves forward is
  // enough.
  std::sort(links.begin(), links.end(), [](const auto& a, const auto& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  Html out = Html::of("<pre class=\"").markup(cssClass).markup("\">");
  size_t next = 0;
  for (size_t row = 0; row < page.lines.size(); ++row) {
    const std::u32string& line = page.lines[row];
    int open = -1;  // the column where the open link ends
    for (size_t col = 0; col < line.size(); ++col) {
      while (next < links.size() &&
             (links[next].line < static_cast<int>(row) ||
              (links[next].line == static_cast<int>(row) &&
               links[next].column < static_cast<int>(col)))) {
        ++next;  // overlaps a link before it, or lies past a line's end
      }
      if (open < 0 && next < links.size() &&
          links[next].line == static_cast<int>(row) &&
          links[next].column == static_cast<int>(col)) {
        out.markup("<a class=\"")
            .markup(links[next].kind)
            .markup("\" href=\"")
            .text(links[next].address)
            .markup("\">");
        // The end is exclusive: a link at column 4 of length 2 sets 6 and is closed after the
        // character of column 5.
        open = links[next].column + links[next].length;
        ++next;
      }
      out.character(line[col]);
      if (open >= 0 && static_cast<int>(col) + 1 >= open) {
        out.markup("</a>");
        open = -1;
      }
    }
    // A link longer than its line is closed here, so no <a> element runs on into the next row.
    if (open >= 0) out.markup("</a>");
    out.markup("\n");
  }
  return out.markup("</pre>\n");
}

}  // namespace pedigree_serve
