#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "family_file/family.h"
#include "gedcom_import/numbering.h"
#include "gedcom_index/file_index.h"
#include "gedcom_index/judgement.h"

// A GEDCOM file of more persons than one PAF database holds: searched on
// its index (gedcom_index/file_index.h), and charted from the database of
// one person's ancestry, which the import makes from that person's records
// alone. A file that one database holds is opened whole (openFamily), so
// that a person's RIN is the same on every cascade.
namespace family_file {

// The index of INPUT when it is a GEDCOM file of more than `largeAbove`
// persons (as many as one PAF database holds, but for tests); nothing for
// a folder, a smaller file, or a file the index cannot read (openFamily
// then says why). `work` is a folder of the caller's own for a UTF-8 copy
// of a UTF-16 file, which leaves nothing in it. With XDG_CACHE_HOME set,
// the index is kept under it between runs (FileIndex::keptFolder).
std::unique_ptr<const gedcom_index::FileIndex> indexIfLarge(
    const std::string& input, const std::string& work,
    std::uint32_t largeAbove = gedcom_import::kMaxRecords);

// The family of the ancestry of `person` of the indexed file INPUT, its
// database in the folder `work` (which exists and is empty), as openFamily
// makes one of a whole file. Ends the command (FatalError, status 1) with
// a message naming INPUT when the ancestry is refused (more than 65535
// persons). Under a `judged` rule of privacy the database shows who is
// living as the whole file tells it.
Family openAncestry(const gedcom_index::FileIndex& index, std::uint32_t person,
                    const std::string& input, const std::string& work,
                    const std::string& program,
                    const gedcom_index::Judgement* judged = nullptr);
// As above, who is living judged on the whole file under `privacy` for the
// ancestry's persons alone: for a caller that needs no Judgement of
// everyone for a search.
Family openAncestry(const gedcom_index::FileIndex& index, std::uint32_t person,
                    const std::string& input, const std::string& work,
                    const std::string& program, const living::Privacy& privacy);

}  // namespace family_file
