#include "gedcom_index/ancestry_import.h"

#include "gedcom_import/refusal.h"

namespace gedcom_index {
namespace {

// The person's xref, the import's choices for their ancestry and the
// ancestry's text; ends the import when the person has no xref.
std::string ancestryOf(const FileIndex& index, std::uint32_t person,
                       const std::string& name,
                       gedcom_import::ImportChoices& choices,
                       std::vector<std::uint32_t>* persons = nullptr) {
  const std::string xref = index.xrefOf(person);
  if (xref.empty()) {
    gedcom_import::refuseFile(name, "the person has no cross-reference");
  }
  choices.ancestorsOf = xref;
  return index.ancestryText(person, persons);
}

}  // namespace

gedcom_import::Import importAncestry(const FileIndex& index,
                                     std::uint32_t person,
                                     const std::string& name,
                                     gedcom_import::ImportChoices choices,
                                     const Judgement* judged) {
  // A judgement that has not worked out everyone's life yet is not made to
  // for one ancestry: its persons alone are judged.
  if (judged && !judged->knowsLives()) {
    choices.privacy = judged->privacy();
    return importAncestryJudged(index, person, name, std::move(choices));
  }
  const std::string text = ancestryOf(index, person, name, choices);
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
  return gedcom_import::importGedcomText(text, name, choices);
}

gedcom_import::Import importAncestryJudged(
    const FileIndex& index, std::uint32_t person, const std::string& name,
    gedcom_import::ImportChoices choices) {
  std::vector<std::uint32_t> persons;
  const std::string text = ancestryOf(index, person, name, choices, &persons);
  const auto decided = Judgement::decisionsOf(index, choices.privacy, persons);
  choices.decided =
      [&index,
       &decided](std::string_view of) -> std::optional<living::Decision> {
    const auto it = decided.find(index.personByXref(of));
    if (it == decided.end()) return std::nullopt;
    return it->second;
  };
  return gedcom_import::importGedcomText(text, name, choices);
}

}  // namespace gedcom_index
