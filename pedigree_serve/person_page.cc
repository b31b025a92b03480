// The pages of a person and of their cascade: facts, a chart as printed,
// its notes pages, the list of charts and the index of names.
#include <string>

#include "pedigree_serve/html_text.h"
#include "pedigree_serve/pages.h"
#include "pedigree_serve/site.h"
#include "pedigree_serve/site_pages.h"
#include "pedigree_serve/site_view.h"

namespace pedigree_serve {
namespace {

std::string personLink(const person_search::PersonEntry* person) {
  if (!person) return "";
  return "<a href=\"" + escape(personHref(*person)) + "\">" +
         escape(person->name) + "</a>";
}

std::string factsHtml(const person_search::PersonEntry& person,
                      const PersonFacts& facts,
                      const person_search::Directory& people) {
  std::string html = "<dl class=\"facts\">\n";
  auto row = [&html](const char* term, const std::string& value) {
    if (!value.empty())
      html += "<dt>" + std::string(term) + "</dt><dd>" + value + "</dd>\n";
  };
  row("Born", escape(eventText(facts.birth, false)));
  row("Died", escape(eventText(facts.death, false)));
  std::string parents;
  for (uint16_t rin : facts.parents) {
    if (!parents.empty()) parents += " and ";
    parents += personLink(people.byRin(rin));
  }
  row("Parents", parents);
  std::string partners;
  for (uint16_t rin : facts.partners) {
    const person_search::PersonEntry* partner = people.byRin(rin);
    if (!partner) continue;
    partners +=
        "<div>" + personLink(partner) + " <a class=\"with\" href=\"" +
        escape(personHref(person) + "?spouse=" + addressPart(partner->xref)) +
        "\">(charts with this spouse)</a></div>";
  }
  row("Partners", partners);
  row("Reference", escape(person.xref + "  RIN " + std::to_string(person.rin)));
  html += "</dl>\n";
  if (!facts.notes.empty()) {
    html += "<details class=\"person-notes\"><summary>Notes (" +
            std::to_string(facts.notes.size()) +
            " lines)</summary>\n<pre class=\"notes\">";
    for (const std::string& line : facts.notes) html += escape(line) + "\n";
    html += "</pre></details>\n";
  }
  return html;
}

}  // namespace

// Person 1 of chart `chart` of a cascade made for `first`: on chart 1,
// `first`; on another, the person at the position that its root line names
// on an earlier chart. 0 when the charts do not say.
uint16_t Site::personOne(const CascadeText& text, int chart,
                         uint16_t first) const {
  std::vector<int> positions;  // from chart `chart` back to chart 1
  while (chart != 1) {
    auto it = text.charts.find(chart);
    if (it == text.charts.end() || it->second.rootChart <= 0 ||
        it->second.rootChart >= chart) {
      return 0;
    }
    positions.push_back(it->second.rootPosition);
    chart = it->second.rootChart;
  }
  uint16_t rin = first;
  for (auto p = positions.rbegin(); p != positions.rend() && rin != 0; ++p) {
    rin = records_.atPosition(rin, *p);
  }
  return rin;
}

Reply Site::chartPage(const View& view, int chart) {
  std::string body = "<h1>" + escape(view.person->name) + "</h1>\n";
  body +=
      factsHtml(*view.person, records_.facts(view.person->rin), family_.people);
  bool found = false;
  const auto failure = cascades_.cascade(view.key())
                           ->whenWhole(chart, [&](const CascadeText& text) {
                             auto it = text.charts.find(chart);
                             found = it != text.charts.end();
                             if (found)
                               body +=
                                   cascadeHtml(view, text, chart, it->second);
                           });
  if (failure) {
    return failed("The charts of " + view.person->name + " could not be made",
                  *failure, view.chartAddress(chart));
  }
  if (!found) {
    return notFound("The cascade of " + view.person->name + " has no chart " +
                    std::to_string(chart) + ".");
  }
  return html(view.person->name + " — chart " + std::to_string(chart), body);
}

// Requires: chart `chart` of `text` is whole.
std::string Site::cascadeHtml(const View& view, const CascadeText& text,
                              int chart, const ChartSheet& sheet) const {
  const TextPage page = pageText(*text.report, sheet.page);
  std::vector<PageLink> links;
  for (const render::ChartReference& ref : page.references) {
    for (const render::TextSpan& span : ref.spans) {
      links.push_back({span.line, span.column, span.length,
                       view.chartHref(ref.chart), "chart"});
    }
  }
  // Each name of the chart's persons is a link to that person's page.
  const uint16_t root = personOne(text, chart, view.person->rin);
  for (uint16_t rin : records_.chartPersons(root)) {
    if (const person_search::PersonEntry* p = family_.people.byRin(rin)) {
      for (PageLink& link : nameLinks(page, p->name, escape(personHref(*p)))) {
        links.push_back(std::move(link));
      }
    }
  }

  const std::string count = text.done
                                ? " of " + std::to_string(text.charts.size())
                                : " (the cascade is still being made)";
  std::string body = "<h2 id=\"chart\">Chart " + std::to_string(chart) + count +
                     "</h2>\n<p class=\"tools\">";
  body += view.spouse
              ? "Beside: " + personLink(view.spouse) + " <a href=\"" +
                    escape(view.base + "?spouse=none") + "\">(no spouse)</a>"
              : std::string("No spouse beside");
  body += "</p>\n<p class=\"tools\">";
  if (text.charts.count(chart - 1)) {
    body += "<a rel=\"prev\" href=\"" + view.chartHref(chart - 1) +
            "\">Chart " + std::to_string(chart - 1) + "</a>";
  }
  if (text.charts.count(chart + 1)) {
    body += "<a rel=\"next\" href=\"" + view.chartHref(chart + 1) +
            "\">Chart " + std::to_string(chart + 1) + "</a>";
  }
  body += "<a id=\"pdf\" href=\"" + view.href("/charts.pdf") +
          "\">Download PDF</a><a id=\"rpt\" href=\"" +
          view.href("/pedigree.rpt") + "\">Download the printer file</a></p>\n";
  body += "<div class=\"cascade\"><div class=\"sheet-area\">\n";
  body += printedPageHtml(page, std::move(links), "sheet");
  for (const PageSpan& notes : sheet.notes) {
    body += printedPageHtml(pageText(*text.report, notes), {}, "notes");
  }
  body += "</div>\n<aside class=\"side\">\n<h3>Charts</h3>\n<ol>\n";
  size_t listed = 0;
  for (const auto& [number, other] : text.charts) {
    if (++listed > kListedInline) break;
    body += "<li value=\"" + std::to_string(number) + "\"" +
            (number == chart ? " class=\"here\"" : "") + "><a href=\"" +
            view.chartHref(number) + "\">" + escape(other.person) +
            "</a></li>\n";
  }
  body += "</ol>\n";
  if (text.charts.size() > kListedInline || !text.done) {
    body +=
        "<p><a href=\"" + view.href("/charts") + "\">All the charts</a></p>\n";
  }
  body += "<h3>Index of names</h3>\n";
  if (!text.done) body += "<p>The index comes when the cascade is made.</p>\n";
  body += "<ul class=\"index-lines\">\n";
  listed = 0;
  for (const IndexEntry& entry : text.entries) {
    if (++listed > kListedInline) break;
    body += "<li><a href=\"" + view.chartHref(entry.chart) + "\">" +
            escape(entry.line) + "</a></li>\n";
  }
  body += "</ul>\n";
  if (text.entries.size() > kListedInline) {
    body += "<p><a href=\"" + view.href("/index") + "\">The whole index (" +
            std::to_string(text.entries.size()) + " lines)</a></p>\n";
  }
  return body + "</aside></div>\n";
}

Reply Site::chartList(const View& view, const Query& query) {
  auto it = query.find("page");
  const std::size_t page =
      pageNumber(it == query.end() ? std::string_view() : it->second);
  std::vector<ListedLine> lines;
  std::size_t pages = 0;
  const auto failure =
      cascades_.cascade(view.key())->whenDone([&](const CascadeText& text) {
        pages = pagesFor(text.charts.size(), kLinesAPage);
        if (page == 0 || page > pages) return;
        auto chart = text.charts.begin();
        std::advance(chart, (page - 1) * kLinesAPage);
        for (std::size_t n = 0; n < kLinesAPage && chart != text.charts.end();
             ++n, ++chart) {
          lines.push_back({chart->second.person,
                           view.chartAddress(chart->first),
                           chart->first,
                           {}});
        }
      });
  if (failure) {
    return failed("The charts of " + view.person->name + " could not be made",
                  *failure, view.address("/charts"));
  }
  if (page == 0 || page > pages) {
    return notFound("The charts of " + view.person->name +
                    " have no such page.");
  }
  return html("Charts of " + view.person->name,
              chartListBody(view.person->name, lines,
                            {page, pages, view.pagedAddress("/charts")}));
}

// The heading of the printed index: the lines of its first page before the
// first name.
static std::vector<std::string> indexHeading(const CascadeText& text) {
  std::vector<std::string> heading;
  if (text.indexPages.empty()) return heading;
  const TextPage first = pageText(*text.index, text.indexPages.front());
  const std::size_t names = first.references.empty()
                                ? first.lines.size()
                                : first.references.front().spans.front().line;
  for (std::size_t row = 0; row < names && row < first.lines.size(); ++row) {
    heading.push_back(utf8Of(first.lines[row]));
  }
  while (!heading.empty() && heading.front().empty())
    heading.erase(heading.begin());
  return heading;
}

Reply Site::indexPage(const View& view, const Query& query) {
  auto it = query.find("page");
  const std::size_t page =
      pageNumber(it == query.end() ? std::string_view() : it->second);
  std::vector<std::string> heading;
  std::vector<Initial> initials;
  std::vector<ListedLine> lines;
  std::size_t pages = 0;
  const std::string paged = view.pagedAddress("/index");
  const auto failure =
      cascades_.cascade(view.key())->whenDone([&](const CascadeText& text) {
        pages = pagesFor(text.entries.size(), kLinesAPage);
        if (page == 0 || page > pages) return;
        // Each initial links to the page and the line where its names
        // begin.
        std::vector<std::size_t> begins;
        for (std::size_t i = 0; i < text.entries.size(); ++i) {
          const std::string letter = initialOf(text.entries[i].line);
          if (!initials.empty() && initials.back().letter == letter) continue;
          const std::string anchor = initialAnchor(initials.size());
          initials.push_back(
              {letter,
               paged + std::to_string(i / kLinesAPage + 1) + "#" + anchor});
          begins.push_back(i);
        }
        heading = indexHeading(text);
        const std::size_t from = (page - 1) * kLinesAPage;
        const std::size_t to =
            std::min(text.entries.size(), from + kLinesAPage);
        std::size_t next = 0;
        for (std::size_t i = from; i < to; ++i) {
          while (next < begins.size() && begins[next] < i) ++next;
          const IndexEntry& entry = text.entries[i];
          lines.push_back({entry.line, view.chartAddress(entry.chart), 0,
                           next < begins.size() && begins[next] == i
                               ? initialAnchor(next)
                               : std::string()});
        }
      });
  if (failure) {
    return failed("The charts of " + view.person->name + " could not be made",
                  *failure, view.address("/index"));
  }
  if (page == 0 || page > pages) {
    return notFound("The index of " + view.person->name + " has no such page.");
  }
  return html("Index of " + view.person->name,
              indexBody(view.person->name, heading, initials, lines,
                        {page, pages, paged}));
}

}  // namespace pedigree_serve
