// The pages of a person and of their cascade: facts, a chart as printed,
// its notes pages, the list of charts and the index of names.
#include <string>

#include "pedigree_serve/html_text.h"
#include "pedigree_serve/pages.h"
#include "pedigree_serve/site.h"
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
  const auto failure =
      cascade(view.key())->whenWhole(chart, [&](const CascadeText& text) {
        auto it = text.charts.find(chart);
        found = it != text.charts.end();
        if (found) body += cascadeHtml(view, text, chart, it->second);
      });
  if (failure) return failed(*failure);
  if (!found) {
    return notFound("The cascade of " + view.person->name + " has no chart " +
                    std::to_string(chart) + ".");
  }
  return {200,
          "text/html; charset=utf-8",
          page(view.person->name + " — chart " + std::to_string(chart), body),
          {},
          {}};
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

Reply Site::chartList(const View& view) {
  std::string body =
      "<h1>The charts of " + escape(view.person->name) + "</h1>\n<ol>\n";
  const auto failure =
      cascade(view.key())->whenDone([&](const CascadeText& text) {
        for (const auto& [number, sheet] : text.charts) {
          body += "<li value=\"" + std::to_string(number) + "\"><a href=\"" +
                  view.chartHref(number) + "\">" + escape(sheet.person) +
                  "</a></li>\n";
        }
      });
  if (failure) return failed(*failure);
  body += "</ol>\n";
  return {200,
          "text/html; charset=utf-8",
          page("Charts of " + view.person->name, body),
          {},
          {}};
}

Reply Site::indexPage(const View& view) {
  std::string body = "<h1>Index of names: the charts of " +
                     escape(view.person->name) + "</h1>\n";
  const auto failure =
      cascade(view.key())->whenDone([&](const CascadeText& text) {
        for (const PageSpan& span : text.indexPages) {
          const TextPage page = pageText(*text.index, span);
          std::vector<PageLink> links;
          for (const render::ChartReference& ref : page.references) {
            const render::TextSpan& at = ref.spans.front();
            links.push_back({at.line, 0, at.column + at.length,
                             view.chartHref(ref.chart), "chart"});
          }
          body += printedPageHtml(page, std::move(links), "sheet");
        }
      });
  if (failure) return failed(*failure);
  return {200,
          "text/html; charset=utf-8",
          page("Index of " + view.person->name, body),
          {},
          {}};
}

}  // namespace pedigree_serve
