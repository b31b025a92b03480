/*
 * Draws a chart as an SVG picture with its link areas and notes, and keeps the result in a cache.
 * On a request, picture() asks the cache, which calls make() for a chart it lacks; make() borrows
 * a typesetter from a shared pool, lays out and draws the page, and gives the typesetter back. The
 * pool's lock is held only while taking and returning, so several charts can be drawn at once.
 * Without PEDIGREE_TYPESET the same functions exist but draw nothing, and picture() gives null.
 */
#include "pedigree_serve/chart_pictures.h"

#ifdef PEDIGREE_TYPESET
#include "family_file/chart_making.h"
#include "typeset/chart_layout.h"
#include "typeset/chart_view.h"
#include "typeset/family_texts.h"
#include "typeset/side_pages.h"
#include "typeset/svg_chart.h"
#include "typeset/typesetter.h"
#endif

namespace pedigree_serve {

// The weight of a picture in the cache: the lengths of its texts and the structs around them,
// without spare capacity.
std::size_t ChartPicture::bytes() const {
  std::size_t size =
      sizeof *this + svg.size() + links.size() * sizeof(PictureLink);
  for (const PictureNotes& person : notes) {
    size += sizeof person + person.name.size();
    for (const NotesParagraph& p : person.paragraphs) {
      size += sizeof p + p.label.size() + p.text.size();
    }
  }
  return size;
}

#ifdef PEDIGREE_TYPESET

struct ChartPictures::Typesetting {
  typeset::Typesetter typesetter;
};

bool ChartPictures::typesets() { return true; }

std::string svgWithLinks(const std::string& svg,
                         const std::vector<PictureAnchor>& links) {
  std::vector<typeset::SvgLink> shown;
  shown.reserve(links.size());
  for (const PictureAnchor& link : links) {
    shown.push_back(
        {{link.area.x, link.area.y, link.area.width, link.area.height},
         link.href,
         link.title,
         link.kind});
  }
  return typeset::withLinks(svg, shown);
}

std::string inlineSvg(const std::string& document) {
  return typeset::svgElement(document);
}

#else

struct ChartPictures::Typesetting {};

bool ChartPictures::typesets() { return false; }

std::string svgWithLinks(const std::string& svg,
                         const std::vector<PictureAnchor>&) {
  return svg;
}

std::string inlineSvg(const std::string& document) { return document; }

#endif

ChartPictures::ChartPictures(std::size_t cacheBytes, std::string gedcom)
    : gedcom_(std::move(gedcom)),
      cache_(cacheBytes,
             [](const ChartPicture& picture) { return picture.bytes(); }) {}

// Defined here, where Typesetting is a complete type, because destroying the typesetters'
// unique_ptrs needs that.
ChartPictures::~ChartPictures() = default;

std::shared_ptr<const ChartPicture> ChartPictures::picture(
    const CascadeOrder& order, const chart::ChartRecord& record) {
  if (!typesets()) return nullptr;
  // Chart numbers start afresh in each cascade, so the key joins the cascade's key and the number.
  return cache_.get(Key{order.key, record.chartNo}, [&](const Key&) {
    return std::make_shared<const ChartPicture>(make(order, record));
  });
}

#ifdef PEDIGREE_TYPESET

ChartPictures::Typesetting& ChartPictures::take() {
  platform::MutexLock hold(pool_);
  // A new typesetter is made only when none is idle and the limit is not reached. typesetters_
  // owns them all; idle_ holds bare pointers to those not in use, so a new one enters it only when
  // given back.
  if (idle_.empty() && typesetters_.size() < kTypesetters) {
    typesetters_.push_back(std::make_unique<Typesetting>());
    return *typesetters_.back();
  }
  while (idle_.empty()) hold.wait(freed_);
  Typesetting* own = idle_.back();
  idle_.pop_back();
  return *own;
}

void ChartPictures::giveBack(Typesetting& typesetting) {
  {
    platform::MutexLock hold(pool_);
    idle_.push_back(&typesetting);
  }
  // One typesetter came back, so one waiter is enough; it is woken after the lock is released and
  // can take it at once.
  freed_.notify_one();
}

// The whole family's texts are kept; an ancestry's database has no GEDCOM
// text of its own, and its texts cost nothing to make.
std::shared_ptr<const typeset::FamilyTexts> ChartPictures::textsOf(
    const CascadeOrder& order) {
  if (order.key.part != 0) {
    return std::make_shared<const typeset::FamilyTexts>(*order.family, "");
  }
  platform::MutexLock hold(textsMutex_);
  // Made under the lock, so that requests arriving together wait for one set of texts. When the
  // family changes, a drawing under way keeps the old texts alive through its own pointer.
  if (!wholeTexts_ || wholeFamily_ != order.family) {
    wholeTexts_ =
        std::make_shared<const typeset::FamilyTexts>(*order.family, gedcom_);
    wholeFamily_ = order.family;
  }
  return wholeTexts_;
}

ChartPicture ChartPictures::make(const CascadeOrder& order,
                                 const chart::ChartRecord& record) {
  const family_file::ChartRequest shown;  // the cascades' own settings
  Typesetting& own = take();
  // Gives the typesetter back even when the drawing throws. Otherwise each failure would take one
  // from the pool for good, until take() waited for ever.
  struct GiveBack {
    ChartPictures& pictures;
    Typesetting& own;
    ~GiveBack() { pictures.giveBack(own); }
  } giveBack{*this, own};
  const std::shared_ptr<const typeset::FamilyTexts> texts = textsOf(order);
  const typeset::ChartView view =
      typeset::viewChart(record, *texts, shown.rins, shown.notes);
  const typeset::PageLayout page =
      typeset::layoutChart(own.typesetter, view, typeset::kLetter);
  ChartPicture picture;
  picture.svg = typeset::svgDocument(own.typesetter, page, {},
                                     "chart-" + std::to_string(view.chartNo));
  auto area = [](const typeset::Rect& r) {
    return PictureArea{r.x, r.y, r.width, r.height};
  };
  // Each box leads to its person's page; the continuations, cross
  // references and the root line, over them, to their charts.
  for (const typeset::Box& box : page.boxes) {
    uint16_t rin = 0;
    // Box 0 is the spouse; the others count from 1 while the array counts from 0, so box 3 reads
    // positions[2]. An empty box, or a RIN of 0, gets no link.
    if (box.position == 0) {
      rin = view.spouseRin;
    } else if (!box.empty) {
      rin = view.positions[box.position - 1].rin;
    }
    if (rin) picture.links.push_back({area(box.area), 0, rin});
  }
  // Here the chart is set and the RIN is 0, the reverse of the boxes above. They must be added
  // after the boxes to lie over them.
  for (const typeset::LinkArea& link : page.links) {
    picture.links.push_back({area(link.area), link.chartNo, 0});
  }
  for (const typeset::NotesView& person : view.notes) {
    PictureNotes notes{person.position, person.name, {}};
    for (const typeset::NoteParagraph& p :
         typeset::noteParagraphs(person.lines)) {
      notes.paragraphs.push_back({p.label, p.text});
    }
    picture.notes.push_back(std::move(notes));
  }
  return picture;
}

// Draws a made-up chart with every position filled and names beyond ASCII, then drops the result.
// What stays is the used typesetter, put last on idle_, where take() looks first.
void ChartPictures::warmUp() {
  Typesetting& own = take();
  typeset::ChartView view;
  view.chartNo = 1;
  for (int p = 0; p < chart::kPositions; ++p) {
    typeset::PositionView& at = view.positions[static_cast<std::size_t>(p)];
    at.position = p + 1;
    at.rin = static_cast<uint16_t>(p + 1);
    at.inFull = true;
    at.person.name = "Åsa Zoë Müller-Øster";
    at.person.birth = {"b.", "6 OCT 1867", "Cork, Munster, Éire"};
    at.person.death = {"d.", "22 JUL 1915", "Göteborg, Sverige"};
    at.marriage = {"m.", "1 JUN 1890", "Kraków, Polska"};
  }
  const typeset::PageLayout page =
      typeset::layoutChart(own.typesetter, view, typeset::kLetter);
  typeset::svgDocument(own.typesetter, page, {}, "warm-up");
  giveBack(own);
}

#else

// Needed because picture() names make() in both builds; here picture() returns before it could be
// called.
ChartPicture ChartPictures::make(const CascadeOrder&,
                                 const chart::ChartRecord&) {
  return {};
}

void ChartPictures::warmUp() {}

#endif

}  // namespace pedigree_serve
