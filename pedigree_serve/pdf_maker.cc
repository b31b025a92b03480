/*
 * Makes the PDF of a cascade on request and keeps it in a bounded cache under the cascade's key
 * and the style. On a miss, make() waits for the cascade, has one of two drawing methods write a
 * new file and hands it over as a KeptFile. Both methods draw under renderMutex_, one at a time.
 * Their progress goes through an Underway object into a map under its own mutex, where progress()
 * can read it while a drawing runs.
 */
#include "pedigree_serve/pdf_maker.h"

#include <unistd.h>

#include <vector>

#include "family_file/drawing.h"
#include "pedigree_serve/failure.h"
#include "platform/fatal.h"
#ifdef PEDIGREE_TYPESET
#include "typeset/typeset_document.h"
#endif

namespace pedigree_serve {

// The PDF of a key counted as underway while it lives.
class PdfMaker::Underway {
 public:
  // The entry is there from the start, before the cascade is asked for. The destructor takes it
  // out on every way out of make(), exceptions included, so a failed PDF does not stay listed as
  // underway.
  Underway(PdfMaker& maker, const Key& key) : maker_(maker), key_(key) {
    tell(PdfProgress::Stage::kCharts);
  }
  ~Underway() {
    platform::MutexLock lock(maker_.progressMutex_);
    maker_.underway_.erase(key_);
  }
  Underway(const Underway&) = delete;
  Underway& operator=(const Underway&) = delete;
  void tell(PdfProgress::Stage stage, long pages = 0, long total = 0) {
    maker_.tell(key_, {stage, pages, total});
  }

 private:
  PdfMaker& maker_;
  // A copy, because make() passes a temporary that is gone once the constructor returns.
  const Key key_;
};

PdfMaker::PdfMaker(CascadeMaker& cascades, std::size_t cacheBytes,
                   std::string gedcom, const platform::StopFlag* stop)
    : cascades_(cascades),
      gedcom_(std::move(gedcom)),
      stop_(stop),
      cache_(cacheBytes, [](const KeptFile& pdf) { return pdf.size() + 64; }) {}

bool PdfMaker::typesets() {
#ifdef PEDIGREE_TYPESET
  return true;
#else
  return false;
#endif
}

std::shared_ptr<const KeptFile> PdfMaker::pdf(const CascadeOrder& order,
                                              const std::string& title,
                                              PdfStyle style) {
  // Settled before the key is formed, so without the typesetter both styles share one kept PDF.
  // progress() has to do the same, or it would look under a key that is never entered.
  if (!typesets()) style = PdfStyle::kPrinter;
  return cache_.get(Key{order.key, style},
                    [&](const Key&) { return make(order, title, style); });
}

PdfProgress PdfMaker::progress(const CascadeKey& key, PdfStyle style) const {
  if (!typesets()) style = PdfStyle::kPrinter;
  platform::MutexLock lock(progressMutex_);
  auto it = underway_.find(Key{key, style});
  return it == underway_.end() ? PdfProgress{} : it->second;
}

void PdfMaker::tell(const Key& key, const PdfProgress& now) {
  // Held only for the assignment. Drawing methods come here with renderMutex_ held, so code that
  // holds progressMutex_ must not go on to take renderMutex_.
  platform::MutexLock lock(progressMutex_);
  underway_[key] = now;
}

std::shared_ptr<const KeptFile> PdfMaker::make(const CascadeOrder& order,
                                               const std::string& title,
                                               PdfStyle style) {
  Underway underway(*this, Key{order.key, style});
  // The cascade stays while it is drawn, and so do its files.
  const auto made = cascades_.cascade(order);
  // A name of its own for each making, so two PDFs in the making do not write to the same file.
  const std::string output = cascades_.keptName() + ".pdf";
  // Until the KeptFile exists nothing else looks after the output, so both handlers remove what
  // was written so far; that there may be no file yet does not matter. A FatalError is then given
  // again with the reasons seen around it, anything else is passed on as it is.
  try {
    if (style == PdfStyle::kPrinter) {
      drawPrinterPages(made, title, output, underway);
    } else {
      typeset(made, order, title, output, underway);
    }
    return std::make_shared<const KeptFile>(output, true);
  } catch (const platform::FatalError& e) {
    ::unlink(output.c_str());
    platform::fail(
        1, failureText(e.message, cascades_.program(),
                       lookAround(cascades_.work(), order.family->database),
                       "The drawing stopped without giving a reason."));
  } catch (...) {
    ::unlink(output.c_str());
    throw;
  }
}

// The printer's pages of the report, as the renderer draws them.
void PdfMaker::drawPrinterPages(const std::shared_ptr<const Cascade>& made,
                                const std::string& title,
                                const std::string& output, Underway& underway) {
  family_file::DrawRequest drawing;
  drawing.title = title;
  drawing.output = output;
  drawing.progress = [&underway](long pages, long total) {
    underway.tell(PdfProgress::Stage::kDrawing, pages, total);
  };
  const auto failure = made->whenDone([&](const CascadeText& text) {
    // Only the paths are taken out of the callback. They stay good because make() holds the
    // cascade, and with it the files, until the drawing is over.
    drawing.report = text.report->path();
    drawing.index = text.index->path();
  });
  if (failure) platform::fail(1, *failure);
  underway.tell(PdfProgress::Stage::kWaiting);
  // Taken only after the cascade is complete, so that a PDF still waiting for its charts does not
  // hold up one that is ready to be drawn.
  platform::MutexLock lock(renderMutex_);
  underway.tell(PdfProgress::Stage::kDrawing);
  // Made at the first drawing and kept for the later ones; the lock above guards it.
  if (!font_) font_ = std::make_unique<render::MonospaceFont>();
  family_file::drawCharts(drawing, *font_, cascades_.program(),
                          [](const std::string&) {});
}

// The run's charts typeset, each as soon as the one before it is given.
void PdfMaker::typeset(const std::shared_ptr<const Cascade>& made,
                       const CascadeOrder& order, const std::string& title,
                       const std::string& output, Underway& underway) {
  // Copies of the records, so that they can be used after the callback has returned and the lock
  // on drawing has been waited for.
  std::vector<chart::ChartRecord> records;
  const auto failure = made->whenDone([&](const CascadeText& text) {
    records.reserve(text.charts.size());
    for (const auto& [number, sheet] : text.charts) {
      records.push_back(sheet.record);
    }
  });
  if (failure) platform::fail(1, *failure);
#ifdef PEDIGREE_TYPESET
  underway.tell(PdfProgress::Stage::kWaiting);
  platform::MutexLock lock(renderMutex_);
  underway.tell(PdfProgress::Stage::kTypesetting, 0,
                static_cast<long>(records.size()));
  typeset::TypesetRequest request;
  request.output = output;
  request.title = title;
  // An ancestry's database has no GEDCOM text of its own.
  if (order.key.part == 0) request.gedcom = gedcom_;
  request.stop = stop_;
  const long total = static_cast<long>(records.size());
  request.written = [&underway, total](std::size_t charts) {
    underway.tell(PdfProgress::Stage::kTypesetting, static_cast<long>(charts),
                  total);
  };
  try {
    typeset::TypesetSession session(*order.family, request,
                                    cascades_.program());
    for (const chart::ChartRecord& record : records) session.add(record);
    session.finish();
  } catch (const platform::Stopped&) {
    // Turned into a failure with a message, which make() treats like the others and removes the
    // unfinished file.
    platform::fail(1, "The server is stopping.\n");
  }
#else
  (void)order, (void)title, (void)output, (void)underway;
#endif
}

}  // namespace pedigree_serve
