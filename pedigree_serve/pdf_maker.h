#pragma once

#include <cstddef>
#include <memory>

#include "pedigree_serve/cascade_maker.h"
#include "pedigree_serve/kept_file.h"
#include "pedigree_serve/made_once_cache.h"
#include "platform/mutex.h"
#include "render/monospace_font.h"

// The PDF of a cascade, drawn by the renderer as pedigree-pdf draws it once
// the cascade is complete, kept as a file of the work folder within a bound.
// One font and one drawing at a time.
namespace pedigree_serve {

class PdfMaker {
 public:
  PdfMaker(CascadeMaker& cascades, std::size_t cacheBytes);

  // Ends the request (FatalError) with the reason when the cascade or its
  // drawing fails.
  std::shared_ptr<const KeptFile> pdf(const CascadeOrder& order);
  std::size_t bytes() const { return cache_.bytes(); }

 private:
  std::shared_ptr<const KeptFile> make(const CascadeOrder& order)
      EXCLUDES(renderMutex_);

  CascadeMaker& cascades_;
  MadeOnceCache<CascadeKey, KeptFile> cache_;
  platform::Mutex renderMutex_;
  std::unique_ptr<render::MonospaceFont> font_ GUARDED_BY(renderMutex_);
};

}  // namespace pedigree_serve
