// The pages of a person and of their cascade: facts, a chart as printed,
// its notes pages, the list of charts and the index of names.
#include <set>
#include <string>
#include <vector>

#include "pedigree_serve/chart_page.h"
#include "pedigree_serve/html.h"
#include "pedigree_serve/html_text.h"
#include "pedigree_serve/pages.h"
#include "pedigree_serve/site.h"
#include "pedigree_serve/site_pages.h"
#include "pedigree_serve/site_view.h"

namespace pedigree_serve {
namespace {

// A person's page in the style of the page that links to it: "" or
// "?style=printer".
NamedLink named(const person_search::PersonEntry& person,
                const std::string& style) {
  // The style is a whole query string, "?" included, so it can follow only an address that has no
  // query yet. Where a query is already there, as in chartsAddress below, the style is joined with
  // "&" instead.
  return {person.name, personHref(person) + style};
}

// Turns RINs into names and addresses through `people`. A RIN that the directory does not know is
// left out without a word, so the lists of the view can be shorter than those of the facts, but
// they keep their order.
PersonView personView(const person_search::PersonEntry& person,
                      const PersonFacts& facts,
                      const person_search::Directory& people,
                      const std::string& style) {
  PersonView view;
  view.name = person.name;
  view.born = eventText(facts.birth, false);
  view.died = eventText(facts.death, false);
  for (uint16_t rin : facts.parents) {
    if (const person_search::PersonEntry* parent = people.byRin(rin)) {
      view.parents.push_back(named(*parent, style));
    }
  }
  auto namedAll = [&people, &style](const std::vector<uint16_t>& rins) {
    std::vector<NamedLink> found;
    for (uint16_t rin : rins) {
      if (const person_search::PersonEntry* p = people.byRin(rin))
        found.push_back(named(*p, style));
    }
    return found;
  };
  for (const PersonFacts::Marriage& marriage : facts.marriages) {
    PersonView::Marriage shown;
    // A partner RIN of 0 stands for no known partner and is not looked up. It then counts the same
    // as a RIN without an entry: the marriage is shown without a partner or an address for their
    // charts.
    if (const person_search::PersonEntry* partner =
            marriage.partner ? people.byRin(marriage.partner) : nullptr) {
      shown.partner = named(*partner, style);
      // The address is that of this person, not of the partner: it asks for this person's charts
      // with that partner beside them. "?spouse=" opens the query, so the style has to come after
      // it with "&".
      shown.chartsAddress = personHref(person) +
                            "?spouse=" + addressPart(partner->xref) +
                            (style.empty() ? "" : "&style=printer");
    }
    shown.married = eventText(marriage.married, false);
    shown.children = namedAll(marriage.children);
    // A marriage with neither a partner nor a child to name is dropped, even when its date or
    // place is known. The test must come before the move, which empties `shown`.
    if (shown.partner || !shown.children.empty())
      view.marriages.push_back(std::move(shown));
  }
  view.siblings = namedAll(facts.siblings);
  view.reference = person.xref + "  RIN " + std::to_string(person.rin);
  view.notes = facts.notes;
  return view;
}

}  // namespace

// The links of a chart page, where its record says the text stands: each
// name to the person placed there, the partner beside person 1 to that
// partner, and every continuation number, cross reference and root line to
// the chart it names, when the cascade has that chart.
std::vector<PageLink> Site::chartLinks(const View& view,
                                       const CascadeText& text,
                                       const chart::ChartRecord& record) const {
  std::vector<PageLink> links;
  auto add = [&links](const chart::PageSpan& span, std::string address,
                      Literal kind) {
    // A span of length 0 marks no text on the sheet, so there is nothing to turn into a link. The
    // callers below rely on this and pass spans without testing them.
    if (span.length > 0) {
      links.push_back(
          {span.line, span.column, span.length, std::move(address), kind});
    }
  };
  // The RINs of the record are those of the cascade's own database.
  const person_search::Directory& people = view.part.family->people;
  auto person = [&people](uint16_t rin) { return people.byRin(rin); };
  // While the cascade is still being made, a chart not yet there gets its link, since it may come
  // later. Once `done` is set, only charts that exist do: with charts 1 to 3 made, a reference to
  // chart 7 is linked before the end and left as plain text after it.
  auto chartAddress = [&](int chart) {
    return chart > 0 && (text.charts.count(chart) || !text.done)
               ? std::optional<std::string>(view.chartLink(chart))
               : std::nullopt;
  };
  for (const chart::PositionRecord& position : record.positions) {
    if (const person_search::PersonEntry* p = person(position.rin))
      add(position.name, personHref(*p) + view.style(), "name");
    // The reference is printed in two pieces, each with its own span, and both lead to the same
    // chart.
    if (position.crossReference) {
      if (auto address = chartAddress(position.refChart)) {
        add(position.reference[0], *address, "chart");
        add(position.reference[1], *address, "chart");
      }
    }
    // A line that goes on beyond this chart is linked only if its continuation was also queued.
    if (position.continued && position.continuationQueued) {
      if (auto address = chartAddress(position.continuationChart))
        add(position.continuation, *address, "chart");
    }
  }
  if (const person_search::PersonEntry* p = person(record.spouseRin))
    add(record.spouseName, personHref(*p) + view.style(), "name");
  if (record.hasRootLine) {
    if (auto address = chartAddress(record.rootChart))
      add(record.rootLine, *address, "chart");
  }
  return links;
}

namespace {

// The charts that chart `record` names and that its links may lead to:
// those the cascade has, or may yet have while it is being made.
std::set<int> linkedCharts(const CascadeText& text,
                           const chart::ChartRecord& record) {
  // The rule is the same as that of chartAddress in Site::chartLinks, and the two must change
  // together, or the typeset picture and the text sheet would link to different charts. The result
  // is a set of plain numbers, so it can be used after the cascade's text is out of reach.
  std::set<int> charts;
  auto add = [&](int chart) {
    if (chart > 0 && (text.charts.count(chart) || !text.done))
      charts.insert(chart);
  };
  for (const chart::PositionRecord& position : record.positions) {
    if (position.crossReference) add(position.refChart);
    if (position.continued && position.continuationQueued)
      add(position.continuationChart);
  }
  if (record.hasRootLine) add(record.rootChart);
  return charts;
}

}  // namespace

// Needs no CascadeText: `charts` was worked out beforehand by linkedCharts, which lets the drawing
// run while the cascade goes on.
std::string Site::pictureSvg(const View& view, const ChartPicture& picture,
                             const std::set<int>& charts) const {
  const person_search::Directory& people = view.part.family->people;
  std::vector<PictureAnchor> links;
  for (const PictureLink& link : picture.links) {
    const PictureArea& area = link.area;
    // A chart number other than 0 makes this a link to a chart; with 0 it is a link to a person,
    // by RIN. An area whose chart is not in `charts`, or whose RIN is unknown, stays in the
    // picture without a link.
    if (link.chart) {
      if (charts.count(link.chart)) {
        links.push_back({area, view.chartLink(link.chart),
                         "Chart " + std::to_string(link.chart), "chart"});
      }
    } else if (const person_search::PersonEntry* p = people.byRin(link.rin)) {
      links.push_back({area, personHref(*p), p->name, "person"});
    }
  }
  return svgWithLinks(picture.svg, links);
}

// Takes what a reply needs out of the cascade within one callback, so that the caller can go on
// without holding the cascade. Callers test `failure` first, then `found`; the record and the
// linked charts are filled in only when the chart was found.
Site::WholeChart Site::wholeChart(
    const View& view, int chart,
    const std::function<void(const CascadeText&, const ChartSheet&)>& read) {
  WholeChart whole;
  whole.failure = cascades_.cascade(view.run())
                      ->whenWhole(chart, [&](const CascadeText& text) {
                        auto it = text.charts.find(chart);
                        whole.found = it != text.charts.end();
                        if (!whole.found) return;
                        // The record is copied, because the references into `text` are not to be
                        // used once the callback has returned.
                        whole.record = it->second.record;
                        whole.linked = linkedCharts(text, whole.record);
                        // `read` may be empty, as it is when chartPicture calls, and calling an
                        // empty std::function would throw.
                        if (read) read(text, it->second);
                      });
  return whole;
}

// The text sheet and its links are collected inside the callback of wholeChart; the typeset
// picture is added afterwards to the same ChartView.
Reply Site::chartPage(const View& view, int chart) {
  Html body = personBody(personView(*view.person, facts(view),
                                    view.part.family->people, view.style()));
  ChartView shown;
  const WholeChart whole = wholeChart(
      view, chart, [&](const CascadeText& text, const ChartSheet& sheet) {
        shown = chartView(view, text, chart, sheet);
      });
  // Tested before `found`, so that a run that broke down is not reported as a chart that does not
  // exist.
  if (whole.failure) {
    return failed("The charts of " + view.person->name + " could not be made",
                  *whole.failure, view.chartAddress(chart));
  }
  const chart::ChartRecord& record = whole.record;
  const std::set<int>& linked = whole.linked;
  if (!whole.found) {
    return notFound("The cascade of " + view.person->name + " has no chart " +
                    std::to_string(chart) + ".");
  }
  // The typeset chart is drawn outside the cascade's lock: the run goes on
  // meanwhile.
  if (!view.printer) {
    // Without a picture the page is still complete, since chartView has already put the text sheet
    // into `shown`.
    if (const auto picture = pictures_.picture(view.run(), record)) {
      shown.picture = inlineSvg(pictureSvg(view, *picture, linked));
      shown.pictureNotes = picture->notes;
    }
  }
  body.add(chartBody(shown));
  return html(view.person->name + " — chart " + std::to_string(chart), body);
}

Reply Site::chartPicture(const View& view, int chart) {
  const WholeChart whole = wholeChart(view, chart);
  if (whole.failure) {
    return failed("The charts of " + view.person->name + " could not be made",
                  *whole.failure, view.chartAddress(chart));
  }
  // The record holds a chart only when one was found, so the picture is not asked for otherwise. A
  // missing chart and a chart without a picture both end in the same "not found" reply.
  const auto picture =
      whole.found ? pictures_.picture(view.run(), whole.record) : nullptr;
  if (!picture) {
    return notFound("The cascade of " + view.person->name + " has no chart " +
                    std::to_string(chart) + " to show typeset.");
  }
  return {
      200, "image/svg+xml", pictureSvg(view, *picture, whole.linked), {}, {}};
}

// Requires: chart `chart` of `text` is whole.
ChartView Site::chartView(const View& view, const CascadeText& text, int chart,
                          const ChartSheet& sheet) const {
  ChartView shown;
  shown.chart = chart;
  shown.sheet = pageText(*text.report, sheet.page);
  shown.links = chartLinks(view, text, sheet.record);
  for (const PageSpan& notes : sheet.notes) {
    shown.notes.push_back(pageText(*text.report, notes));
  }
  // Until `done` is set, the number of charts below is a count so far, not the total.
  shown.complete = text.done;
  shown.charts = text.charts.size();
  if (view.spouse) shown.spouse = named(*view.spouse, view.style());
  shown.noSpouseAddress =
      view.base + "?spouse=none" + (view.printer ? "&style=printer" : "");
  // The neighbours are linked only if they are in the cascade at this moment, so a page made early
  // can lack the link to a next chart that comes later.
  if (text.charts.count(chart - 1)) {
    shown.previousAddress = view.chartLink(chart - 1);
  }
  if (text.charts.count(chart + 1)) {
    shown.nextAddress = view.chartLink(chart + 1);
  }
  // The PDF of the style shown, and the other one beside it.
  shown.canTypeset = ChartPictures::typesets();
  // Where typesetting is not available, the page is shown in the printer's style whatever the
  // address asked for, and the PDF of the other style is not offered.
  shown.printerStyle = view.printer || !shown.canTypeset;
  shown.pdfAddress = view.address("/charts.pdf");
  shown.pdfName = pdfFileName(*view.part.family, *view.person, view.printer);
  shown.pdfProgressAddress = view.address("/pdf-progress");
  if (shown.canTypeset) {
    shown.otherPdfAddress = view.styledAddress("/charts.pdf", !view.printer);
    shown.otherPdfName =
        pdfFileName(*view.part.family, *view.person, !view.printer);
    shown.otherPdfProgressAddress =
        view.styledAddress("/pdf-progress", !view.printer);
  }
  // Chart 1 is found at the person's own address, so its tail is empty; chart 2 gets "/chart/2".
  // The picture's address below has no such exception: chart 1 is "/chart/1.svg". The "#chart"
  // goes last because a fragment follows the query.
  const std::string chartTail =
      chart == 1 ? "" : "/chart/" + std::to_string(chart);
  shown.typesetAddress = view.styledAddress(chartTail, false) + "#chart";
  shown.printerAddress = view.styledAddress(chartTail, true) + "#chart";
  shown.pictureAddress =
      view.address("/chart/" + std::to_string(chart) + ".svg");
  shown.statusAddress = view.address("/status");
  shown.reportAddress = view.address("/pedigree.rpt");
  for (const auto& [number, other] : text.charts) {
    if (shown.chartList.size() == kListedInline) break;
    shown.chartList.push_back(
        {other.person, view.chartLink(number), number, {}});
  }
  // True as well while the cascade is being made, even if the list is still short, because more
  // charts may follow.
  shown.moreCharts = text.charts.size() > kListedInline || !text.done;
  shown.chartsAddress = view.address("/charts");
  for (const IndexEntry& entry : text.entries) {
    if (shown.index.size() == kListedInline) break;
    shown.index.push_back({entry.line, view.chartLink(entry.chart), 0, {}});
  }
  // Counts all the entries, not just those listed above, which stop at kListedInline.
  shown.indexLines = text.entries.size();
  shown.indexAddress = view.address("/index");
  return shown;
}

// Waits for the finished cascade through whenDone, because the number of pages is not settled
// before that.
Reply Site::chartList(const View& view, const Query& query) {
  auto it = query.find("page");
  const std::size_t page =
      pageNumber(it == query.end() ? std::string_view() : it->second);
  std::vector<ListedLine> lines;
  std::size_t pages = 0;
  const auto failure =
      cascades_.cascade(view.run())->whenDone([&](const CascadeText& text) {
        pages = pagesFor(text.charts.size(), kLinesAPage);
        // This must come before the arithmetic below: with page 0, `page - 1` would wrap round to
        // a huge unsigned number, and a page past the end would advance the iterator beyond the
        // last chart. The same test after the callback gives the reply.
        if (page == 0 || page > pages) return;
        auto chart = text.charts.begin();
        std::advance(chart, (page - 1) * kLinesAPage);
        for (std::size_t n = 0; n < kLinesAPage && chart != text.charts.end();
             ++n, ++chart) {
          lines.push_back({chart->second.person,
                           view.chartLink(chart->first),
                           chart->first,
                           {}});
        }
      });
  // Comes before the page test: `pages` starts at 0, and a failed run could otherwise pass for a
  // page that does not exist.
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
      cascades_.cascade(view.run())->whenDone([&](const CascadeText& text) {
        pages = pagesFor(text.entries.size(), kLinesAPage);
        if (page == 0 || page > pages) return;
        // Each initial links to the page and the line where its names
        // begin.
        std::vector<std::size_t> begins;
        // Goes through the entries of all pages, not just the one asked for, since each page shows
        // the full row of initials.
        for (std::size_t i = 0; i < text.entries.size(); ++i) {
          const std::string letter = initialOf(text.entries[i].line);
          // Compares with the last initial only, so it relies on entries with the same initial
          // standing together; a letter that came back later would be listed again.
          if (!initials.empty() && initials.back().letter == letter) continue;
          // Taken before the push, so the first initial gets anchor 0. `begins` grows in step with
          // `initials`, which lets the loop below find the same anchor from a position in
          // `begins`.
          const std::string anchor = initialAnchor(initials.size());
          initials.push_back(
              {letter,
               paged + std::to_string(i / kLinesAPage + 1) + "#" + anchor});
          begins.push_back(i);
        }
        heading = text.indexHeading;
        const std::size_t from = (page - 1) * kLinesAPage;
        const std::size_t to =
            std::min(text.entries.size(), from + kLinesAPage);
        // `next` is the first initial that begins at or after line `i`. With begins {0, 5, 12} and
        // a page from entry 10, it moves on to 2; entries 10 and 11 get no anchor, and entry 12
        // gets initialAnchor(2), the one its initial links to.
        std::size_t next = 0;
        for (std::size_t i = from; i < to; ++i) {
          while (next < begins.size() && begins[next] < i) ++next;
          const IndexEntry& entry = text.entries[i];
          lines.push_back({entry.line, view.chartLink(entry.chart), 0,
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
