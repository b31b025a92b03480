/*
 * Builds the HTML bodies of a person's page and of a chart's page by appending to one Html value
 * in document order. Fixed markup goes in through markup(), while names, texts and addresses go
 * through text() and link(), and a ready SVG through drawing(). Both bodies only read the view
 * they are given, and its empty strings, empty lists and flags decide which parts appear. Tags are
 * often opened in one step and closed several steps later, so a part that is moved or made
 * optional must keep them in balance.
 */
#include "pedigree_serve/chart_page.h"

namespace pedigree_serve {
namespace {

Html link(const NamedLink& person) {
  return Html().link(person.address, person.name);
}

// Persons as links, a comma between them.
Html links(const std::vector<NamedLink>& persons) {
  Html html;
  for (const NamedLink& person : persons) {
    // Html that is still empty means the first person, so no comma leads the list.
    if (!html.empty()) html.markup(", ");
    html.add(link(person));
  }
  return html;
}

}  // namespace

Html personBody(const PersonView& person) {
  Html html;
  html.markup("<h1>").text(person.name).markup("</h1>\n<dl class=\"facts\">\n");
  // An empty value drops the whole row, term included. The calls below can therefore pass what is
  // not known without testing it first.
  auto row = [&html](Literal term, const Html& value) {
    if (!value.empty()) {
      html.markup("<dt>")
          .markup(term)
          .markup("</dt><dd>")
          .add(value)
          .markup("</dd>\n");
    }
  };
  row("Born", Html().text(person.born));
  row("Died", Html().text(person.died));
  Html parents;
  for (const NamedLink& parent : person.parents) {
    // Two parents read "A and B"; a single one stands alone.
    if (!parents.empty()) parents.markup(" and ");
    parents.add(link(parent));
  }
  row("Parents", parents);
  Html marriages;
  for (const PersonView::Marriage& marriage : person.marriages) {
    marriages.markup("<div class=\"marriage\">");
    // The link to the charts with this spouse needs a partner to name; the date and the children
    // below are shown with or without one.
    if (marriage.partner) {
      marriages.add(link(*marriage.partner))
          .markup(" ")
          .link(marriage.chartsAddress, "(charts with this spouse)",
                "class=\"with\"");
    } else {
      marriages.markup("Partner not recorded");
    }
    if (!marriage.married.empty()) {
      marriages.markup(" <span class=\"married\">married ")
          .text(marriage.married)
          .markup("</span>");
    }
    if (!marriage.children.empty()) {
      marriages.markup("<div class=\"children\">Children: ")
          .add(links(marriage.children))
          .markup("</div>");
    }
    marriages.markup("</div>");
  }
  row("Partners", marriages);
  row("Siblings", links(person.siblings));
  row("Reference", Html().text(person.reference));
  html.markup("</dl>\n");
  if (!person.notes.empty()) {
    // The count is of lines, not of separate notes: 12 lines give "Notes (12 lines)".
    html.markup("<details class=\"person-notes\"><summary>Notes (")
        .number(static_cast<long long>(person.notes.size()))
        .markup(" lines)</summary>\n<pre class=\"notes\">");
    // The pre element keeps these line ends, so each line of the notes stays a line on the page.
    for (const std::string& line : person.notes) html.text(line).markup("\n");
    html.markup("</pre></details>\n");
  }
  return html;
}

Html chartBody(const ChartView& chart) {
  Html body;
  // While the cascade is being made, the page's script asks the status
  // address how far it is and brings the count and the lists up to date.
  body.markup("<h2 id=\"chart\" data-chart=\"").number(chart.chart);
  // The value of data-chart is still open here. The status part starts with the quote that closes
  // it and leaves its own value open in turn, so the quote written after this block closes
  // whichever came last.
  if (!chart.complete) {
    body.markup("\" data-status=\"").text(chart.statusAddress);
  }
  // The count's span is written in both states, so the script finds it when the cascade becomes
  // complete.
  body.markup("\">Chart ").number(chart.chart).markup("<span class=\"count\">");
  if (chart.complete) {
    body.markup(" of ").number(static_cast<long long>(chart.charts));
  } else {
    body.markup(" (the cascade is still being made)");
  }
  body.markup("</span></h2>\n<p class=\"tools\" id=\"chart-tools\">");
  if (chart.spouse) {
    body.markup("Beside: ")
        .add(link(*chart.spouse))
        .markup(" ")
        .link(chart.noSpouseAddress, "(no spouse)");
  } else {
    body.markup("No spouse beside");
  }
  body.markup("</p>\n");
  if (chart.canTypeset) {
    // The two styles of the chart; the one shown is marked, not a link.
    body.markup("<p class=\"tools\" id=\"chart-style\">Show: ");
    // The two calls pass opposite values of printerStyle as `here`, so exactly one style is marked
    // and the other is a link.
    auto style = [&body](bool here, const std::string& address,
                         std::string_view words, Literal id) {
      if (here) {
        body.markup("<strong class=\"style-here\">")
            .text(words)
            .markup("</strong>");
      } else {
        body.link(address, words, id);
      }
    };
    style(!chart.printerStyle, chart.typesetAddress, "the chart typeset",
          "id=\"style-typeset\"");
    body.markup(" · ");
    style(chart.printerStyle, chart.printerAddress, "the printer's page",
          "id=\"style-printer\"");
    body.markup("</p>\n");
  }
  body.markup("<p class=\"tools\" id=\"chart-nav\">");
  // The numbers come from this chart's own, not from the addresses: chart 4 is flanked by "Chart
  // 3" and "Chart 5". The addresses must therefore lead to exactly those neighbours.
  if (!chart.previousAddress.empty()) {
    body.link(chart.previousAddress, "Chart " + std::to_string(chart.chart - 1),
              "rel=\"prev\"");
  }
  if (!chart.nextAddress.empty()) {
    body.link(chart.nextAddress, "Chart " + std::to_string(chart.chart + 1),
              "rel=\"next\"");
  }
  // The script fetches the PDF itself, so that it can show how far the
  // drawing is while it waits; without the script the link downloads it.
  body.markup("<a href=\"")
      .text(chart.pdfAddress)
      .markup("\" id=\"pdf\" download=\"")
      .text(chart.pdfName)
      .markup("\" data-progress=\"")
      .text(chart.pdfProgressAddress)
      .markup(
          "\">Download PDF</a><span id=\"pdf-progress\" role=\"status\" "
          "aria-live=\"polite\"></span>");
  // The words name the style that is not on show: beside the printer's page the link offers the
  // typeset PDF. Each arm is made a Literal by itself, since two strings of different lengths
  // would otherwise decay to a plain char pointer.
  if (!chart.otherPdfAddress.empty()) {
    body.markup("<a href=\"")
        .text(chart.otherPdfAddress)
        .markup("\" id=\"other-pdf\" download=\"")
        .text(chart.otherPdfName)
        .markup("\" data-progress=\"")
        .text(chart.otherPdfProgressAddress)
        .markup("\">")
        .markup(chart.printerStyle ? Literal("The typeset PDF")
                                   : Literal("The printer's PDF"))
        .markup("</a>");
  }
  body.link(chart.reportAddress, "Download the printer file", "id=\"rpt\"");
  // Both branches close the chart-nav paragraph and open two nested divs. The code after them
  // relies on this: it closes the inner div before the side column and the outer one at the very
  // end.
  if (!chart.picture.empty()) {
    // The chart as the typeset PDF shows it, scaled to the page's width,
    // with its persons' notes beneath it as paragraphs.
    body.markup(
            "</p>\n<div class=\"cascade typeset\"><div class=\"chart-area\">\n"
            "<figure class=\"chart-picture\" id=\"chart-picture\">\n")
        .drawing(chart.picture)
        .markup("<figcaption>")
        .link(chart.pictureAddress, "The chart alone, to zoom in",
              "id=\"chart-alone\"")
        .markup("</figcaption></figure>\n");
    if (!chart.pictureNotes.empty()) {
      body.markup(
          "<section class=\"chart-notes\" id=\"chart-notes\">\n"
          "<h3>Notes</h3>\n");
      for (const PictureNotes& person : chart.pictureNotes) {
        body.markup("<article class=\"notes-of\"><h4>No. ")
            .number(person.position)
            .markup(" ")
            .text(person.name)
            .markup("</h4>\n");
        for (const NotesParagraph& paragraph : person.paragraphs) {
          body.markup("<p>");
          // A paragraph without a label gets no span, and so no stray space before its text.
          if (!paragraph.label.empty()) {
            body.markup("<span class=\"label\">")
                .text(paragraph.label)
                .markup("</span> ");
          }
          body.text(paragraph.text).markup("</p>\n");
        }
        body.markup("</article>\n");
      }
      body.markup("</section>\n");
    }
  } else {
    body.markup("</p>\n<div class=\"cascade\"><div class=\"sheet-area\">\n")
        .add(printedPageHtml(chart.sheet, chart.links, "sheet"));
    // Only the sheet carries links; its notes pages are printed with none.
    for (const TextPage& notes : chart.notes) {
      body.add(printedPageHtml(notes, {}, "notes"));
    }
  }
  body.markup(
      "</div>\n<aside class=\"side\">\n<h3>Charts</h3>\n"
      "<ol id=\"chart-list\">\n");
  for (const ListedLine& line : chart.chartList) {
    // The value attribute makes the browser show the chart's own number instead of counting lines:
    // entries for charts 1, 2 and 5 are numbered 1, 2 and 5.
    body.markup("<li value=\"").number(line.number).markup("\"");
    if (line.number == chart.chart) body.markup(" class=\"here\"");
    body.markup(">").link(line.address, line.text).markup("</li>\n");
  }
  body.markup("</ol>\n");
  if (chart.moreCharts) {
    body.markup("<p id=\"all-charts\">")
        .link(chart.chartsAddress, "All the charts")
        .markup("</p>\n");
  }
  body.markup("<h3>Index of names</h3>\n");
  if (!chart.complete) {
    body.markup(
        "<p id=\"index-note\">The index comes when the cascade is "
        "made.</p>\n");
  }
  // Written even when there are no lines yet, so that the script has a list to fill.
  body.markup("<ul class=\"index-lines\" id=\"index-lines\">\n");
  for (const ListedLine& line : chart.index) {
    body.markup("<li>").link(line.address, line.text).markup("</li>\n");
  }
  body.markup("</ul>\n");
  // Only a shortened list needs this link: 40 lines shown of 400 give "The whole index (400
  // lines)", while 40 of 40 give nothing.
  if (chart.indexLines > chart.index.size()) {
    body.markup("<p id=\"whole-index\">")
        .link(
            chart.indexAddress,
            "The whole index (" + std::to_string(chart.indexLines) + " lines)")
        .markup("</p>\n");
  }
  return body.markup("</aside></div>\n");
}

}  // namespace pedigree_serve
