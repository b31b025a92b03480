#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pedigree_serve/cascade.h"
#include "pedigree_serve/chart_pictures.h"
#include "pedigree_serve/html.h"
#include "pedigree_serve/pages.h"
#include "pedigree_serve/site_pages.h"

// The body of a person's page and of a chart of their cascade, made from
// plain data: names, texts and addresses as they are, escaped by Html.
namespace pedigree_serve {

// A person named with the address of their page.
struct NamedLink {
  std::string name;
  std::string address;
};

struct PersonView {
  std::string name;
  std::string born;  // "5 Mar 1850 Boston, Suffolk"; empty: not known
  std::string died;
  std::vector<NamedLink> parents;
  struct Marriage {
    std::optional<NamedLink> partner;  // nothing: no partner recorded
    std::string chartsAddress;         // the charts with the partner beside
    std::string married;               // "5 Mar 1850 Boston"; empty: not known
    std::vector<NamedLink> children;
  };
  std::vector<Marriage> marriages;
  std::vector<NamedLink> siblings;
  std::string reference;  // "@I5@  RIN 5"
  std::vector<std::string> notes;
};

struct ChartView {
  int chart = 0;
  std::size_t charts = 0;  // of the cascade, when it is complete
  bool complete = false;
  std::string statusAddress;  // where the page asks how far the cascade is
  std::optional<NamedLink> spouse;  // the one beside
  std::string noSpouseAddress;
  std::string previousAddress;  // empty: no chart before
  std::string nextAddress;      // empty: no chart after
  std::string pdfAddress;
  std::string pdfName;             // "victoria-hanover.pdf"
  std::string pdfProgressAddress;  // where the page asks how far the PDF is
  std::string reportAddress;
  // The other PDF: the printer's beside the typeset one, or the other way.
  std::string otherPdfAddress;
  std::string otherPdfName;
  std::string otherPdfProgressAddress;
  // The chart typeset: the SVG element with its links, and its address as
  // a picture of its own; empty: the printer's page is shown.
  std::string picture;
  std::string pictureAddress;
  std::vector<PictureNotes> pictureNotes;  // the persons' notes beneath it
  bool printerStyle = false;
  bool canTypeset = true;
  std::string typesetAddress;  // this chart in either style
  std::string printerAddress;
  TextPage sheet;
  std::vector<PageLink> links;  // on the sheet
  std::vector<TextPage> notes;  // the chart's notes pages
  // The first lines of the list of charts (the number, the person) and of
  // the index, and where the whole of each is.
  std::vector<ListedLine> chartList;
  bool moreCharts = false;
  std::string chartsAddress;
  std::vector<ListedLine> index;
  std::size_t indexLines = 0;
  std::string indexAddress;
};

Html personBody(const PersonView& person);
Html chartBody(const ChartView& chart);

}  // namespace pedigree_serve
