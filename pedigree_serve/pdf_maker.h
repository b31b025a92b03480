#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "pedigree_serve/cascade_maker.h"
#include "pedigree_serve/kept_file.h"
#include "pedigree_serve/made_once_cache.h"
#include "platform/mutex.h"
#include "platform/stop_flag.h"
#include "render/monospace_font.h"

// The PDF of a cascade once the cascade is complete, as pedigree-pdf makes
// it: typeset from the run's charts, or the printer's pages drawn by the
// renderer. Kept as a file of the work folder within a bound. One drawing at
// a time. How far each PDF being made is can be asked while it is made.
namespace pedigree_serve {

// How far the PDF of a cascade is.
struct PdfProgress {
  enum class Stage {
    kNone,         // nothing is being made: not asked for yet, or made
    kCharts,       // waiting for the cascade to be complete
    kWaiting,      // waiting for another PDF to be drawn
    kDrawing,      // `pages` of `total` drawn
    kTypesetting,  // `pages` of the `total` charts typeset
  };
  Stage stage = Stage::kNone;
  long pages = 0;
  long total = 0;
};

enum class PdfStyle { kTypeset, kPrinter };

class PdfMaker {
 public:
  // The typeset PDF of the whole family shows the texts of `gedcom` (empty:
  // the database's); a raised `stop` ends its drawing between charts.
  PdfMaker(CascadeMaker& cascades, std::size_t cacheBytes,
           std::string gedcom = {}, const platform::StopFlag* stop = nullptr);

  // Ends the request (FatalError) with the reason when the cascade or its
  // drawing fails. `title` is the PDF's title, when it is made here.
  std::shared_ptr<const KeptFile> pdf(const CascadeOrder& order,
                                      const std::string& title = {},
                                      PdfStyle style = PdfStyle::kTypeset);
  PdfProgress progress(const CascadeKey& key,
                       PdfStyle style = PdfStyle::kTypeset) const
      EXCLUDES(progressMutex_);
  std::size_t bytes() const { return cache_.bytes(); }
  // False when the program was built without the typesetter: every PDF is
  // the printer's.
  static bool typesets();

 private:
  struct Key {
    CascadeKey cascade;
    PdfStyle style = PdfStyle::kTypeset;
    auto operator<=>(const Key&) const = default;
  };
  class Underway;
  std::shared_ptr<const KeptFile> make(const CascadeOrder& order,
                                       const std::string& title, PdfStyle style)
      EXCLUDES(renderMutex_);
  void drawPrinterPages(const std::shared_ptr<const Cascade>& made,
                        const std::string& title, const std::string& output,
                        Underway& underway) EXCLUDES(renderMutex_);
  void typeset(const std::shared_ptr<const Cascade>& made,
               const CascadeOrder& order, const std::string& title,
               const std::string& output, Underway& underway)
      EXCLUDES(renderMutex_);
  void tell(const Key& key, const PdfProgress& now) EXCLUDES(progressMutex_);

  CascadeMaker& cascades_;
  const std::string gedcom_;
  const platform::StopFlag* const stop_;
  MadeOnceCache<Key, KeptFile> cache_;
  platform::Mutex renderMutex_;
  std::unique_ptr<render::MonospaceFont> font_ GUARDED_BY(renderMutex_);
  mutable platform::Mutex progressMutex_;
  std::map<Key, PdfProgress> underway_ GUARDED_BY(progressMutex_);
};

}  // namespace pedigree_serve
