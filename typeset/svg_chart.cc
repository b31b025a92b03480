/*
 * Draws a page with cairo into an SVG string and then rewrites that string as text, step by step.
 * Styles become attributes, path numbers are shortened, ids get a prefix, surfaces are numbered
 * again, and last the links are laid over the picture. The rewriting steps search for fixed pieces
 * of text, so they depend on the way cairo writes its SVG and are no general XML tools. Each
 * returns or swaps in a new string and copies what it does not recognise.
 */
#include "typeset/svg_chart.h"

#include <cairo-svg.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "platform/fatal.h"
#include "typeset/glyph_work.h"
#include "typeset/page_drawing.h"

namespace typeset {
namespace {

// Cairo hands over the document in pieces; `closure` is the string that collects them.
cairo_status_t append(void* closure, const unsigned char* data,
                      unsigned int length) {
  static_cast<std::string*>(closure)->append(
      reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The page drawn by cairo's SVG surface: glyphs become shapes of a <defs>
// section, used where each one stands.
std::string drawnSvg(const Typesetter& typesetter, const PageLayout& page) {
  std::string out;
  // Finishing the surface looks glyphs up too, so the work holds to the end.
  const GlyphWork glyphs;
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(
      append, &out, page.width, page.height);
  cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
  cairo_t* cr = cairo_create(surface);
  // A white ground under the page, which would otherwise be transparent.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  drawPage(cr, typesetter, page);
  // The context's status has to be read before it is destroyed. The surface's is read after
  // finishing, since that writes out what is still held back and can itself fail.
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t written = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (drawn != CAIRO_STATUS_SUCCESS || written != CAIRO_STATUS_SUCCESS) {
    platform::fail(1, std::string("The chart could not be drawn: ") +
                          cairo_status_to_string(
                              drawn != CAIRO_STATUS_SUCCESS ? drawn : written) +
                          "\n");
  }
  return out;
}

// Goes through the text once and never searches what it has put in, so `to` may contain `from`, as
// it does in prefixIds(). `from` must not be empty, or the search would not move on.
void replaceAll(std::string& text, const std::string& from,
                const std::string& to) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(from, at)) != std::string::npos;
       at = found + from.size()) {
    out.append(text, at, found - at).append(to);
  }
  out.append(text, at, std::string::npos);
  text = std::move(out);
}

// The ids inside the picture begin with `prefix`, and so do the references
// to them.
void prefixIds(std::string& svg, const std::string& prefix) {
  // The space in front keeps other attributes whose names end in "id" out. The href search has
  // none, so that it finds xlink:href too.
  replaceAll(svg, " id=\"", " id=\"" + prefix + "-");
  replaceAll(svg, "href=\"#", "href=\"#" + prefix + "-");
  replaceAll(svg, "url(#", "url(#" + prefix + "-");
}

// cairo numbers its surfaces across the whole process; numbered again in
// the order they appear, a page's picture is the same whenever it is made.
void renumberSurfaces(std::string& svg, const std::string& prefix) {
  const std::string name = prefix + "-surface";
  std::map<std::string, int> numbers;
  std::string out;
  out.reserve(svg.size());
  std::size_t at = 0;
  for (std::size_t found; (found = svg.find(name, at)) != std::string::npos;) {
    std::size_t end = found + name.size();
    while (end < svg.size() && svg[end] >= '0' && svg[end] <= '9') ++end;
    const std::string old =
        svg.substr(found + name.size(), end - found - name.size());
    // emplace() leaves a number already given in place, so a definition and its references stay
    // matched.
    const int shown = numbers.emplace(old, static_cast<int>(numbers.size()) + 1)
                          .first->second;
    out.append(svg, at, found - at).append(name + std::to_string(shown));
    at = end;
  }
  out.append(svg, at, std::string::npos);
  svg = std::move(out);
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string linkElements(const std::vector<SvgLink>& links) {
  std::string out;
  for (const SvgLink& link : links) {
    out += "<a href=\"" + escapeMarkup(link.href) + "\"";
    if (!link.kind.empty()) out += " class=\"" + escapeMarkup(link.kind) + "\"";
    // A transparent fill still catches the pointer over the whole area, where "none" would not.
    out += "><title>" + escapeMarkup(link.title) + "</title><rect x=\"" +
           number(link.area.x) + "\" y=\"" + number(link.area.y) +
           "\" width=\"" + number(link.area.width) + "\" height=\"" +
           number(link.area.height) + "\" fill=\"transparent\"/></a>\n";
  }
  return out;
}

// The numbers of every path's data to a hundredth of a point: finer than
// any screen or printer shows, and a third of the bytes.
std::string compactPaths(const std::string& svg) {
  // The leading space keeps the end of id=" from matching.
  static const std::string kData = " d=\"";
  std::string out;
  out.reserve(svg.size());
  std::size_t at = 0;
  for (std::size_t found; (found = svg.find(kData, at)) != std::string::npos;) {
    const std::size_t begin = found + kData.size();
    const std::size_t end = svg.find('"', begin);
    if (end == std::string::npos) break;
    out.append(svg, at, begin - at);
    for (std::size_t i = begin; i < end;) {
      const char c = svg[i];
      if (c != '-' && c != '.' && (c < '0' || c > '9')) {
        out += c;
        ++i;
        continue;
      }
      char* stop = nullptr;
      const double value = std::strtod(svg.c_str() + i, &stop);
      const std::size_t next = static_cast<std::size_t>(stop - svg.c_str());
      // A lone sign or point is no number, and a number may not run past the closing quote; either
      // way the character is copied and the scan moves on by one.
      if (next <= i || next > end) {
        out += c;
        ++i;
        continue;
      }
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", value);
      // Without the zeros at the end, or the point after them.
      std::string_view shown(text);
      while (shown.back() == '0') shown.remove_suffix(1);
      if (shown.back() == '.') shown.remove_suffix(1);
      if (shown == "-0") shown = "0";
      out.append(shown);
      i = next;
    }
    at = end;
  }
  out.append(svg, at, std::string::npos);
  return out;
}

}  // namespace

// Splits at semicolons and then at the first colon, so a value may hold further colons. Pieces
// without a colon are dropped, and spaces are not trimmed. A style whose quote never closes ends
// the search, and the rest is copied unchanged.
std::string stylesAsAttributes(const std::string& svg) {
  static const std::string kStyle = " style=\"";
  std::string out;
  out.reserve(svg.size());
  std::size_t at = 0;
  for (std::size_t found;
       (found = svg.find(kStyle, at)) != std::string::npos;) {
    const std::size_t begin = found + kStyle.size();
    const std::size_t end = svg.find('"', begin);
    if (end == std::string::npos) break;
    out.append(svg, at, found - at);
    const std::string_view declarations(svg.data() + begin, end - begin);
    for (std::size_t from = 0; from < declarations.size();) {
      std::size_t stop = declarations.find(';', from);
      if (stop == std::string_view::npos) stop = declarations.size();
      const std::string_view one = declarations.substr(from, stop - from);
      const std::size_t colon = one.find(':');
      if (colon != std::string_view::npos) {
        out.append(" ").append(one.substr(0, colon)).append("=\"");
        out.append(one.substr(colon + 1)).append("\"");
      }
      from = stop + 1;
    }
    at = end + 1;
  }
  out.append(svg, at, std::string::npos);
  return out;
}

std::string svgDocument(const Typesetter& typesetter, const PageLayout& page,
                        const std::vector<SvgLink>& links,
                        const std::string& id) {
  std::string svg =
      compactPaths(stylesAsAttributes(drawnSvg(typesetter, page)));
  // The order matters: surfaces are found by their prefixed names, the root gets the bare `id`
  // only after the prefixing, and links come last so that an href starting with "#" is left as the
  // caller gave it.
  prefixIds(svg, id);
  renumberSurfaces(svg, id);
  // The root element named, and told to a reader as one picture.
  const std::size_t root = svg.find("<svg");
  if (root != std::string::npos) {
    svg.insert(root + 4, " id=\"" + escapeMarkup(id) + "\" class=\"page\"");
  }
  return withLinks(svg, links);
}

std::string withLinks(const std::string& svg,
                      const std::vector<SvgLink>& links) {
  // SVG paints in document order, so links put before the last closing tag lie on top of the
  // picture.
  const std::size_t close = svg.rfind("</svg>");
  if (close == std::string::npos || links.empty()) return svg;
  std::string out;
  out.reserve(svg.size() + links.size() * 160);
  out.append(svg, 0, close).append(linkElements(links));
  out.append(svg, close, std::string::npos);
  return out;
}

// Cuts off what stands before the root element, such as the XML declaration. Text without an <svg>
// comes back unchanged.
std::string svgElement(const std::string& document) {
  const std::size_t root = document.find("<svg");
  return root == std::string::npos ? document : document.substr(root);
}

}  // namespace typeset
