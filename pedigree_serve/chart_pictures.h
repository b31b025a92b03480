#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_record.h"
#include "pedigree_serve/cascade.h"
#include "pedigree_serve/cascade_maker.h"
#include "pedigree_serve/made_once_cache.h"
#include "platform/mutex.h"

namespace typeset {
class FamilyTexts;
}

// The charts of the cascades typeset for the browser: each chart laid out
// from the run's record of it as the typeset PDF lays it out, drawn as an
// SVG picture, and kept within a bound. The picture holds no links; what
// it links to, and where, comes with it, for the site to make addresses of.
namespace pedigree_serve {

// A rectangle of the picture, in points from its top left corner.
struct PictureArea {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// A place on the picture that leads somewhere: to a chart of the cascade,
// or to the page of a person of the chart's database.
struct PictureLink {
  PictureArea area;
  int chart = 0;     // a chart number, or 0
  uint16_t rin = 0;  // a person, when chart is 0
};

// A person's notes on the chart, as paragraphs with their labels apart.
struct NotesParagraph {
  std::string label;  // "Buried:", or empty
  std::string text;
};
struct PictureNotes {
  int position = 0;
  std::string name;  // with the RIN
  std::vector<NotesParagraph> paragraphs;
};

struct ChartPicture {
  std::string svg;  // the document, without links
  std::vector<PictureLink> links;
  std::vector<PictureNotes> notes;
  std::size_t bytes() const;
};

// A link over an area of a picture.
struct PictureAnchor {
  PictureArea area;
  std::string href;
  std::string title;  // what a reader hears and a pointer shows
  std::string kind;   // its class: "chart", "person"
};

// The SVG document `svg` with `links` over it.
std::string svgWithLinks(const std::string& svg,
                         const std::vector<PictureAnchor>& links);
// The <svg> element of the document, to stand inside a web page.
std::string inlineSvg(const std::string& document);

class ChartPictures {
 public:
  // `gedcom`: the GEDCOM file whose own texts the whole family's charts
  // show; empty: the database's text.
  ChartPictures(std::size_t cacheBytes, std::string gedcom);
  ~ChartPictures();
  ChartPictures(const ChartPictures&) = delete;
  ChartPictures& operator=(const ChartPictures&) = delete;

  // Chart `record` of the cascade `order` names; null when the program was
  // built without the typesetter.
  std::shared_ptr<const ChartPicture> picture(const CascadeOrder& order,
                                              const chart::ChartRecord& record);
  static bool typesets();
  std::size_t bytes() const { return cache_.bytes(); }
  // Lays out and draws a chart of made-up persons, so that the first chart
  // asked for finds the fonts found and loaded: for a server before it
  // answers.
  void warmUp();

 private:
  struct Key {
    CascadeKey cascade;
    int chart = 0;
    auto operator<=>(const Key&) const = default;
  };
  struct Typesetting;
  static constexpr std::size_t kTypesetters = 4;
  ChartPicture make(const CascadeOrder& order,
                    const chart::ChartRecord& record);
  // A typesetter of the pool for one chart, and back; waits while all are
  // busy.
  Typesetting& take() EXCLUDES(pool_);
  void giveBack(Typesetting& typesetting) EXCLUDES(pool_);
  std::shared_ptr<const typeset::FamilyTexts> textsOf(const CascadeOrder& order)
      EXCLUDES(textsMutex_);

  const std::string gedcom_;
  MadeOnceCache<Key, ChartPicture> cache_;
  // A few typesetters, each laying out one chart at a time; made as they
  // are needed and kept until the pictures go.
  platform::Mutex pool_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Typesetting>> typesetters_ GUARDED_BY(pool_);
  std::vector<Typesetting*> idle_ GUARDED_BY(pool_);
  // The whole family's texts, read once when they are first needed.
  platform::Mutex textsMutex_;
  std::shared_ptr<const typeset::FamilyTexts> wholeTexts_
      GUARDED_BY(textsMutex_);
  FamilyPointer wholeFamily_ GUARDED_BY(textsMutex_);
};

}  // namespace pedigree_serve
