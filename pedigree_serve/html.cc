/*
 * Chains a link out of literal markup and escaped text; an empty attributes literal adds no space.
 */
#include "pedigree_serve/html.h"

namespace pedigree_serve {

Html& Html::link(std::string_view address, std::string_view text,
                 Literal attributes) {
  markup("<a href=\"").text(address).markup("\"");
  if (*attributes.get() != '\0') markup(" ").markup(attributes);
  return markup(">").text(text).markup("</a>");
}

}  // namespace pedigree_serve
