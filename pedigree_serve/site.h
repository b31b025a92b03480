#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "family_file/family.h"
#include "pedigree_serve/cascade.h"
#include "pedigree_serve/made_once_cache.h"
#include "pedigree_serve/person_facts.h"
#include "render/monospace_font.h"

// What the server answers, without the network: a request's path and query
// in, a reply out. Every answer comes from the family opened at start and
// from the stages' results (the chart run's cascades, the renderer's PDF);
// no part of a path names a file.
//
//   /                               the file, its persons, the search box
//   /search?q=WORDS                 up to 50 persons that match, as JSON
//   /find?q=WORDS                   the same as a page
//   /static/NAME                    a file of the page (style, script)
//   /person/XREF[?spouse=XREF|none] the person, and chart 1 of the cascade
//   /person/XREF/chart/N            chart N of that cascade
//   /person/XREF/charts             every chart of the cascade
//   /person/XREF/index              the index of names of the cascade
//   /person/XREF/charts.pdf         the PDF, as pedigree-pdf draws it
//   /person/XREF/pedigree.rpt       the printer file of the chart run
namespace pedigree_serve {

struct Reply {
  int status = 200;
  std::string type = "text/html; charset=utf-8";
  std::string body;
  // When set, the body instead: a file kept by the site, sent as it is.
  std::shared_ptr<const KeptFile> file;
  std::string download;  // a file name: the body is to be saved as that
};

using Query = std::map<std::string, std::string>;

class Site {
 public:
  static constexpr std::size_t kSearchShown = 50;

  // `family` stays open while the site lives; `work` is a folder of the
  // server's own, where the cascades' reports and indexes and the PDFs are
  // kept as files. `cacheBytes` bounds what the cascades and PDFs kept hold,
  // in memory and in those files. The chart runs are made one at a time by
  // a thread of the site's own, as they are asked for; a request waits only
  // for the chart it shows, and a cascade that nobody waits for any more is
  // not made.
  Site(const family_file::Family& family, const std::string& work,
       std::size_t cacheBytes, std::string program);
  ~Site();

  Reply answer(const std::string& path, const Query& query);

  // How many cascades the chart run made, and the memory kept.
  std::size_t cascadesMade() const { return cascades_.made(); }
  std::size_t keptBytes() const { return cascades_.bytes() + pdfs_.bytes(); }

 private:
  struct View;
  Reply start() const;
  Reply search(const std::string& words) const;
  Reply find(const std::string& words) const;
  Reply staticFile(const std::string& name) const;
  Reply person(const std::string& path, const Query& query);
  Reply chartPage(const View& view, int chart);
  std::string cascadeHtml(const View& view, const CascadeText& text, int chart,
                          const ChartSheet& sheet) const;
  uint16_t personOne(const CascadeText& text, int chart, uint16_t first) const;
  Reply chartList(const View& view);
  Reply indexPage(const View& view);
  Reply pdf(const View& view);
  Reply notFound(const std::string& what) const;
  Reply failed(const std::string& message) const;

  std::shared_ptr<const Cascade> cascade(const CascadeKey& key);
  void runCharts();
  void makeCascade(const CascadeKey& key, Cascade& cascade);
  std::shared_ptr<const KeptFile> makePdf(const CascadeKey& key);
  // A new name in the work folder for kept files, to add a suffix to.
  std::string keptName();
  std::string page(std::string_view title, std::string_view body,
                   std::string_view words = {}) const;

  const family_file::Family& family_;
  const std::string work_;
  const std::string program_;
  const std::string familyName_;
  FamilyRecords records_;
  MadeOnceCache<CascadeKey, Cascade> cascades_;
  MadeOnceCache<CascadeKey, KeptFile> pdfs_;
  std::mutex renderMutex_;  // one font, one drawing at a time
  // The cascades waiting for the chart run, which works in the process's
  // folder and so makes one at a time.
  std::mutex queueMutex_;
  std::condition_variable queued_;
  std::deque<std::pair<CascadeKey, std::shared_ptr<Cascade>>> queue_;
  bool stopping_ = false;
  std::thread runner_;
  std::unique_ptr<render::MonospaceFont> font_;
  std::atomic<unsigned> kept_{0};
};

}  // namespace pedigree_serve
