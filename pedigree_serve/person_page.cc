// The pages of a person and of their cascade: facts, a chart as printed,
// its notes pages, the list of charts and the index of names.
#include <string>

#include "pedigree_serve/chart_page.h"
#include "pedigree_serve/html.h"
#include "pedigree_serve/html_text.h"
#include "pedigree_serve/pages.h"
#include "pedigree_serve/site.h"
#include "pedigree_serve/site_pages.h"
#include "pedigree_serve/site_view.h"

namespace pedigree_serve {
namespace {

NamedLink named(const person_search::PersonEntry& person) {
  return {person.name, personHref(person)};
}

PersonView personView(const person_search::PersonEntry& person,
                      const PersonFacts& facts,
                      const person_search::Directory& people) {
  PersonView view;
  view.name = person.name;
  view.born = eventText(facts.birth, false);
  view.died = eventText(facts.death, false);
  for (uint16_t rin : facts.parents) {
    if (const person_search::PersonEntry* parent = people.byRin(rin)) {
      view.parents.push_back(named(*parent));
    }
  }
  for (uint16_t rin : facts.partners) {
    if (const person_search::PersonEntry* partner = people.byRin(rin)) {
      view.partners.emplace_back(
          named(*partner),
          personHref(person) + "?spouse=" + addressPart(partner->xref));
    }
  }
  view.reference = person.xref + "  RIN " + std::to_string(person.rin);
  view.notes = facts.notes;
  return view;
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
  Html body = personBody(personView(
      *view.person, records_.facts(view.person->rin), family_.people));
  bool found = false;
  const auto failure =
      cascades_.cascade(view.key())
          ->whenWhole(chart, [&](const CascadeText& text) {
            auto it = text.charts.find(chart);
            found = it != text.charts.end();
            if (found) {
              body.add(chartBody(chartView(view, text, chart, it->second)));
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
ChartView Site::chartView(const View& view, const CascadeText& text, int chart,
                          const ChartSheet& sheet) const {
  ChartView shown;
  shown.chart = chart;
  shown.sheet = pageText(*text.report, sheet.page);
  for (const render::ChartReference& ref : shown.sheet.references) {
    for (const render::TextSpan& span : ref.spans) {
      shown.links.push_back({span.line, span.column, span.length,
                             view.chartAddress(ref.chart), "chart"});
    }
  }
  // Each name of the chart's persons is a link to that person's page.
  const uint16_t root = personOne(text, chart, view.person->rin);
  for (uint16_t rin : records_.chartPersons(root)) {
    if (const person_search::PersonEntry* p = family_.people.byRin(rin)) {
      for (PageLink& link : nameLinks(shown.sheet, p->name, personHref(*p))) {
        shown.links.push_back(std::move(link));
      }
    }
  }
  for (const PageSpan& notes : sheet.notes) {
    shown.notes.push_back(pageText(*text.report, notes));
  }
  shown.complete = text.done;
  shown.charts = text.charts.size();
  if (view.spouse) shown.spouse = named(*view.spouse);
  shown.noSpouseAddress = view.base + "?spouse=none";
  if (text.charts.count(chart - 1)) {
    shown.previousAddress = view.chartAddress(chart - 1);
  }
  if (text.charts.count(chart + 1)) {
    shown.nextAddress = view.chartAddress(chart + 1);
  }
  shown.pdfAddress = view.address("/charts.pdf");
  shown.reportAddress = view.address("/pedigree.rpt");
  for (const auto& [number, other] : text.charts) {
    if (shown.chartList.size() == kListedInline) break;
    shown.chartList.push_back(
        {other.person, view.chartAddress(number), number, {}});
  }
  shown.moreCharts = text.charts.size() > kListedInline || !text.done;
  shown.chartsAddress = view.address("/charts");
  for (const IndexEntry& entry : text.entries) {
    if (shown.index.size() == kListedInline) break;
    shown.index.push_back({entry.line, view.chartAddress(entry.chart), 0, {}});
  }
  shown.indexLines = text.entries.size();
  shown.indexAddress = view.address("/index");
  return shown;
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
