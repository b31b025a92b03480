#pragma once

#include <cstdint>
#include <string>

#include "gedcom_import/import.h"
#include "gedcom_index/file_index.h"
#include "gedcom_index/judgement.h"

namespace gedcom_index {

// The PAF database of the ancestry of `person` (their partners, their
// ancestors), made by the import from the person's records alone
// (FileIndex::ancestryText): the database that importGedcom makes of the
// whole file with choices.ancestorsOf naming the person. `name` names the
// file in refusals (platform::FatalError as importGedcom raises them): an
// ancestry of more than 65535 persons, a person without a cross-reference.
// With a `judged` rule of privacy, who is shown how is decided on the whole
// file, not on the ancestry's records alone (judgement.h): the database
// shows what the import of the whole file would.
gedcom_import::Import importAncestry(const FileIndex& index,
                                     std::uint32_t person,
                                     const std::string& name,
                                     gedcom_import::ImportChoices choices = {},
                                     const Judgement* judged = nullptr);

// As above, with who is living judged on the whole file for the ancestry's
// persons alone (Judgement::decisionsOf), under the rule of privacy of
// `choices`: for a caller that has no Judgement of everyone, which takes
// a while to make on a file of millions.
gedcom_import::Import importAncestryJudged(
    const FileIndex& index, std::uint32_t person, const std::string& name,
    gedcom_import::ImportChoices choices);

}  // namespace gedcom_index
