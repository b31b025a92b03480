#pragma once

#include <string>

#include "pedigree_serve/html_text.h"
#include "pedigree_serve/site.h"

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
  std::string spouseWord;  // as the query gave it; empty: the default
  std::string base;        // "/person/@I5@"
  std::string query;       // "" or "?spouse=..."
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
  // The address of a page of a list of the view, for a page number after it.
  std::string pagedAddress(const std::string& tail) const {
    return address(tail) + (query.empty() ? "?page=" : "&page=");
  }
};

}  // namespace pedigree_serve
