#pragma once

#include <string>

#include "pedigree_serve/html_text.h"
#include "pedigree_serve/site.h"
#include "person_search/folding.h"

// What the units of the site share: the view of a cascade that a request
// names, and how a person is written in a link and a line.
namespace pedigree_serve {

// Lines of the list of charts and of the index shown beside a chart.
inline constexpr std::size_t kListedInline = 400;

inline std::string xrefHref(std::string_view xref) {
  return "/person/" + addressPart(xref);
}
inline std::string personHref(const person_search::PersonEntry& person) {
  return xrefHref(person.xref);
}

// The name a person's PDF is saved as: the words of the name folded to
// ASCII letters and digits, joined by dashes ("victoria-hanover.pdf"), or
// the cross reference's letters when the name has no such word or the
// person is hidden ("pedigree-I5.pdf": a stand-in name tells nothing).
inline std::string pdfFileName(const family_file::Family& family,
                               const person_search::PersonEntry& person,
                               bool printer = false) {
  std::string name;
  const bool hidden =
      family_file::shownOf(family, person.rin) == living::Shown::kHidden;
  for (const std::string& word :
       person_search::foldedWords(hidden ? std::string() : person.name)) {
    bool plain = !word.empty();
    for (char c : word) plain = plain && static_cast<unsigned char>(c) < 0x80;
    if (!plain) continue;
    if (!name.empty()) name += '-';
    name += word;
  }
  if (name.empty()) {
    name = "pedigree-";
    for (char c : person.xref) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9'))
        name += c;
    }
  }
  return name + (printer ? "-printer.pdf" : ".pdf");
}

// The title of a person's PDF.
inline std::string pdfTitle(const person_search::PersonEntry& person) {
  return "Pedigree charts of " + person.name;
}

// "5 Mar 1850, Boston, Suffolk": a date and the place levels.
inline std::string eventText(const Event& event, bool firstLevelOnly) {
  std::string place;
  for (const std::string& level : event.place) {
    if (!place.empty()) place += ", ";
    place += level;
    if (firstLevelOnly) break;
  }
  if (event.date.empty() || place.empty()) return event.date + place;
  return event.date + " " + place;
}

// The cascade a request names: the person, the spouse beside them, and how
// the request said so (kept in every link, so that each view has one
// address).
struct Site::View {
  FamilyPart part;  // the database of the person and the spouse
  const person_search::PersonEntry* person = nullptr;
  const person_search::PersonEntry* spouse = nullptr;
  std::string spouseWord;   // as the query gave it; empty: the default
  std::string base;         // "/person/@I5@"
  std::string spouseQuery;  // "" or "?spouse=..."
  bool printer = false;     // the charts shown as the printer's pages
  std::string query;        // spouseQuery, and "style=printer" for those
  // The query of the view in the typeset style or the printer's.
  std::string styledQuery(bool printerStyle) const {
    if (!printerStyle) return spouseQuery;
    return spouseQuery + (spouseQuery.empty() ? "?" : "&") + "style=printer";
  }
  // The query that keeps the style on the page of another person.
  std::string style() const { return printer ? "?style=printer" : ""; }
  // The address of a page of the view in the style given.
  std::string styledAddress(const std::string& tail, bool printerStyle) const {
    return base + tail + styledQuery(printerStyle);
  }
  CascadeKey key() const {
    return {person->rin, spouse ? spouse->rin : uint16_t{0}, part.part};
  }
  // The cascade to make, and the database to make it from.
  CascadeOrder run() const { return {key(), part.family}; }
  // The address of a page of the view.
  std::string address(const std::string& tail = {}) const {
    return base + tail + query;
  }
  std::string chartAddress(int chart) const {
    return address(chart == 1 ? "" : "/chart/" + std::to_string(chart));
  }
  // A link to chart `chart`: the page opens where the chart begins, not at
  // the person's facts above it.
  std::string chartLink(int chart) const {
    return chartAddress(chart) + "#chart";
  }
  // The address of a page of a list of the view, for a page number after it.
  std::string pagedAddress(const std::string& tail) const {
    return address(tail) + (query.empty() ? "?page=" : "&page=");
  }
};

}  // namespace pedigree_serve
