#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "family_file/family.h"
#include "pedigree_serve/cascade.h"
#include "pedigree_serve/cascade_maker.h"
#include "pedigree_serve/chart_page.h"
#include "pedigree_serve/chart_pictures.h"
#include "pedigree_serve/family_source.h"
#include "pedigree_serve/html.h"
#include "pedigree_serve/import_report_pages.h"
#include "pedigree_serve/pdf_maker.h"
#include "pedigree_serve/person_facts.h"

// What the server answers, without the network: a request's path and query
// in, a reply out. Every answer comes from the family opened at start (its
// source: the whole database, or a large file's index and its ancestries)
// and from the stages' results (the chart run's cascades, the renderer's PDF);
// no part of a path names a file.
//
//   /                               the file, its persons, the search box
//   /report?page=N                  a page of the import's report
//   /search?q=WORDS                 up to 50 persons that match, as JSON
//   /find?q=WORDS                   the same as a page
//   /static/NAME                    a file of the page (style, script, icon)
//   /favicon.ico                    the icon
//   /person/XREF[?spouse=XREF|none] the person, and chart 1 of the cascade
//   /person/XREF/chart/N            chart N of that cascade, typeset
//   /person/XREF/chart/N.svg        chart N typeset, as an SVG picture
//   /person/XREF/charts?page=N      the charts of the cascade, a page of them
//   /person/XREF/index?page=N       the index of names of the cascade, a page
//   /person/XREF/status?after=N     how far the cascade is, as JSON: the
//                                   count, the charts after the first N
//   /person/XREF/pdf-progress       how far the PDF is, as JSON
//   /person/XREF/charts.pdf         the PDF, typeset as pedigree-pdf makes it
//
// A page's address with style=printer shows the charts as the printer's
// pages, and its PDF is the printer's; every link of the page keeps it.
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
  // kept as files. `cacheBytes` bounds what the cascades, PDFs and typeset
  // charts kept hold, in memory and in those files. A raised `stop` ends the
  // chart runs between charts, and the drawing of a PDF. The typeset charts
  // of the whole family show the texts of the GEDCOM file `gedcom` (empty:
  // the database's).
  Site(const family_file::Family& family, const std::string& work,
       std::size_t cacheBytes, std::string program,
       const platform::StopFlag* stop = nullptr, std::string gedcom = {});
  // The same for a family of any source; an ancestry's database is counted
  // in the bound with the cascades made from it.
  Site(std::unique_ptr<FamilySource> source, const std::string& work,
       std::size_t cacheBytes, std::string program,
       const platform::StopFlag* stop = nullptr, std::string gedcom = {});

  Reply answer(const std::string& path, const Query& query);
  // Readies what the first answers would otherwise wait for (the fonts of
  // the typeset charts).
  void warmUp() { pictures_.warmUp(); }

  // How many cascades the chart run made, and the memory kept.
  std::size_t cascadesMade() const { return cascades_.made(); }
  std::size_t keptBytes() const {
    return cascades_.bytes() + pdfs_.bytes() + pictures_.bytes();
  }

 private:
  struct View;
  Reply start() const;
  Reply report(const Query& query) const;
  Reply search(const std::string& words) const;
  Reply find(const std::string& words) const;
  Reply staticFile(const std::string& name) const;
  Reply person(const std::string& path, const Query& query);
  // What the person's page tells of the person of a view.
  PersonFacts facts(const View& view) const;
  // Chart `chart` of the view's cascade, waited for until it is whole:
  // whether the cascade has it, what it holds, the charts it links to, or
  // the cascade's failure. `read` sees its text under the cascade's lock.
  struct WholeChart {
    std::optional<std::string> failure;
    bool found = false;
    chart::ChartRecord record;
    std::set<int> linked;
  };
  WholeChart wholeChart(
      const View& view, int chart,
      const std::function<void(const CascadeText&, const ChartSheet&)>& read =
          {});
  Reply chartPage(const View& view, int chart);
  Reply chartPicture(const View& view, int chart);
  // The picture of chart `record` with its links, as an SVG document.
  std::string pictureSvg(const View& view, const ChartPicture& picture,
                         const std::set<int>& charts) const;
  ChartView chartView(const View& view, const CascadeText& text, int chart,
                      const ChartSheet& sheet) const;
  std::vector<PageLink> chartLinks(const View& view, const CascadeText& text,
                                   const chart::ChartRecord& record) const;
  Reply chartList(const View& view, const Query& query);
  Reply cascadeStatus(const View& view, const Query& query);
  Reply pdfProgress(const View& view);
  Reply indexPage(const View& view, const Query& query);
  Reply printerFile(const View& view);
  Reply pdf(const View& view);
  Reply html(std::string_view title, const Html& body,
             std::string_view words = {}, int status = 200) const;
  Reply notFound(const std::string& what) const;
  Reply failed(std::string_view heading, std::string_view why,
               std::string_view again) const;

  const std::unique_ptr<FamilySource> source_;
  const std::string familyName_;
  const ImportReportPages reportPages_;
  CascadeMaker cascades_;
  PdfMaker pdfs_;
  ChartPictures pictures_;
};

}  // namespace pedigree_serve
