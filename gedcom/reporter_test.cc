/*
 * Checks that a Reporter with a small limit keeps the first reports of each kind, counts all of
 * them and lists kinds by first appearance, and samples a few kind names.
 */
#include "gedcom/reporter.h"

#include <gtest/gtest.h>

namespace gedcom {
namespace {

TEST(Reporter, KeepsTheFirstOfEachKindAndCountsAll) {
  Reporter reporter(2);
  EXPECT_TRUE(reporter.empty());
  for (std::uint32_t line = 1; line <= 5; ++line) {
    reporter.add(ReportKind::kInvalidByte, line, "byte");
    // Added after the second byte report, so the kept reports are byte 1, byte 2 and the loop;
    // bytes 3 to 5 are only counted.
    if (line == 2) reporter.add(ReportKind::kLoop, 0, "@I1@", "loops");
  }
  EXPECT_FALSE(reporter.empty());
  EXPECT_EQ(5u, reporter.count(ReportKind::kInvalidByte));
  EXPECT_EQ(1u, reporter.count(ReportKind::kLoop));
  EXPECT_EQ(0u, reporter.count(ReportKind::kDate));
  EXPECT_FALSE(reporter.keeps(ReportKind::kInvalidByte));
  // One loop report is below the limit of 2, whatever the other kind has used up.
  EXPECT_TRUE(reporter.keeps(ReportKind::kLoop));
  ASSERT_EQ(3u, reporter.reports().size());
  EXPECT_EQ(2u, reporter.reports()[1].line);
  EXPECT_EQ("@I1@", reporter.reports()[2].xref);
  EXPECT_EQ(ReportKind::kLoop, reporter.reports()[2].kind);
  EXPECT_EQ(
      (std::vector<ReportKind>{ReportKind::kInvalidByte, ReportKind::kLoop}),
      reporter.kinds());
}

TEST(Reporter, KindNames) {
  EXPECT_EQ("invalid byte", kindName(ReportKind::kInvalidByte));
  EXPECT_EQ("after TRLR", kindName(ReportKind::kAfterTrailer));
  EXPECT_EQ("person listed twice", kindName(ReportKind::kPersonListedTwice));
}

}  // namespace
}  // namespace gedcom
