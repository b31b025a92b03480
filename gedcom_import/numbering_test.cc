/*
 * Checks the reading of a number from an xref and the choice between those numbers and plain file
 * order, including both ends of the range.
 */
#include "gedcom_import/numbering.h"

#include <gtest/gtest.h>

namespace gedcom_import {
namespace {

using Numbers = std::vector<uint32_t>;

TEST(XrefNumber, LettersThenDigits) {
  EXPECT_EQ(42u, xrefNumber("@I42@"));
  EXPECT_EQ(7u, xrefNumber("@P0007@"));
  EXPECT_EQ(12u, xrefNumber("I12"));
  // A letter after the digits spoils the number.
  EXPECT_EQ(std::nullopt, xrefNumber("@I42a@"));
  EXPECT_EQ(std::nullopt, xrefNumber("@IND@"));
  EXPECT_EQ(std::nullopt, xrefNumber(""));
}

TEST(NumberRecords, XrefNumbersOrFileOrder) {
  // Gaps and order do not matter; the numbers are kept as they stand.
  EXPECT_EQ((Numbers{3, 1, 7}), numberRecords({"@I3@", "@I1@", "@P7@"}));
  EXPECT_EQ((Numbers{65535}), numberRecords({"@I65535@"}));
  // Any xref without a usable number: file order for all.
  EXPECT_EQ((Numbers{1, 2}), numberRecords({"@I3@", "@I3@"}));
  // 0 and 65536 lie just outside the range on either side.
  EXPECT_EQ((Numbers{1, 2}), numberRecords({"@I3@", "@I0@"}));
  EXPECT_EQ((Numbers{1, 2}), numberRecords({"@I3@", "@I65536@"}));
  EXPECT_EQ((Numbers{1, 2}), numberRecords({"@I3@", ""}));
  EXPECT_EQ(Numbers{}, numberRecords({}));
}

}  // namespace
}  // namespace gedcom_import
