#pragma once

#include <string>
#include <vector>

#include "typeset/page_layout.h"
#include "typeset/typesetter.h"

// A laid out page as an SVG document for a web page: the boxes, lines and
// glyphs as vector paths (the reader's fonts play no part), every colour and
// stroke as an attribute of its element rather than a style, so that a page
// that forbids inline styles shows it as it is, and no script. Areas of the
// page may be links.
namespace typeset {

struct SvgLink {
  Rect area;          // on the page, in points
  std::string href;   // the address it leads to
  std::string title;  // what a reader hears and a pointer shows
  std::string kind;   // its class: "chart", "person"
};

// The whole document, with its XML declaration; `id` names the <svg>
// element and prefixes the ids inside it, so that several can stand in one
// web page.
std::string svgDocument(const Typesetter& typesetter, const PageLayout& page,
                        const std::vector<SvgLink>& links,
                        const std::string& id = "chart");

// `links` added on top of what the document `svg` shows.
std::string withLinks(const std::string& svg,
                      const std::vector<SvgLink>& links);

// The <svg> element alone, from the document, to stand inside a web page.
std::string svgElement(const std::string& document);

// Each style="a:b;c:d" attribute of `svg` written as the attributes a="b"
// c="d"; the rest as it is.
std::string stylesAsAttributes(const std::string& svg);

}  // namespace typeset
