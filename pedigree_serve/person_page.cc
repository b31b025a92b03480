// The pages of a person and of their cascade: facts, a chart as printed,
// its notes pages, the list of charts and the index of names.
#include <string>

#include "pedigree_serve/html.h"
#include "pedigree_serve/html_text.h"
#include "pedigree_serve/pages.h"
#include "pedigree_serve/site.h"
#include "pedigree_serve/site_pages.h"
#include "pedigree_serve/site_view.h"

namespace pedigree_serve {
namespace {

Html personLink(const person_search::PersonEntry* person) {
  Html html;
  if (person) html.link(personHref(*person), person->name);
  return html;
}

Html factsHtml(const person_search::PersonEntry& person,
               const PersonFacts& facts,
               const person_search::Directory& people) {
  Html html = Html::of("<dl class=\"facts\">\n");
  auto row = [&html](Literal term, const Html& value) {
    if (!value.empty()) {
      html.markup("<dt>")
          .markup(term)
          .markup("</dt><dd>")
          .add(value)
          .markup("</dd>\n");
    }
  };
  row("Born", Html().text(eventText(facts.birth, false)));
  row("Died", Html().text(eventText(facts.death, false)));
  Html parents;
  for (uint16_t rin : facts.parents) {
    if (!parents.empty()) parents.markup(" and ");
    parents.add(personLink(people.byRin(rin)));
  }
  row("Parents", parents);
  Html partners;
  for (uint16_t rin : facts.partners) {
    const person_search::PersonEntry* partner = people.byRin(rin);
    if (!partner) continue;
    partners.markup("<div>")
        .add(personLink(partner))
        .markup(" ")
        .link(personHref(person) + "?spouse=" + addressPart(partner->xref),
              "(charts with this spouse)", "class=\"with\"")
        .markup("</div>");
  }
  row("Partners", partners);
  row("Reference",
      Html().text(person.xref + "  RIN " + std::to_string(person.rin)));
  html.markup("</dl>\n");
  if (!facts.notes.empty()) {
    html.markup("<details class=\"person-notes\"><summary>Notes (")
        .number(static_cast<long long>(facts.notes.size()))
        .markup(" lines)</summary>\n<pre class=\"notes\">");
    for (const std::string& line : facts.notes) html.text(line).markup("\n");
    html.markup("</pre></details>\n");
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
  Html body;
  body.markup("<h1>").text(view.person->name).markup("</h1>\n");
  body.add(factsHtml(*view.person, records_.facts(view.person->rin),
                     family_.people));
  bool found = false;
  const auto failure =
      cascades_.cascade(view.key())
          ->whenWhole(chart, [&](const CascadeText& text) {
            auto it = text.charts.find(chart);
            found = it != text.charts.end();
            if (found) {
              body.add(cascadeHtml(view, text, chart, it->second));
            }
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
Html Site::cascadeHtml(const View& view, const CascadeText& text, int chart,
                       const ChartSheet& sheet) const {
  const TextPage page = pageText(*text.report, sheet.page);
  std::vector<PageLink> links;
  for (const render::ChartReference& ref : page.references) {
    for (const render::TextSpan& span : ref.spans) {
      links.push_back({span.line, span.column, span.length,
                       view.chartAddress(ref.chart), "chart"});
    }
  }
  // Each name of the chart's persons is a link to that person's page.
  const uint16_t root = personOne(text, chart, view.person->rin);
  for (uint16_t rin : records_.chartPersons(root)) {
    if (const person_search::PersonEntry* p = family_.people.byRin(rin)) {
      for (PageLink& link : nameLinks(page, p->name, personHref(*p))) {
        links.push_back(std::move(link));
      }
    }
  }

  Html body;
  body.markup("<h2 id=\"chart\">Chart ").number(chart);
  if (text.done) {
    body.markup(" of ").number(static_cast<long long>(text.charts.size()));
  } else {
    body.markup(" (the cascade is still being made)");
  }
  body.markup("</h2>\n<p class=\"tools\">");
  if (view.spouse) {
    body.markup("Beside: ")
        .add(personLink(view.spouse))
        .markup(" ")
        .link(view.base + "?spouse=none", "(no spouse)");
  } else {
    body.markup("No spouse beside");
  }
  body.markup("</p>\n<p class=\"tools\">");
  if (text.charts.count(chart - 1)) {
    body.link(view.chartAddress(chart - 1),
              "Chart " + std::to_string(chart - 1), "rel=\"prev\"");
  }
  if (text.charts.count(chart + 1)) {
    body.link(view.chartAddress(chart + 1),
              "Chart " + std::to_string(chart + 1), "rel=\"next\"");
  }
  body.link(view.address("/charts.pdf"), "Download PDF", "id=\"pdf\"")
      .link(view.address("/pedigree.rpt"), "Download the printer file",
            "id=\"rpt\"")
      .markup("</p>\n<div class=\"cascade\"><div class=\"sheet-area\">\n")
      .add(printedPageHtml(page, std::move(links), "sheet"));
  for (const PageSpan& notes : sheet.notes) {
    body.add(printedPageHtml(pageText(*text.report, notes), {}, "notes"));
  }
  body.markup("</div>\n<aside class=\"side\">\n<h3>Charts</h3>\n<ol>\n");
  size_t listed = 0;
  for (const auto& [number, other] : text.charts) {
    if (++listed > kListedInline) break;
    body.markup("<li value=\"").number(number).markup("\"");
    if (number == chart) body.markup(" class=\"here\"");
    body.markup(">")
        .link(view.chartAddress(number), other.person)
        .markup("</li>\n");
  }
  body.markup("</ol>\n");
  if (text.charts.size() > kListedInline || !text.done) {
    body.markup("<p>")
        .link(view.address("/charts"), "All the charts")
        .markup("</p>\n");
  }
  body.markup("<h3>Index of names</h3>\n");
  if (!text.done) {
    body.markup("<p>The index comes when the cascade is made.</p>\n");
  }
  body.markup("<ul class=\"index-lines\">\n");
  listed = 0;
  for (const IndexEntry& entry : text.entries) {
    if (++listed > kListedInline) break;
    body.markup("<li>")
        .link(view.chartAddress(entry.chart), entry.line)
        .markup("</li>\n");
  }
  body.markup("</ul>\n");
  if (text.entries.size() > kListedInline) {
    body.markup("<p>")
        .link(view.address("/index"), "The whole index (" +
                                          std::to_string(text.entries.size()) +
                                          " lines)")
        .markup("</p>\n");
  }
  return body.markup("</aside></div>\n");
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
