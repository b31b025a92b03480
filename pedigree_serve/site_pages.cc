#include "pedigree_serve/site_pages.h"

#include <charconv>

#include "pedigree_serve/html_text.h"

namespace pedigree_serve {
namespace {

std::string link(std::string_view address, std::string_view text,
                 std::string_view attributes = {}) {
  std::string html = "<a href=\"" + escape(address) + "\"";
  if (!attributes.empty()) html += " " + std::string(attributes);
  return html + ">" + escape(text) + "</a>";
}

std::string pageAddress(const Paging& paging, std::size_t page) {
  return paging.address + std::to_string(page);
}

// "Page 3 of 40", the pages next to it, the first and the last.
std::string pagingHtml(const Paging& paging) {
  if (paging.pages <= 1) return {};
  std::string html = "<nav class=\"pages\">Page " +
                     std::to_string(paging.page) + " of " +
                     std::to_string(paging.pages) + ":";
  const std::size_t from = paging.page > 3 ? paging.page - 3 : 1;
  const std::size_t to = std::min(paging.pages, paging.page + 3);
  if (paging.page > 1) {
    html += " " + link(pageAddress(paging, paging.page - 1), "Previous",
                       "rel=\"prev\"");
  }
  if (from > 1) html += " " + link(pageAddress(paging, 1), "1") + " …";
  for (std::size_t n = from; n <= to; ++n) {
    html += n == paging.page
                ? " <strong>" + std::to_string(n) + "</strong>"
                : " " + link(pageAddress(paging, n), std::to_string(n));
  }
  if (to < paging.pages) {
    html += " … " + link(pageAddress(paging, paging.pages),
                         std::to_string(paging.pages));
  }
  if (paging.page < paging.pages) {
    html += " " +
            link(pageAddress(paging, paging.page + 1), "Next", "rel=\"next\"");
  }
  return html + "</nav>\n";
}

std::string listedHtml(const ListedLine& line) {
  std::string html = "<li";
  if (line.number > 0) html += " value=\"" + std::to_string(line.number) + "\"";
  if (!line.anchor.empty()) html += " id=\"" + escape(line.anchor) + "\"";
  return html + ">" + link(line.address, line.text) + "</li>\n";
}

}  // namespace

std::size_t pagesFor(std::size_t count, std::size_t perPage) {
  return count == 0 ? 1 : (count + perPage - 1) / perPage;
}

std::size_t pageNumber(std::string_view text) {
  if (text.empty()) return 1;
  std::size_t n = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

std::string startBody(const StartFacts& facts) {
  std::string body = "<h1>" + escape(facts.family) + "</h1>\n<p>" +
                     std::to_string(facts.persons) + " persons, " +
                     std::to_string(facts.families) +
                     " families.</p>\n"
                     "<p>Type words of a name in the box above (a year of "
                     "birth or death too), then choose a person to read "
                     "their charts.</p>\n";
  if (facts.imported) {
    std::size_t total = 0;
    for (const ReportCount& count : facts.report) total += count.count;
    body += "<h2>The import</h2>\n";
    if (total == 0) {
      body += "<p>Everything of the file fit.</p>\n";
    } else {
      body += "<ul class=\"report-counts\">\n";
      for (const ReportCount& count : facts.report) {
        body += "<li>" + std::to_string(count.count) + " " +
                escape(count.what) + "</li>\n";
      }
      body += "</ul>\n<p>" +
              link(facts.reportAddress, "Read the import's report") + "</p>\n";
    }
  }
  if (!facts.firstAddress.empty()) {
    body += "<p>Or start with " + link(facts.firstAddress, facts.firstName) +
            ".</p>\n";
  }
  return body;
}

std::string reportBody(const std::vector<std::string_view>& lines,
                       const Paging& paging) {
  std::string body =
      "<h1>The import's report</h1>\n<p>What the file held that did not fit, "
      "or that was mended: the kind, the line of the file, its reference, "
      "and what was lost.</p>\n" +
      pagingHtml(paging) + "<pre class=\"report\">";
  for (std::string_view line : lines) body += escape(line) + "\n";
  return body + "</pre>\n" + pagingHtml(paging) + "<p>" +
         link("/", "Back to the start") + "</p>\n";
}

std::string indexBody(std::string_view person,
                      const std::vector<std::string>& heading,
                      const std::vector<Initial>& initials,
                      const std::vector<ListedLine>& lines,
                      const Paging& paging) {
  std::string body =
      "<h1>Index of names: the charts of " + escape(person) + "</h1>\n";
  if (!initials.empty()) {
    body += "<nav class=\"initials\">";
    for (const Initial& initial : initials) {
      body += " " + link(initial.address, initial.letter);
    }
    body += "</nav>\n";
  }
  body += pagingHtml(paging) + "<pre class=\"sheet index\">";
  for (const std::string& line : heading) body += escape(line) + "\n";
  for (const ListedLine& line : lines) {
    body += line.anchor.empty() ? link(line.address, line.text)
                                : link(line.address, line.text,
                                       "id=\"" + escape(line.anchor) + "\"");
    body += "\n";
  }
  return body + "</pre>\n" + pagingHtml(paging);
}

std::string chartListBody(std::string_view person,
                          const std::vector<ListedLine>& charts,
                          const Paging& paging) {
  std::string body = "<h1>The charts of " + escape(person) + "</h1>\n" +
                     pagingHtml(paging) + "<ol>\n";
  for (const ListedLine& chart : charts) body += listedHtml(chart);
  return body + "</ol>\n" + pagingHtml(paging);
}

std::string initialOf(std::string_view line) {
  if (line.empty()) return " ";
  const unsigned char first = static_cast<unsigned char>(line[0]);
  if (first >= 'a' && first <= 'z') return std::string(1, first - 'a' + 'A');
  if (first < 0x80) return std::string(1, static_cast<char>(first));
  // A character of several bytes: the lead byte and those that follow it.
  std::size_t end = 1;
  while (end < line.size() &&
         (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
    ++end;
  }
  return std::string(line.substr(0, end));
}

std::string initialAnchor(std::size_t n) {
  return "initial-" + std::to_string(n);
}

std::string failureBody(std::string_view heading, std::string_view why,
                        std::string_view again) {
  std::string body = "<h1>" + escape(heading) + "</h1>\n";
  for (std::size_t at = 0; at < why.size();) {
    const std::size_t end = std::min(why.find('\n', at), why.size());
    if (end > at)
      body += "<p class=\"why\">" + escape(why.substr(at, end - at)) + "</p>\n";
    at = end + 1;
  }
  body += "<p class=\"tools\">";
  if (!again.empty()) body += link(again, "Try again");
  return body + link("/", "Back to the start") + "</p>\n";
}

std::string notFoundBody(std::string_view what) {
  return "<h1>Not found</h1>\n<p class=\"missing\">" + escape(what) +
         "</p>\n<p>" + link("/", "Back to the start") + "</p>\n";
}

}  // namespace pedigree_serve
