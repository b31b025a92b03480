/*
 * Builds the one-line reason of a refused import and raises it with status 1. Each fuller form
 * adds its text and passes it on, so refuse alone ends the message.
 */
#include "gedcom_import/refusal.h"

namespace gedcom_import {

void refuse(std::string_view why) {
  platform::fail(1, std::string(why) + "; nothing written\n");
}

void refuseFile(std::string_view gedcom, std::string_view why) {
  refuse(std::string(gedcom) + ": " + std::string(why));
}

void refuseTooLarge(std::string_view gedcom, std::string_view why) {
  refuseFile(
      gedcom,
      std::string(why) +
          "; make one person's charts with pedigree-pdf --person XREF, or "
          "import their ancestry with paf-import --ancestors-of XREF");
}

}  // namespace gedcom_import
