#pragma once

#include <memory>
#include <string>

#include "gedcom_index/file_index.h"
#include "living/privacy.h"
#include "pedigree_serve/family_source.h"

// A GEDCOM file of more persons than one PAF database holds, served from
// its index: searches run on the index, and a person's pages and cascades
// on a database of that person's ancestry, imported from the file when the
// person is first asked for. Each such database lies in a folder of its
// own under `work` and goes, with its folder, when nothing holds it any
// more: the cascades made from it keep it, so it is bounded with them.
// Who is shown how (`privacy`) is judged on the whole file, once: the
// search, its lists and every ancestry's database follow that judgement.
namespace pedigree_serve {

std::unique_ptr<FamilySource> indexedFamily(
    std::unique_ptr<const gedcom_index::FileIndex> index, std::string input,
    std::string work, std::string program, const living::Privacy& privacy = {});

}  // namespace pedigree_serve
