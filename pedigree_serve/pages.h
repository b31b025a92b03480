#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pedigree_serve/cascade.h"
#include "pedigree_serve/html.h"

// The HTML of the pages, put together from the page template of web/ and
// from pieces made with Html, which escapes every text.
namespace pedigree_serve {

// A whole page: the template with its title, the family's name in the
// header, the words in the search box (plain text), and the body.
std::string pageHtml(std::string_view title, std::string_view family,
                     std::string_view words, const Html& body);

// A span of a printed page that is a link.
struct PageLink {
  int line = 0;
  int column = 0;
  int length = 0;
  std::string address;
  Literal kind;  // the class: "chart" or "name"
};

// A printed page on a fixed grid, every character escaped, the links on it
// as <a> elements. Links that overlap one before them are left out.
Html printedPageHtml(const TextPage& page, std::vector<PageLink> links,
                     Literal cssClass);

// The UTF-8 form of printed text.
std::string utf8Of(std::u32string_view text);

}  // namespace pedigree_serve
