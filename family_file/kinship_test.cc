/*
 * Checks kinshipOf on a small family that is written as a PAF folder and opened with openFamily,
 * so the records are read back from real files. The pairs are mostly asked both ways round,
 * because parent and child swap with the order.
 */
#include "family_file/kinship.h"

#include <gtest/gtest.h>

#include "tests/support/family.h"
#include "tests/support/temp_dir.h"

namespace family_file {
namespace {

using testing_support::TempDir;

// The ancestry of two generations (1 with parents 2 and 3, and 1's wife 4),
// with a sister 5 of 1 and a stranger 6.
TEST(Kinship, NamesWhatTheSpouseIsToThePerson) {
  testing_support::Family tree = testing_support::completeAncestry(2);
  paf::PersonSpec sister;
  sister.given[0] = "Ann";
  sister.sex = 'F';
  // RINs follow the order of adding: the ancestry takes 1 to 4, so the sister must come before the
  // stranger.
  tree.builder.setParents(tree.builder.addPerson(sister), 1);
  tree.builder.addPerson(paf::PersonSpec{});
  TempDir user;
  TempDir work;
  ASSERT_TRUE(tree.builder.write(user.path()));
  const Family family = openFamily(user.path(), work.path(), "test");
  const struct {
    uint16_t person, other;
    Kinship kinship;
  } cases[] = {
      {1, 4, Kinship::kPartner}, {4, 1, Kinship::kPartner},
      {2, 3, Kinship::kPartner}, {1, 2, Kinship::kParent},
      {1, 3, Kinship::kParent},  {2, 1, Kinship::kChild},
      {1, 5, Kinship::kSibling}, {5, 1, Kinship::kSibling},
      {1, 6, Kinship::kNone},    {1, 1, Kinship::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.person) + " " + std::to_string(c.other));
    EXPECT_EQ(c.kinship, kinshipOf(family, c.person, c.other));
  }
}

}  // namespace
}  // namespace family_file
