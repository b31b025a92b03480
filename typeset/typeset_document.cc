/*
 * Typesets charts on several threads and writes them in their order into one PDF, and as PNG
 * pictures when a folder is given. add() queues records; a starter thread reads the family's
 * texts, then starts workers and one writer. Workers lay charts out in whatever order they get
 * done and leave them in `made`, from which the writer takes them by number. One mutex and one
 * condition variable guard the queue, counters and flags. The first exception on a thread stops
 * the others and is thrown again from add() or finish(). finish() follows the last add(), and only
 * then is the index made.
 */
#include "typeset/typeset_document.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <map>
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
#include "typeset/glyph_work.h"
#include "typeset/ordered_work.h"
#include "typeset/page_drawing.h"
#include "typeset/pdf_writer.h"
#include "typeset/side_pages.h"

namespace typeset {
namespace {

constexpr double kPngPointsPerInch = 72;
// Pixels for each point of the page.
constexpr double kPngScale = render::kPngDotsPerInch / kPngPointsPerInch;

// What one chart gives: its page, its notes pages, its index entries and
// the title of its outline entry.
struct ChartPages {
  // The chart's own page comes first, then its notes; `drawn` has one recording for each page at
  // the same place.
  std::vector<PageLayout> pages;
  std::vector<SurfacePtr> drawn;  // each page recorded
  std::vector<IndexEntry> entries;
  std::string title;          // of the outline entry
  std::string documentTitle;  // "Pedigree charts of" the person 1
};

// Runs on a worker with that worker's own typesetter and takes no lock. The result goes to the
// writer, so the pages are recorded here and their shaped text is let go before it leaves the
// thread.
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
  // Made for each chart, though write() uses only that of the first, and only when the request has
  // no title.
  out.documentTitle = "Pedigree charts of " + root.person.name;
  out.title = "Chart " + std::to_string(view.chartNo);
  // A first person neither in full nor a cross reference leaves the title at "Chart 4".
  if (root.inFull || root.crossReference) {
    out.title += ": " + nameWithRin(root.person.name, root.rin, request.rins);
  }
  return out;
}

// Every page also as a PNG picture at the renderer's resolution. It draws
// with cairo fonts at kPngScale, which the typesetters hold (keepFontsAt).
class PngPages {
 public:
  PngPages(const std::string& folder, const PaperSize& paper,
           const std::string& program)
      : folder_(folder), paper_(paper), program_(program) {
    // An empty folder turns the pictures off. A directory that is already there will do.
    if (folder.empty()) return;
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      platform::fail(1, program + ": Cannot make directory " + folder + "\n");
    }
  }

  void add(cairo_surface_t* recorded) {
    // Counted even without a folder. Each page put in the PDF is followed by one add(), so the
    // picture's number is the page's number.
    ++count_;
    if (folder_.empty()) return;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(paper_.width * kPngScale + 0.5),
        static_cast<int>(paper_.height * kPngScale + 0.5));
    const GlyphWork work;
    cairo_t* cr = cairo_create(surface);
    // A new RGB24 image is black, so it is painted white before the page goes on it.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The recording is in points; the scale brings it to pixels.
    cairo_scale(cr, kPngScale, kPngScale);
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
              const PaperSize& paper,
              const std::vector<std::unique_ptr<Typesetter>>& typesetters,
              const TypesetRequest& request, PdfWriter& pdf, PngPages& pngs) {
  const std::vector<FlowItem> items = indexItems(std::move(entries));
  const FlowFrame frame = indexFrame(typesetter, paper);
  // The items must be measured at the width of the frame's columns, or the line breaks would not
  // fit the pages.
  const double width = columnWidth(paper, frame.columns);
  constexpr std::size_t kBatch = 512;
  // Rounded up: 1300 items make 3 batches, the last holding the 276 that remain.
  const std::size_t batches = (items.size() + kBatch - 1) / kBatch;
  std::vector<std::vector<LineBox>> measured;
  measured.reserve(items.size());
  orderedWork<std::vector<std::vector<LineBox>>>(
      batches, typesetters,
      [&](const Typesetter& own, std::size_t batch) {
        std::vector<std::vector<LineBox>> lines;
        const std::size_t end = std::min(items.size(), (batch + 1) * kBatch);
        for (std::size_t i = batch * kBatch; i < end; ++i) {
          lines.push_back(measureItem(own, items[i], width));
        }
        return lines;
      },
      [&](std::size_t, std::vector<std::vector<LineBox>>& lines) {
        // Added batch by batch in order, so that measured[i] belongs to items[i].
        for (auto& one : lines) measured.push_back(std::move(one));
      });
  std::vector<PageLayout> pages =
      flowPages(typesetter, items, paper, frame, &measured);
  // The pages are drawn below with other typesetters, so the text shaped so far is let go first.
  for (PageLayout& page : pages) {
    for (TextRun& run : page.texts) run.shaped.reset();
  }
  orderedWork<SurfacePtr>(
      pages.size(), typesetters,
      [&](const Typesetter& own, std::size_t i) {
        return recordPage(own, pages[i]);
      },
      [&](std::size_t i, SurfacePtr& drawn) {
        platform::throwIfStopped(request.stop);
        const int number = pdf.addPage(drawn.get(), pages[i]);
        pngs.add(drawn.get());
        if (i == 0) pdf.addOutline(0, "Index of names", number);
        // Frees each recording once it is written, rather than holding them all to the end.
        drawn.reset();
      });
}

}  // namespace

struct TypesetSession::State {
  State(const family_file::Family& opened, const TypesetRequest& given,
        const std::string& name)
      : request(given),
        program(name),
        paper(request.a4 ? kA4 : kLetter),
        family(opened),
        pdf(request.output, paper,
            {request.title, request.author, "Pedigree charts"}),
        pngs(request.pngDir, paper, program) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // A number in the request is taken as it is; otherwise there is a thread for each core, up to
    // 8. hardware_concurrency() may return 0, which becomes 1.
    threads =
        std::max(1, request.threads > 0 ? request.threads : std::min(cores, 8));
  }

  // Reads the family's texts (a GEDCOM file is read again) while the run
  // goes on, then starts the threads that lay out and write.
  void start() {
    starter = std::thread([this] {
      try {
        texts = std::make_unique<const FamilyTexts>(family, request.gedcom);
        // The author is set before the writer thread exists, so the PDF is never touched by two
        // threads at once. Without a submitter the program's name stands in.
        if (request.author.empty()) {
          const std::string submitter = texts->submitter();
          pdf.setAuthor(submitter.empty() ? program : submitter);
        }
      } catch (...) {
        // No worker has started yet; the failure reaches the caller at the next add() or at
        // finish().
        fail(std::current_exception());
        return;
      }
      // All typesetters are made before the first worker starts, because each worker keeps a
      // reference to its element and a growing vector would move the elements.
      for (int t = 0; t < threads; ++t) {
        typesetters.push_back(std::make_unique<Typesetter>());
        if (!request.pngDir.empty()) {
          typesetters.back()->keepFontsAt(kPngScale);
        }
      }
      for (const auto& own : typesetters) {
        workers.emplace_back([this, &own] { work(*own); });
      }
      writer = std::thread([this] { write(); });
    });
  }

  // Until no chart is left: takes the next, lays it out and draws it.
  void work(const Typesetter& own) {
    try {
      for (;;) {
        std::size_t i = 0;
        chart::ChartRecord record;
        {
          std::unique_lock<std::mutex> hold(lock);
          // Waits for a chart inside the window, the end of the queue or a stop. With 10 charts
          // written, indexes up to 265 may be taken. The chart the writer waits for is always
          // inside the window, so the two cannot block each other.
          changed.wait(hold, [&] {
            return quit || (next < records.size() && next < written + kAhead) ||
                   (closed && next >= records.size());
          });
          if (quit || next >= records.size()) return;
          i = next++;
          // Copied under the lock, so that the slow layout can run without it while add() goes on
          // queueing.
          record = records[i];
        }
        ChartPages pages = layOut(own, *texts, record, request, paper);
        const std::lock_guard<std::mutex> hold(lock);
        made.emplace(i, std::move(pages));
        changed.notify_all();
      }
    } catch (...) {
      fail(std::current_exception());
    }
  }

  // The charts into the PDF in their order.
  void write() {
    try {
      for (std::size_t i = 0;; ++i) {
        ChartPages chart;
        {
          std::unique_lock<std::mutex> hold(lock);
          // Wakes when chart i is ready, when the queue is closed and used up, or on a stop.
          changed.wait(hold, [&] {
            return quit || made.count(i) || (closed && i >= records.size());
          });
          if (quit || !made.count(i)) return;
          chart = std::move(made[i]);
          made.erase(i);
          // Moves the window on, and the notice below wakes workers that were held back by it.
          written = i + 1;
          changed.notify_all();
        }
        platform::throwIfStopped(request.stop);
        if (i == 0 && request.title.empty()) pdf.setTitle(chart.documentTitle);
        for (std::size_t p = 0; p < chart.pages.size(); ++p) {
          const int number = pdf.addPage(chart.drawn[p].get(), chart.pages[p]);
          pngs.add(chart.drawn[p].get());
          if (p == 0) {
            const int entry = pdf.addOutline(0, chart.title, number);
            if (chart.pages.size() > 1) {
              // Notes follow their chart's page directly: a chart on page 7 has its notes entry,
              // under its own, open page 8.
              pdf.addOutline(entry, "Notes", number + 1);
            }
          }
        }
        chart.drawn.clear();
        // Only this thread touches `entries` until finish() has joined it, so no lock is needed.
        entries.insert(entries.end(),
                       std::make_move_iterator(chart.entries.begin()),
                       std::make_move_iterator(chart.entries.end()));
        // Called on the writer's thread with the number of charts done.
        if (request.written) request.written(i + 1);
      }
    } catch (...) {
      fail(std::current_exception());
    }
  }

  // Keeps the first failure, as later ones are often its results. It takes the lock itself, so the
  // caller must not hold it.
  void fail(std::exception_ptr why) {
    const std::lock_guard<std::mutex> hold(lock);
    if (!failure) failure = why;
    quit = true;
    changed.notify_all();
  }

  void rethrowFailure() {
    const std::lock_guard<std::mutex> hold(lock);
    if (failure) std::rethrow_exception(failure);
  }

  // The starter goes first, since it fills `workers` and sets `writer`. A second call does
  // nothing, which the destructor relies on after finish().
  void join() {
    if (starter.joinable()) starter.join();
    if (writer.joinable()) writer.join();
    for (std::thread& worker : workers) worker.join();
    workers.clear();
  }

  // Bounds the memory held by laid out pages when the writer falls behind.
  static constexpr std::size_t kAhead = 256;  // charts laid out, not written

  // Stands ahead of the paper, PDF and pictures because members are set up in the order they are
  // declared and those read it.
  const TypesetRequest request;
  const std::string program;
  const PaperSize paper;
  // Not a copy: the family must outlive the session.
  const family_file::Family& family;
  std::unique_ptr<const FamilyTexts> texts;  // made by the starter
  // One for each thread that lays out, made by the starter and kept until
  // the PDF is gone: a font let go on one thread while another draws with
  // it breaks cairo's caches.
  std::vector<std::unique_ptr<Typesetter>> typesetters;
  PdfWriter pdf;
  PngPages pngs;
  int threads = 1;
  std::vector<IndexEntry> entries;  // the writer's

  std::mutex lock;
  std::condition_variable changed;
  // Only grows, so a chart's index here stays its number in `made`, `next` and `written`.
  std::deque<chart::ChartRecord> records;
  std::map<std::size_t, ChartPages> made;
  std::size_t next = 0;     // the next chart to lay out
  std::size_t written = 0;  // charts in the PDF
  // No more charts will come, but those queued are still written; `quit` drops them.
  bool closed = false;
  bool quit = false;
  std::exception_ptr failure;
  std::thread starter;
  std::vector<std::thread> workers;
  std::thread writer;
};

TypesetSession::TypesetSession(const family_file::Family& family,
                               const TypesetRequest& request,
                               const std::string& program)
    : state_(std::make_unique<State>(family, request, program)) {
  // Started once the whole State is built, as the threads use its lock and flags at once.
  state_->start();
}

TypesetSession::~TypesetSession() {
  {
    const std::lock_guard<std::mutex> hold(state_->lock);
    // Without this, workers of a session that was never finished would wait for charts for ever
    // and the join would not return.
    state_->quit = true;
    state_->changed.notify_all();
  }
  state_->join();
}

void TypesetSession::add(const chart::ChartRecord& chart) {
  // Takes the same lock and lets it go, so it must stand before the lock below.
  state_->rethrowFailure();
  const std::lock_guard<std::mutex> hold(state_->lock);
  state_->records.push_back(chart);
  state_->changed.notify_all();
}

void TypesetSession::finish() {
  State& s = *state_;
  {
    const std::lock_guard<std::mutex> hold(s.lock);
    s.closed = true;
    s.changed.notify_all();
  }
  // After the join this thread alone uses the PDF, the entries and the typesetters, which
  // addIndex() lends to new work.
  s.join();
  // A failed run throws here, before the index and the end of the PDF.
  s.rethrowFailure();
  if (s.request.index && !s.entries.empty()) {
    const Typesetter typesetter;
    addIndex(typesetter, std::move(s.entries), s.paper, s.typesetters,
             s.request, s.pdf, s.pngs);
  }
  if (!s.pdf.finish()) {
    platform::fail(1, s.program + ": cannot write " + s.request.output + ": " +
                          std::strerror(errno) + "\n");
  }
}

// When add() or finish() throws, the session's destructor stops and joins the threads on the way
// out.
void typesetCharts(const family_file::Family& family,
                   const family_file::Charts& charts,
                   const TypesetRequest& request, const std::string& program) {
  TypesetSession session(family, request, program);
  for (const chart::ChartRecord& chart : charts.records) session.add(chart);
  session.finish();
}

}  // namespace typeset
