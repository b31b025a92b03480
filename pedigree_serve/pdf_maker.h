#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "pedigree_serve/cascade_maker.h"
#include "pedigree_serve/kept_file.h"
#include "pedigree_serve/made_once_cache.h"
#include "platform/mutex.h"
#include "render/monospace_font.h"

// The PDF of a cascade, drawn by the renderer as pedigree-pdf draws it once
// the cascade is complete, kept as a file of the work folder within a bound.
// One font and one drawing at a time. How far each PDF being made is can be
// asked while it is made.
namespace pedigree_serve {

// How far the PDF of a cascade is.
struct PdfProgress {
  enum class Stage {
    kNone,     // nothing is being made: not asked for yet, or made
    kCharts,   // waiting for the cascade to be complete
    kWaiting,  // waiting for another PDF to be drawn
    kDrawing,  // `pages` of `total` drawn
  };
  Stage stage = Stage::kNone;
  long pages = 0;
  long total = 0;
};

class PdfMaker {
 public:
  PdfMaker(CascadeMaker& cascades, std::size_t cacheBytes);

  // Ends the request (FatalError) with the reason when the cascade or its
  // drawing fails. `title` is the PDF's title, when it is made here.
  std::shared_ptr<const KeptFile> pdf(const CascadeOrder& order,
                                      const std::string& title = {});
  PdfProgress progress(const CascadeKey& key) const EXCLUDES(progressMutex_);
  std::size_t bytes() const { return cache_.bytes(); }

 private:
  class Underway;
  std::shared_ptr<const KeptFile> make(const CascadeOrder& order,
                                       const std::string& title)
      EXCLUDES(renderMutex_);
  void tell(const CascadeKey& key, const PdfProgress& now)
      EXCLUDES(progressMutex_);

  CascadeMaker& cascades_;
  MadeOnceCache<CascadeKey, KeptFile> cache_;
  platform::Mutex renderMutex_;
  std::unique_ptr<render::MonospaceFont> font_ GUARDED_BY(renderMutex_);
  mutable platform::Mutex progressMutex_;
  std::map<CascadeKey, PdfProgress> underway_ GUARDED_BY(progressMutex_);
};

}  // namespace pedigree_serve
