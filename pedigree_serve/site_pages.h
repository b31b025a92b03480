#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pedigree_serve/html.h"

// The bodies of the site's pages that are lists and notices, made from
// plain data: texts and addresses as they are, escaped by Html. Long lists come
// in pages, so that no page grows with the family.
namespace pedigree_serve {

// Lines of a list page: the index of names, the list of charts, the
// import's report.
inline constexpr std::size_t kLinesAPage = 1000;

// One page of a long list: its number (from 1), how many there are, and the
// address that a page number is put after ("/report?page=").
struct Paging {
  std::size_t page = 1;
  std::size_t pages = 1;
  std::string address;
};

// How many pages `count` items take at `perPage` a page: at least 1.
std::size_t pagesFor(std::size_t count, std::size_t perPage);
// The page number of a query value: 1 when there is none, 0 when it is no
// number from 1 up.
std::size_t pageNumber(std::string_view text);

// What the import could not fit, by kind.
struct ReportCount {
  std::string what;
  std::size_t count = 0;
};

struct StartFacts {
  std::string family;
  std::size_t persons = 0;
  std::size_t families = 0;
  bool imported = false;
  std::vector<ReportCount> report;
  std::string reportAddress;  // where the report's pages begin
  std::string firstName;      // a person to start with, when there is one
  std::string firstAddress;
};

Html startBody(const StartFacts& facts);

// A page of the import's report: its lines as they are.
Html reportBody(const std::vector<std::string>& lines, const Paging& paging);

struct ListedLine {
  std::string text;
  std::string address;
  int number = 0;      // a chart's number; 0: none
  std::string anchor;  // an id for the line; empty: none
};

// An initial letter of the index, and the address where its names begin.
struct Initial {
  std::string letter;
  std::string address;
};

// A page of the index of names: the printed heading, the initials to jump
// to, and the lines of this page, each a link to its chart.
Html indexBody(std::string_view person, const std::vector<std::string>& heading,
               const std::vector<Initial>& initials,
               const std::vector<ListedLine>& lines, const Paging& paging);

// A page of the list of charts of a cascade.
Html chartListBody(std::string_view person,
                   const std::vector<ListedLine>& charts, const Paging& paging);

// The initial of a line of the index, by which the index is grouped: its
// first character, a letter of A to Z as a capital.
std::string initialOf(std::string_view line);
// The anchor on a page of the index where the names of initial `n` begin.
std::string initialAnchor(std::size_t n);

// What could not be done, why, and the ways on: the same address again, and
// the start.
Html failureBody(std::string_view heading, std::string_view why,
                 std::string_view again);
Html notFoundBody(std::string_view what);

}  // namespace pedigree_serve
