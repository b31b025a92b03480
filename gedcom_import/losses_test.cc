/*
 * Checks the complete text of the report and the summary for a handful of losses of two kinds
 * whose line numbers are added out of order.
 */
#include "gedcom_import/losses.h"

#include <gtest/gtest.h>

namespace gedcom_import {
namespace {

TEST(Losses, ReportAndSummaryInFileOrder) {
  Losses losses;
  losses.add("date", 90, "@F1@", "Marriage date \"BET 1 AND 2\"");
  losses.add("name cut", 12, "@I1@", "name \"A\nB\"");
  losses.add("date", 0, "", "3 more of this kind", 3);
  losses.add("date", 40, "@I2@", "Birth date \"EST 1850\"");
  losses.add("date", 50, "@I3@", "Death date \"CAL 1900\"");
  // An empty xref keeps its column, hence the two tabs in a row in the last expected line.
  EXPECT_EQ(
      "# kind\tline\txref\twhat was lost\n"
      "name cut\t12\t@I1@\tname \"A B\"\n"
      "date\t40\t@I2@\tBirth date \"EST 1850\"\n"
      "date\t50\t@I3@\tDeath date \"CAL 1900\"\n"
      "date\t90\t@F1@\tMarriage date \"BET 1 AND 2\"\n"
      "date\t0\t\t3 more of this kind\n",
      losses.reportText());
  // The argument 2 limits the example lines under a kind, not the count beside it.
  EXPECT_EQ(
      "  name cut: 1\n"
      "    line 12 @I1@: name \"A B\"\n"
      "  date: 6\n"
      "    line 40 @I2@: Birth date \"EST 1850\"\n"
      "    line 50 @I3@: Death date \"CAL 1900\"\n",
      losses.summary(2));
  EXPECT_EQ(7u, losses.total());
}

}  // namespace
}  // namespace gedcom_import
