#include "gedcom_index/ancestry_import.h"

#include "gedcom_import/refusal.h"

namespace gedcom_index {

gedcom_import::Import importAncestry(const FileIndex& index,
                                     std::uint32_t person,
                                     const std::string& name,
                                     gedcom_import::ImportChoices choices,
                                     const Judgement* judged) {
  const std::string xref = index.xrefOf(person);
  if (xref.empty()) {
    gedcom_import::refuseFile(name, "the person has no cross-reference");
  }
  choices.ancestorsOf = xref;
  if (judged) {
    choices.privacy = judged->privacy();
    choices.decided =
        [&index,
         judged](std::string_view of) -> std::optional<living::Decision> {
      const std::uint32_t p = index.personByXref(of);
      if (p == kNoPerson) return std::nullopt;
      return judged->decision(p);
    };
  }
  return gedcom_import::importGedcomText(index.ancestryText(person), name,
                                         choices);
}

}  // namespace gedcom_index
