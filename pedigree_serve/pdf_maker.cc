#include "pedigree_serve/pdf_maker.h"

#include <unistd.h>

#include "family_file/drawing.h"
#include "pedigree_serve/failure.h"
#include "platform/fatal.h"

namespace pedigree_serve {

PdfMaker::PdfMaker(CascadeMaker& cascades, std::size_t cacheBytes)
    : cascades_(cascades),
      cache_(cacheBytes, [](const KeptFile& pdf) { return pdf.size() + 64; }) {}

std::shared_ptr<const KeptFile> PdfMaker::pdf(const CascadeOrder& order) {
  return cache_.get(order.key, [&](const CascadeKey&) { return make(order); });
}

std::shared_ptr<const KeptFile> PdfMaker::make(const CascadeOrder& order) {
  // The cascade stays while it is drawn, and so do its files.
  const auto made = cascades_.cascade(order);
  family_file::DrawRequest drawing;
  const auto failure = made->whenDone([&](const CascadeText& text) {
    drawing.report = text.report->path();
    drawing.index = text.index->path();
  });
  if (failure) platform::fail(1, *failure);
  drawing.output = cascades_.keptName() + ".pdf";
  platform::MutexLock lock(renderMutex_);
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
