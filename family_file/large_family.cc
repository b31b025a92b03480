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
  if (!gedcom_index::mayHoldMorePersons(input, largeAbove)) {
    return nullptr;
  }
  std::string why;
  auto index = gedcom_index::FileIndex::open(
      input, work, why, gedcom_index::FileIndex::kPartBytes,
      gedcom_index::FileIndex::keptFolder());
  if (!index || index->personCount() <= largeAbove) {
    return nullptr;
  }
  return index;
}

namespace {

// The family of the import that `imported` makes, or the end of the
// command with a refusal that names `program`.
template <typename Imported>
Family familyOfAncestry(const std::string& input, const std::string& work,
                        const std::string& program, Imported imported) {
  try {
    return familyOfImport(input, imported(), work, program);
  } catch (const platform::FatalError& refused) {
    if (refused.message.rfind(program + ": ", 0) == 0) throw;
    platform::fail(1, program + ": " + refused.message);
  }
}

}  // namespace

Family openAncestry(const gedcom_index::FileIndex& index, std::uint32_t person,
                    const std::string& input, const std::string& work,
                    const std::string& program,
                    const gedcom_index::Judgement* judged) {
  return familyOfAncestry(input, work, program, [&] {
    return gedcom_index::importAncestry(index, person, input, {}, judged);
  });
}

Family openAncestry(const gedcom_index::FileIndex& index, std::uint32_t person,
                    const std::string& input, const std::string& work,
                    const std::string& program,
                    const living::Privacy& privacy) {
  return familyOfAncestry(input, work, program, [&] {
    gedcom_import::ImportChoices choices;
    choices.privacy = privacy;
    return gedcom_index::importAncestryJudged(index, person, input, choices);
  });
}

}  // namespace family_file
