// The answers that tell a page how far work it waits for is: a cascade
// being made and a PDF being drawn, as JSON, without waiting for either.
#include <string>

#include "pedigree_serve/html_text.h"
#include "pedigree_serve/pages.h"
#include "pedigree_serve/site.h"
#include "pedigree_serve/site_pages.h"
#include "pedigree_serve/site_view.h"

namespace pedigree_serve {
namespace {

Reply json(std::string body) {
  return {200, "application/json", std::move(body), {}, {}};
}

const char* stageName(PdfProgress::Stage stage) {
  switch (stage) {
    case PdfProgress::Stage::kCharts:
      return "charts";
    case PdfProgress::Stage::kWaiting:
      return "waiting";
    case PdfProgress::Stage::kDrawing:
      return "drawing";
    case PdfProgress::Stage::kTypesetting:
      return "typesetting";
    case PdfProgress::Stage::kNone:
      break;
  }
  return "none";
}

}  // namespace

// {"done":false,"charts":12,"list":[{"number":4,"person":"...","href":"..."}],
//  "indexLines":0,"indexHref":"...","index":[]}: the count, the entries of the
//  list of charts
// after the first `after` (as many as the page shows beside a chart), and
// once the cascade is complete the first lines of its index. A failed
// cascade gives {"failed":"why"}.
Reply Site::cascadeStatus(const View& view, const Query& query) {
  auto it = query.find("after");
  const std::size_t after = it == query.end() || it->second.empty()
                                ? 0
                                : pageNumber(it->second);  // 0: no number
  std::string body;
  const auto failure =
      cascades_.cascade(view.run())->now([&](const CascadeText& text) {
        body = "{\"done\":" + std::string(text.done ? "true" : "false") +
               ",\"charts\":" + std::to_string(text.charts.size()) +
               ",\"list\":[";
        std::size_t n = 0;
        for (const auto& [number, sheet] : text.charts) {
          if (n == kListedInline) break;
          if (n++ < after) continue;
          if (body.back() != '[') body += ',';
          body += "{\"number\":" + std::to_string(number) +
                  ",\"person\":" + jsonString(sheet.person) +
                  ",\"href\":" + jsonString(view.chartLink(number)) + "}";
        }
        body += "],\"indexLines\":" + std::to_string(text.entries.size()) +
                ",\"indexHref\":" + jsonString(view.address("/index")) +
                ",\"index\":[";
        for (std::size_t i = 0; i < text.entries.size() && i < kListedInline;
             ++i) {
          const IndexEntry& entry = text.entries[i];
          if (i > 0) body += ',';
          body += "{\"line\":" + jsonString(entry.line) +
                  ",\"href\":" + jsonString(view.chartLink(entry.chart)) + "}";
        }
        body += "]}";
      });
  if (failure) return json("{\"failed\":" + jsonString(*failure) + "}");
  return json(std::move(body));
}

// {"stage":"drawing","charts":40,"pages":12,"of":90}: what the PDF waits
// for or how many of its pages are drawn; "none" when nothing is underway.
Reply Site::pdfProgress(const View& view) {
  const PdfProgress progress = pdfs_.progress(
      view.key(), view.printer ? PdfStyle::kPrinter : PdfStyle::kTypeset);
  std::size_t charts = 0;
  if (progress.stage == PdfProgress::Stage::kCharts) {
    // The PDF's request holds the cascade, so asking for it makes nothing.
    cascades_.cascade(view.run())->now([&charts](const CascadeText& text) {
      charts = text.charts.size();
    });
  }
  return json("{\"stage\":\"" + std::string(stageName(progress.stage)) +
              "\",\"charts\":" + std::to_string(charts) +
              ",\"pages\":" + std::to_string(progress.pages) +
              ",\"of\":" + std::to_string(progress.total) + "}");
}

}  // namespace pedigree_serve
