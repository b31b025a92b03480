#include "pedigree_serve/pdf_maker.h"

#include <unistd.h>

#include "family_file/drawing.h"
#include "pedigree_serve/failure.h"
#include "platform/fatal.h"

namespace pedigree_serve {

// The PDF of a key counted as underway while it lives.
class PdfMaker::Underway {
 public:
  Underway(PdfMaker& maker, const CascadeKey& key) : maker_(maker), key_(key) {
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
  const CascadeKey key_;
};

PdfMaker::PdfMaker(CascadeMaker& cascades, std::size_t cacheBytes)
    : cascades_(cascades),
      cache_(cacheBytes, [](const KeptFile& pdf) { return pdf.size() + 64; }) {}

std::shared_ptr<const KeptFile> PdfMaker::pdf(const CascadeOrder& order,
                                              const std::string& title) {
  return cache_.get(order.key,
                    [&](const CascadeKey&) { return make(order, title); });
}

PdfProgress PdfMaker::progress(const CascadeKey& key) const {
  platform::MutexLock lock(progressMutex_);
  auto it = underway_.find(key);
  return it == underway_.end() ? PdfProgress{} : it->second;
}

void PdfMaker::tell(const CascadeKey& key, const PdfProgress& now) {
  platform::MutexLock lock(progressMutex_);
  underway_[key] = now;
}

std::shared_ptr<const KeptFile> PdfMaker::make(const CascadeOrder& order,
                                               const std::string& title) {
  Underway underway(*this, order.key);
  // The cascade stays while it is drawn, and so do its files.
  const auto made = cascades_.cascade(order);
  family_file::DrawRequest drawing;
  drawing.title = title;
  drawing.progress = [&underway](long pages, long total) {
    underway.tell(PdfProgress::Stage::kDrawing, pages, total);
  };
  const auto failure = made->whenDone([&](const CascadeText& text) {
    drawing.report = text.report->path();
    drawing.index = text.index->path();
  });
  if (failure) platform::fail(1, *failure);
  drawing.output = cascades_.keptName() + ".pdf";
  underway.tell(PdfProgress::Stage::kWaiting);
  platform::MutexLock lock(renderMutex_);
  underway.tell(PdfProgress::Stage::kDrawing);
  if (!font_) font_ = std::make_unique<render::MonospaceFont>();
  try {
    family_file::drawCharts(drawing, *font_, cascades_.program(),
                            [](const std::string&) {});
    return std::make_shared<const KeptFile>(drawing.output, true);
  } catch (const platform::FatalError& e) {
    ::unlink(drawing.output.c_str());
    platform::fail(
        1, failureText(e.message, cascades_.program(),
                       lookAround(cascades_.work(), order.family->database),
                       "The drawing stopped without giving a reason."));
  } catch (...) {
    ::unlink(drawing.output.c_str());
    throw;
  }
}

}  // namespace pedigree_serve
