/*
 * Decides whether an input needs an index instead of one whole database, and builds a family from
 * the ancestry of one person in that index. Both forms of openAncestry import the ancestry and
 * hand the result to familyOfImport; they differ in whether the judgement of who is living is
 * passed in or made during the import.
 */
#include "family_file/large_family.h"

#include <sys/stat.h>

#include "gedcom_import/numbering.h"
#include "gedcom_index/ancestry_import.h"
#include "platform/fatal.h"

namespace family_file {

std::unique_ptr<const gedcom_index::FileIndex> indexIfLarge(
    const std::string& input, const std::string& work,
    std::uint32_t largeAbove) {
  struct stat info;
  if (::stat(input.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return nullptr;
  }
  // Asked before the index is opened, so that a no here spares that work.
  if (!gedcom_index::mayHoldMorePersons(input, largeAbove)) {
    return nullptr;
  }
  std::string why;
  auto index = gedcom_index::FileIndex::open(
      input, work, why, gedcom_index::FileIndex::kPartBytes,
      gedcom_index::FileIndex::keptFolder());
  // The index has the exact count, and the limit itself is not large: with largeAbove 10, a file
  // of 10 persons gives null and one of 11 its index.
  if (!index || index->personCount() <= largeAbove) {
    return nullptr;
  }
  return index;
}

Family openAncestry(const gedcom_index::FileIndex& index, std::uint32_t person,
                    const std::string& input, const std::string& work,
                    const std::string& program,
                    const gedcom_index::Judgement* judged) {
  return platform::namingProgram(program, [&] {
    // The import runs inside the lambda too, so its refusals also pass through namingProgram.
    return familyOfImport(
        input, gedcom_index::importAncestry(index, person, input, {}, judged),
        work, program);
  });
}

Family openAncestry(const gedcom_index::FileIndex& index, std::uint32_t person,
                    const std::string& input, const std::string& work,
                    const std::string& program,
                    const living::Privacy& privacy) {
  return platform::namingProgram(program, [&] {
    gedcom_import::ImportChoices choices;
    choices.privacy = privacy;
    return familyOfImport(
        input,
        gedcom_index::importAncestryJudged(index, person, input, choices), work,
        program);
  });
}

}  // namespace family_file
