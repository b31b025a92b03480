#include "typeset/typeset_document.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/fatal.h"
#include "platform/files.h"
#include "render/png_writer.h"
#include "typeset/chart_layout.h"
#include "typeset/chart_view.h"
#include "typeset/family_texts.h"
#include "typeset/flow_layout.h"
#include "typeset/ordered_work.h"
#include "typeset/page_drawing.h"
#include "typeset/pdf_writer.h"
#include "typeset/side_pages.h"

namespace typeset {
namespace {

constexpr double kPngPointsPerInch = 72;

// What one chart gives: its page, its notes pages, its index entries and
// the title of its outline entry.
struct ChartPages {
  std::vector<PageLayout> pages;
  std::vector<SurfacePtr> drawn;  // each page recorded
  std::vector<IndexEntry> entries;
  std::string title;
};

ChartPages layOut(const Typesetter& typesetter, const FamilyTexts& texts,
                  const chart::ChartRecord& record,
                  const TypesetRequest& request, const PaperSize& paper) {
  const ChartView view = viewChart(record, texts, request.rins, request.notes);
  ChartPages out;
  out.pages.push_back(layoutChart(typesetter, view, paper));
  for (PageLayout& notes : layoutNotes(typesetter, view, paper)) {
    out.pages.push_back(std::move(notes));
  }
  if (request.index) out.entries = indexEntries(view);
  for (PageLayout& page : out.pages) {
    out.drawn.push_back(recordPage(typesetter, page));
    // The shaped text belongs to this thread's typesetter.
    for (TextRun& run : page.texts) run.shaped.reset();
  }
  const PositionView& root = view.positions[0];
  out.title = "Chart " + std::to_string(view.chartNo);
  if (root.inFull || root.crossReference) {
    out.title += ": " + nameWithRin(root.person.name, root.rin, request.rins);
  }
  return out;
}

// Every page also as a PNG picture at the renderer's resolution.
class PngPages {
 public:
  PngPages(const std::string& folder, const PaperSize& paper,
           const std::string& program)
      : folder_(folder), paper_(paper), program_(program) {
    if (folder.empty()) return;
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      platform::fail(1, program + ": Cannot make directory " + folder + "\n");
    }
  }

  void add(cairo_surface_t* recorded) {
    ++count_;
    if (folder_.empty()) return;
    const double scale = render::kPngDotsPerInch / kPngPointsPerInch;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(paper_.width * scale + 0.5),
        static_cast<int>(paper_.height * scale + 0.5));
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, recorded, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const std::string path =
        platform::joinPath(folder_, render::pngName(count_));
    const cairo_status_t written =
        cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (written != CAIRO_STATUS_SUCCESS) {
      platform::fail(1, program_ + ": Error writing " + path + "\n");
    }
  }

 private:
  std::string folder_;
  PaperSize paper_;
  std::string program_;
  std::size_t count_ = 0;
};

// The index of names: its entries measured on every thread, flowed into
// pages here, and the pages drawn on every thread again.
void addIndex(const Typesetter& typesetter, std::vector<IndexEntry> entries,
              const PaperSize& paper, int threads,
              const TypesetRequest& request, PdfWriter& pdf, PngPages& pngs) {
  const std::vector<FlowItem> items = indexItems(std::move(entries));
  const FlowFrame frame = indexFrame(typesetter, paper);
  const double width = columnWidth(paper, frame.columns);
  constexpr std::size_t kBatch = 512;
  const std::size_t batches = (items.size() + kBatch - 1) / kBatch;
  std::vector<std::vector<LineBox>> measured;
  measured.reserve(items.size());
  orderedWork<std::vector<std::vector<LineBox>>>(
      batches, threads,
      [&](const Typesetter& own, std::size_t batch) {
        std::vector<std::vector<LineBox>> lines;
        const std::size_t end = std::min(items.size(), (batch + 1) * kBatch);
        for (std::size_t i = batch * kBatch; i < end; ++i) {
          lines.push_back(measureItem(own, items[i], width));
        }
        return lines;
      },
      [&](std::size_t, std::vector<std::vector<LineBox>>& lines) {
        for (auto& one : lines) measured.push_back(std::move(one));
      });
  std::vector<PageLayout> pages =
      flowPages(typesetter, items, paper, frame, &measured);
  for (PageLayout& page : pages) {
    for (TextRun& run : page.texts) run.shaped.reset();
  }
  orderedWork<SurfacePtr>(
      pages.size(), threads,
      [&](const Typesetter& own, std::size_t i) {
        return recordPage(own, pages[i]);
      },
      [&](std::size_t i, SurfacePtr& drawn) {
        if (request.stops) request.stops->flag().throwIfRaised();
        const int number = pdf.addPage(drawn.get(), pages[i]);
        pngs.add(drawn.get());
        if (i == 0) pdf.addOutline(0, "Index of names", number);
      });
}

}  // namespace

void typesetCharts(const family_file::Family& family,
                   const family_file::Charts& charts,
                   const TypesetRequest& request, const std::string& program) {
  const PaperSize paper = request.a4 ? kA4 : kLetter;
  const FamilyTexts texts(family);
  const Typesetter typesetter;
  std::string title = request.title;
  if (title.empty() && !charts.records.empty()) {
    const chart::ChartRecord& first = charts.records.front();
    title = "Pedigree charts of " + texts.person(first.rootRin).name;
  }
  std::string author = request.author;
  if (author.empty()) author = texts.submitter();
  if (author.empty()) author = program;
  PdfWriter pdf(request.output, paper, {title, author, "Pedigree charts"});
  PngPages pngs(request.pngDir, paper, program);
  std::vector<IndexEntry> entries;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  const int threads =
      std::max(1, request.threads > 0 ? request.threads : std::min(cores, 8));
  orderedWork<ChartPages>(
      charts.records.size(), threads,
      [&](const Typesetter& own, std::size_t i) {
        return layOut(own, texts, charts.records[i], request, paper);
      },
      [&](std::size_t, ChartPages& chart) {
        if (request.stops) request.stops->flag().throwIfRaised();
        for (std::size_t p = 0; p < chart.pages.size(); ++p) {
          const int number = pdf.addPage(chart.drawn[p].get(), chart.pages[p]);
          pngs.add(chart.drawn[p].get());
          if (p == 0) {
            const int entry = pdf.addOutline(0, chart.title, number);
            if (chart.pages.size() > 1) {
              pdf.addOutline(entry, "Notes", number + 1);
            }
          }
        }
        entries.insert(entries.end(),
                       std::make_move_iterator(chart.entries.begin()),
                       std::make_move_iterator(chart.entries.end()));
      });
  if (request.index && !entries.empty()) {
    addIndex(typesetter, std::move(entries), paper, threads, request, pdf,
             pngs);
  }
  if (!pdf.finish()) {
    platform::fail(1, program + ": cannot write " + request.output + ": " +
                          std::strerror(errno) + "\n");
  }
}

}  // namespace typeset
