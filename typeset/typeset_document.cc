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
  const PositionView& root = view.positions[0];
  out.title = "Chart " + std::to_string(view.chartNo);
  if (root.inFull || root.crossReference) {
    out.title += ": " + nameWithRin(root.person.name, root.rin, request.rins);
  }
  return out;
}

// Lays every chart out on `threads` threads, each with its own typesetter;
// a chart's pages are handed to `ready` in chart order as soon as they and
// all before them are laid out.
void layOutAll(const FamilyTexts& texts, const family_file::Charts& charts,
               const TypesetRequest& request, const PaperSize& paper,
               int threads,
               const std::function<void(std::size_t, ChartPages&)>& ready) {
  const std::size_t count = charts.records.size();
  std::vector<ChartPages> done(count);
  std::vector<char> finished(count, 0);
  std::mutex lock;
  std::condition_variable changed;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> quit{false};
  std::exception_ptr failure;
  auto work = [&] {
    try {
      const Typesetter typesetter;
      for (std::size_t i; !quit && (i = next++) < count;) {
        ChartPages pages =
            layOut(typesetter, texts, charts.records[i], request, paper);
        const std::lock_guard<std::mutex> hold(lock);
        done[i] = std::move(pages);
        finished[i] = 1;
        changed.notify_all();
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(lock);
      if (!failure) failure = std::current_exception();
      quit = true;
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) workers.emplace_back(work);
  try {
    for (std::size_t i = 0; i < count; ++i) {
      ChartPages pages;
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return finished[i] || failure; });
        if (failure) break;
        pages = std::move(done[i]);
      }
      ready(i, pages);
    }
  } catch (...) {
    quit = true;
    for (std::thread& worker : workers) worker.join();
    throw;
  }
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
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

  void add(const Typesetter& typesetter, const PageLayout& page) {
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
    drawPage(cr, typesetter, page);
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
  layOutAll(texts, charts, request, paper, threads,
            [&](std::size_t, ChartPages& chart) {
              if (request.stops) request.stops->flag().throwIfRaised();
              int first = 0;
              for (const PageLayout& page : chart.pages) {
                const int number = pdf.addPage(typesetter, page);
                pngs.add(typesetter, page);
                if (first == 0) {
                  first = number;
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
    int first = 0;
    for (const PageLayout& page :
         layoutIndex(typesetter, std::move(entries), paper)) {
      if (request.stops) request.stops->flag().throwIfRaised();
      const int number = pdf.addPage(typesetter, page);
      pngs.add(typesetter, page);
      if (first == 0) {
        first = number;
        pdf.addOutline(0, "Index of names", number);
      }
    }
  }
  if (!pdf.finish()) {
    platform::fail(1, program + ": cannot write " + request.output + ": " +
                          std::strerror(errno) + "\n");
  }
}

}  // namespace typeset
