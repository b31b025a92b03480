/*
 * Builds the bodies of the start, report, index, chart list, failure and not-found pages from
 * plain facts, lines and addresses that the caller has already worked out. The functions keep no
 * state and look nothing up. Long lists come one page at a time: the caller passes the lines of
 * that page with a Paging, and the same row of page links is put above and below them. Small
 * helpers count pages, read a page number from a query and find the initial that a line is listed
 * under.
 */
#include "pedigree_serve/site_pages.h"

#include <algorithm>
#include <charconv>

namespace pedigree_serve {
namespace {

// The number is simply appended, so the address must end where it belongs: "/report?page=" and 3
// give "/report?page=3".
std::string pageAddress(const Paging& paging, std::size_t page) {
  return paging.address + std::to_string(page);
}

// "Page 3 of 40", the pages next to it, the first and the last.
Html pagingHtml(const Paging& paging) {
  Html html;
  // A list that fits one page gets no row of links at all, so callers can add the result without
  // asking.
  if (paging.pages <= 1) return html;
  html.markup("<nav class=\"pages\">Page ")
      .number(static_cast<long long>(paging.page))
      .markup(" of ")
      .number(static_cast<long long>(paging.pages))
      .markup(":");
  // Shows up to three pages on either side. Page 10 of 40 gives 7 to 13, with 1 and 40 added at
  // the ends. The test against 3 keeps the unsigned subtraction from wrapping on the first pages;
  // page 2 starts at 1.
  const std::size_t from = paging.page > 3 ? paging.page - 3 : 1;
  const std::size_t to = std::min(paging.pages, paging.page + 3);
  if (paging.page > 1) {
    html.markup(" ").link(pageAddress(paging, paging.page - 1), "Previous",
                          "rel=\"prev\"");
  }
  if (from > 1) html.markup(" ").link(pageAddress(paging, 1), "1").markup(" …");
  for (std::size_t n = from; n <= to; ++n) {
    html.markup(" ");
    // The current page is shown as plain strong text, not as a link to itself.
    if (n == paging.page) {
      html.markup("<strong>")
          .number(static_cast<long long>(n))
          .markup("</strong>");
    } else {
      html.link(pageAddress(paging, n), std::to_string(n));
    }
  }
  // The last page gets a link of its own only when the window stops short of it, so it is not
  // listed twice.
  if (to < paging.pages) {
    html.markup(" … ").link(pageAddress(paging, paging.pages),
                            std::to_string(paging.pages));
  }
  if (paging.page < paging.pages) {
    html.markup(" ").link(pageAddress(paging, paging.page + 1), "Next",
                          "rel=\"next\"");
  }
  return html.markup("</nav>\n");
}

Html backToStart() {
  return Html::of("<p>").link("/", "Back to the start").markup("</p>\n");
}

}  // namespace

std::size_t pagesFor(std::size_t count, std::size_t perPage) {
  // Rounds up: 101 lines at 50 a page give 150 / 50 = 3, and 100 give 149 / 50 = 2. An empty list
  // still has one page, so page 1 exists to be shown. perPage must not be 0.
  return count == 0 ? 1 : (count + perPage - 1) / perPage;
}

// An absent number means the first page, and 0 stands for text that is no page number, which
// callers must refuse. "7" gives 7; "7x", "-1" and a number too large for size_t give 0, since an
// unsigned number is read without a sign.
std::size_t pageNumber(std::string_view text) {
  if (text.empty()) return 1;
  std::size_t n = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

Html startBody(const StartFacts& facts) {
  Html body;
  body.markup("<h1>")
      .text(facts.family)
      .markup("</h1>\n<p>")
      .number(static_cast<long long>(facts.persons))
      .markup(" persons, ")
      .number(static_cast<long long>(facts.families))
      .markup(
          " families.</p>\n"
          "<p>Type words of a name in the box above (a year of birth or "
          "death too), then choose a person to read their charts.</p>\n");
  // The report's counts may be filled in for a family that does not count as imported; this flag
  // alone decides whether they are shown.
  if (facts.imported) {
    // The counts are summed first because kinds may be listed with a count of 0: only the total
    // tells whether anything was lost, and with it whether the report is worth a link.
    std::size_t total = 0;
    for (const ReportCount& count : facts.report) total += count.count;
    body.markup("<h2>The import</h2>\n");
    if (total == 0) {
      body.markup("<p>Everything of the file fit.</p>\n");
    } else {
      body.markup("<ul class=\"report-counts\">\n");
      for (const ReportCount& count : facts.report) {
        body.markup("<li>")
            .number(static_cast<long long>(count.count))
            .markup(" ")
            .text(count.what)
            .markup("</li>\n");
      }
      body.markup("</ul>\n<p>")
          .link(facts.reportAddress, "Read the import's report")
          .markup("</p>\n");
    }
  }
  if (!facts.firstAddress.empty()) {
    body.markup("<p>Or start with ")
        .link(facts.firstAddress, facts.firstName)
        .markup(".</p>\n");
  }
  return body;
}

Html reportBody(const std::vector<std::string>& lines, const Paging& paging) {
  Html body = Html::of(
      "<h1>The import's report</h1>\n<p>What the file held that did not "
      "fit, or that was mended: the kind, the line of the file, its "
      "reference, and what was lost.</p>\n");
  body.add(pagingHtml(paging)).markup("<pre class=\"report\">");
  // Inside the pre element a line break is shown as it stands, so each line needs only a newline
  // after it.
  for (const std::string& line : lines) body.text(line).markup("\n");
  return body.markup("</pre>\n").add(pagingHtml(paging)).add(backToStart());
}

Html indexBody(std::string_view person, const std::vector<std::string>& heading,
               const std::vector<Initial>& initials,
               const std::vector<ListedLine>& lines, const Paging& paging) {
  Html body;
  body.markup("<h1>Index of names: the charts of ")
      .text(person)
      .markup("</h1>\n");
  // Without initials the whole nav is left out, not written empty.
  if (!initials.empty()) {
    body.markup("<nav class=\"initials\">");
    for (const Initial& initial : initials) {
      body.markup(" ").link(initial.address, initial.letter);
    }
    body.markup("</nav>\n");
  }
  body.add(pagingHtml(paging)).markup("<pre class=\"sheet index\">");
  for (const std::string& line : heading) body.text(line).markup("\n");
  for (const ListedLine& line : lines) {
    // The link is put together by hand because it may also carry an id, and the line break after
    // it must stay inside the pre element. The address and the anchor go through text(), as they
    // stand between quotes.
    body.markup("<a href=\"").text(line.address).markup("\"");
    if (!line.anchor.empty())
      body.markup(" id=\"").text(line.anchor).markup("\"");
    body.markup(">").text(line.text).markup("</a>\n");
  }
  return body.markup("</pre>\n").add(pagingHtml(paging));
}

Html chartListBody(std::string_view person,
                   const std::vector<ListedLine>& charts,
                   const Paging& paging) {
  Html body;
  body.markup("<h1>The charts of ")
      .text(person)
      .markup("</h1>\n")
      .add(pagingHtml(paging))
      .markup("<ol>\n");
  for (const ListedLine& chart : charts) {
    // The value attribute gives each item the chart's own number; without it, the list would start
    // again at 1 on the second page.
    body.markup("<li value=\"")
        .number(chart.number)
        .markup("\">")
        .link(chart.address, chart.text)
        .markup("</li>\n");
  }
  return body.markup("</ol>\n").add(pagingHtml(paging));
}

// Gives the first character, not the first byte, of a UTF-8 line: "smith" gives "S". Only a to z
// are raised to capitals, so a line that begins with "ö" is listed under "ö", apart from "Ö". An
// empty line gives a space, so the result is not empty.
std::string initialOf(std::string_view line) {
  if (line.empty()) return " ";
  const unsigned char first = static_cast<unsigned char>(line[0]);
  if (first >= 'a' && first <= 'z') return std::string(1, first - 'a' + 'A');
  if (first < 0x80) return std::string(1, static_cast<char>(first));
  // A character of several bytes: the lead byte and those that follow it.
  std::size_t end = 1;
  // Bytes whose top two bits are 10 continue a character. "Ö" is 0xC3 0x96: 0x96 & 0xC0 is 0x80,
  // so end becomes 2 and both bytes are kept. The size test stops at a character cut off by the
  // end of the line.
  while (end < line.size() &&
         (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
    ++end;
  }
  return std::string(line.substr(0, end));
}

std::string initialAnchor(std::size_t n) {
  return "initial-" + std::to_string(n);
}

Html failureBody(std::string_view heading, std::string_view why,
                 std::string_view again) {
  Html body;
  body.markup("<h1>").text(heading).markup("</h1>\n");
  // Each line of the reason becomes a paragraph and empty lines are dropped: "a", a blank line and
  // "b" give two. The last line needs no newline, since a missing one counts as the end of the
  // text, and at then passes the size and ends the loop.
  for (std::size_t at = 0; at < why.size();) {
    const std::size_t end = std::min(why.find('\n', at), why.size());
    if (end > at) {
      body.markup("<p class=\"why\">")
          .text(why.substr(at, end - at))
          .markup("</p>\n");
    }
    at = end + 1;
  }
  body.markup("<p class=\"tools\">");
  // An empty address means there is nothing to try again, and only the way back to the start is
  // offered.
  if (!again.empty()) body.link(again, "Try again");
  return body.link("/", "Back to the start").markup("</p>\n");
}

Html notFoundBody(std::string_view what) {
  return Html::of("<h1>Not found</h1>\n<p class=\"missing\">")
      .text(what)
      .markup("</p>\n")
      .add(backToStart());
}

}  // namespace pedigree_serve
