/*
 * Turns printer output into a PDF, and on request into a PNG picture of each drawn sheet, by
 * walking the input twice. The first walk counts sheets and learns which charts can be linked to;
 * the second draws with that knowledge, since a link may point to a chart that comes later. Both
 * walks use the same printer setup and number sheets the same way, so their selections agree. The
 * PDF is committed last, after every check for read errors, picture errors and stops.
 */
#include "render/render_document.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "render/page_text.h"
#include "render/page_walk.h"
#include "render/pdf_document.h"
#include "render/png_writer.h"

namespace render {
namespace {

// What the first pass learns.
struct Survey {
  long sheets = 0;
  // The total that progress is measured against.
  long selected = 0;
  bool report = false;  // the input holds chart pages
  struct Chart {
    int pages = 0;          // chart pages that carry the number
    bool selected = false;  // the first of them goes to the PDF
  };
  // Keyed by chart number; chart pages inside the index are left out.
  std::unordered_map<int, Chart> charts;

  // Two pages with one number would make the target ambiguous, and a page that is not drawn would
  // leave links without a destination.
  bool linkable(int chart) const {
    auto found = charts.find(chart);
    return report && found != charts.end() && found->second.pages == 1 &&
           found->second.selected;
  }
};

// Both passes ask this same rule. It keeps a reference to the options, which must outlive it.
class Selection {
 public:
  explicit Selection(const RenderOptions& options) : options_(options) {}

  // Sheet numbers and chart numbers add up: with sheet 3 and chart 7 asked for, sheet 3 is taken,
  // and so are all sheets of chart 7 and its notes. Sheets count from 1 through the whole input.
  bool takes(long sheet, const PageFacts& facts) const {
    if (!options_.selects()) return true;
    if (options_.pages && options_.pages->contains(sheet)) return true;
    // On other kinds of page the chart number is not looked at; they can be taken only by sheet
    // number.
    bool charted =
        facts.kind == PageKind::kChart || facts.kind == PageKind::kNotes;
    return charted && std::find(options_.charts.begin(), options_.charts.end(),
                                facts.chart) != options_.charts.end();
  }

 private:
  const RenderOptions& options_;
};

// Destinations and links both take their names from here, so they match: 7 gives "chart7".
std::string destinationOf(int chart) { return "chart" + std::to_string(chart); }

// Appends to `areas` the rectangles of `sheet` that the printed text of `span`
// covers (one for each sheet line that the span's line was printed in).
void addAreas(const Sheet& sheet, const TextSpan& span,
              std::vector<Area>& areas) {
  for (const PrintedLine& line : sheet.lines) {
    // Wrapped lines share one source, so a span that runs over a wrap gets one rectangle on each.
    if (line.source != span.line) continue;
    // -1 means that no glyph was found yet, since 0 is a real left edge.
    int left = -1;
    int right = -1;
    for (const Glyph& glyph : line.glyphs) {
      int column = columnOf(line, glyph);
      // The range is half open: column 10 with length 4 covers 10 to 13.
      if (column < span.column || column >= span.column + span.length) continue;
      if (left < 0 || glyph.x < left) left = glyph.x;
      right = std::max(right, glyph.x + glyph.advance);
    }
    // Nothing is added for a line that holds no part of the span. Glyph places count from the
    // print area, so the margins are added to reach sheet places.
    if (left >= 0) {
      areas.push_back(Area{kLeftMargin + left, kTopMargin + line.top,
                           right - left, line.height});
    }
  }
}

// The rectangles of `sheet` that the printed text of `reference` covers.
std::vector<Area> areasOf(const Sheet& sheet, const ChartReference& reference) {
  std::vector<Area> areas;
  for (const TextSpan& span : reference.spans) addAreas(sheet, span, areas);
  return areas;
}

// Makes one level only, so a missing parent is a failure; a name that already exists is not.
bool makeDirectory(const std::string& dir) {
  return mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

// The second pass: draws the selected sheets and keeps the outline.
class Drawing {
 public:
  // The PDF is begun here, so `opened` is to be asked before drawing. Options, font, survey and
  // progress are kept by reference and must outlive this object.
  Drawing(const RenderOptions& options, const MonospaceFont& font,
          const Survey& survey, platform::StopSignals* stops,
          const PageProgress& progress)
      : options_(options),
        font_(font),
        survey_(survey),
        stops_(stops),
        progress_(progress),
        selection_(options),
        pdf_(options.output, options.paper, survey.report,
             platform::systemFileCalls(), stops) {
    if (!options.title.empty()) pdf_.setTitle(options.title);
  }

  bool opened() const { return pdf_.ok(); }
  void page(const WalkedPage& page);
  // Goes round the selection and the sheet count, for input that has no sheets.
  void blankPage() { draw(Sheet{}, PageMarks{}, 1); }
  // The PDF is finished even after a failed picture. Committing is a separate step so that the
  // caller can still give up in between.
  bool finish() { return pdf_.finish() && pngOk_; }
  bool commit() { return pdf_.commit(); }
  bool folderUnsynced() const { return pdf_.folderUnsynced(); }
  const std::string& pngError() const { return pngError_; }

 private:
  int draw(const Sheet& sheet, const PageMarks& marks, long number);
  PageMarks marksOf(const Sheet& sheet, const WalkedPage& page, bool first);
  void outline(const WalkedPage& page, int pdfPage);

  const RenderOptions& options_;
  const MonospaceFont& font_;
  const Survey& survey_;
  platform::StopSignals* stops_;
  const PageProgress& progress_;
  Selection selection_;
  PdfDocument pdf_;
  // Counts skipped sheets too.
  long sheet_ = 0;
  int chartOutline_ = kOutlineRoot;  // the entry of the last chart drawn
  // The chart number that `chartOutline_` belongs to.
  int outlinedChart_ = -1;
  bool indexOutlined_ = false;
  std::unordered_set<int> named_;  // charts whose destination is placed
  bool pngOk_ = true;
  std::string pngError_;
};

void Drawing::page(const WalkedPage& page) {
  bool first = true;
  for (const Sheet& sheet : page.sheets) {
    if (stops_) stops_->flag().throwIfRaised();
    // Counted before the selection is asked, so pictures keep the input's numbering: if only sheet
    // 5 is drawn, its file is page-005.png.
    ++sheet_;
    if (!selection_.takes(sheet_, page.facts)) continue;
    int pdfPage = draw(sheet, marksOf(sheet, page, first), sheet_);
    // The entry points to the first sheet drawn, which need not be the first sheet of the page
    // when sheets are selected by number.
    if (first) outline(page, pdfPage);
    first = false;
  }
}

int Drawing::draw(const Sheet& sheet, const PageMarks& marks, long number) {
  int pdfPage = pdf_.addPage(sheet, font_, marks);
  // The blank page is drawn with a count of 0 selected, so the total is raised to 1.
  if (progress_) progress_(pdfPage, std::max(survey_.selected, 1L));
  // After one failed picture no more are tried, but the PDF pages go on and the error is reported
  // at the end.
  if (!options_.pngDir.empty() && pngOk_) {
    std::string path = platform::joinPath(options_.pngDir, pngName(number));
    if (!writePng(sheet, options_.paper, font_, path,
                  platform::systemFileCalls(), stops_)) {
      pngOk_ = false;
      pngError_ = "Error writing " + path + "\n";
    }
  }
  return pdfPage;
}

PageMarks Drawing::marksOf(const Sheet& sheet, const WalkedPage& page,
                           bool first) {
  PageMarks marks;
  if (!survey_.report) return marks;
  const PageFacts& facts = page.facts;
  // A name is given once, even to input that changed since the first pass.
  if (first && facts.kind == PageKind::kChart &&
      survey_.linkable(facts.chart) && named_.insert(facts.chart).second)
    marks.destination = destinationOf(facts.chart);
  for (const ChartReference& reference : facts.references) {
    if (!survey_.linkable(reference.chart)) continue;
    // Empty when the reference is printed on another sheet of the same page; no link is made then.
    std::vector<Area> areas = areasOf(sheet, reference);
    if (!areas.empty())
      marks.links.push_back(Link{destinationOf(reference.chart), areas});
  }
  return marks;
}

void Drawing::outline(const WalkedPage& page, int pdfPage) {
  const PageFacts& facts = page.facts;
  if (page.inIndex && facts.kind == PageKind::kIndex && !indexOutlined_) {
    pdf_.addOutline(kOutlineRoot, "Index of names", pdfPage);
    indexOutlined_ = true;
  }
  // The rest is for chart and notes pages outside the index, in input that holds charts.
  if (!survey_.report || page.inIndex) return;
  const std::string chart = std::to_string(facts.chart);
  if (facts.kind == PageKind::kChart) {
    std::string title = "Chart " + chart;
    if (!facts.person.empty()) {
      title += ": ";
      for (char32_t c : facts.person) title += platform::codePointToUtf8(c);
    }
    chartOutline_ = pdf_.addOutline(kOutlineRoot, title, pdfPage);
    outlinedChart_ = facts.chart;
  } else if (facts.kind == PageKind::kNotes) {
    const std::string notes = "Notes, page " + std::to_string(facts.notesPage);
    // Notes go below their chart only if it made the latest chart entry. When the chart page was
    // not drawn, they get a full title at the root, such as "Chart 7: Notes, page 2".
    if (outlinedChart_ == facts.chart) {
      pdf_.addOutline(chartOutline_, notes, pdfPage);
    } else {
      pdf_.addOutline(kOutlineRoot, "Chart " + chart + ": " + notes, pdfPage);
    }
  }
}

Survey survey(const RenderOptions& options, const PrinterSetup& setup,
              platform::StopSignals* stops, std::string& failed) {
  Survey found;
  Selection selection(options);
  walkPages(
      options.input, options.indexFile, setup, options.paper,
      [&](const WalkedPage& page) {
        if (stops) stops->flag().throwIfRaised();
        // Kept before the loop moves the count on: after 3 sheets, a page of two has the numbers 4
        // and 5, and this is 4.
        const long first = found.sheets + 1;
        for (size_t i = 0; i < page.sheets.size(); ++i) {
          if (selection.takes(found.sheets + 1, page.facts)) ++found.selected;
          ++found.sheets;
        }
        if (page.facts.kind != PageKind::kChart || page.inIndex) return;
        found.report = true;
        Survey::Chart& chart = found.charts[page.facts.chart];
        // Only the first page with this number sets the flag, and by its first sheet, as that is
        // where the destination would go. Later pages just raise the count, which rules out
        // linking.
        if (++chart.pages == 1)
          chart.selected = selection.takes(first, page.facts);
      },
      failed);
  return found;
}

[[noreturn]] void cannotOpen(const std::string& path) {
  platform::fail(kRenderFailure, "Cannot open " + path + ".\n");
}

[[noreturn]] void errorWriting(const std::string& path) {
  platform::fail(kRenderFailure, "Error writing " + path + "\n");
}

std::vector<std::string> selectionWarnings(const RenderOptions& options,
                                           const Survey& found) {
  std::vector<std::string> warnings;
  if (options.pages) warnings = options.pages->pastEnd(found.sheets);
  // Looks among chart pages only, so a number found just on notes pages is warned about too.
  for (int chart : options.charts) {
    auto it = found.charts.find(chart);
    if (it == found.charts.end())
      warnings.push_back("No page of " + options.input + " is chart no. " +
                         std::to_string(chart) + "\n");
  }
  return warnings;
}

}  // namespace

void renderDocument(const RenderOptions& options, const MonospaceFont& font,
                    const WarningSink& warn, platform::StopSignals* stops,
                    const PageProgress& progress) {
  PrinterSetup setup{options.charset, false};
  std::string failed;
  // Must come before the walks, which both read the setup it fills in.
  if (!detectPrinter(options.input, setup)) cannotOpen(options.input);
  Survey found = survey(options, setup, stops, failed);
  if (!failed.empty()) cannotOpen(failed);
  for (const std::string& warning : selectionWarnings(options, found))
    warn(warning);
  // Checked before the drawing exists, so no output has been begun. A chosen chart that is missing
  // stops the run only when nothing else was selected.
  if (options.selects() && found.selected == 0)
    platform::fail(kRenderFailure, "No page is selected; no PDF written\n");
  if (!options.pngDir.empty() && !makeDirectory(options.pngDir))
    platform::fail(kRenderFailure,
                   "Cannot make directory " + options.pngDir + "\n");
  Drawing drawing(options, font, found, stops, progress);
  if (!drawing.opened()) errorWriting(options.output);
  walkPages(
      options.input, options.indexFile, setup, options.paper,
      [&drawing](const WalkedPage& page) { drawing.page(page); }, failed);
  // Reached only without a selection, because a selection that takes nothing has failed above.
  if (found.sheets == 0) drawing.blankPage();  // a PDF needs one page
  // The PDF takes the place of an older one only when all went well.
  const bool finished = drawing.finish();
  // The input is read anew, so it can fail now even though the first walk succeeded; this error is
  // reported ahead of picture and PDF errors.
  if (!failed.empty()) cannotOpen(failed);
  if (!drawing.pngError().empty())
    platform::fail(kRenderFailure, drawing.pngError());
  // A stop while the end was written leaves the older PDF.
  if (stops) stops->flag().throwIfRaised();
  if (!finished || !drawing.commit()) errorWriting(options.output);
  // The new PDF is already in place at this point, so this is a warning and not a failure.
  if (drawing.folderUnsynced()) {
    warn("Cannot sync the folder of " + options.output + "\n");
  }
}

}  // namespace render
