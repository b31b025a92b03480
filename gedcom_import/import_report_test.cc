/*
 * Checks how two reporters are merged into one report and how its file text, counts per kind and
 * summary come out. The first test feeds in reports out of line order, with more of one kind than
 * the reader keeps, and compares whole texts, so a change in order, spacing or wording shows up.
 * The second covers the empty report.
 */
#include "gedcom_import/import_report.h"

#include <gtest/gtest.h>

namespace gedcom_import {
namespace {

using gedcom::ReportKind;

TEST(ImportReport, ReaderKindsGroupedThenImportInFileOrder) {
  // The limit of 2 applies to each kind by itself: both level jumps are kept, but only two of the
  // five bad lines.
  gedcom::Reporter reading(2);
  reading.add(ReportKind::kLevelJump, 30, "level 3 follows level 1");
  reading.add(ReportKind::kBadLine, 7, "a line without a tag");
  reading.add(ReportKind::kLevelJump, 7, "level 2 follows level 0");
  for (int i = 0; i < 4; ++i) reading.add(ReportKind::kBadLine, 40, "x");
  gedcom::Reporter import;
  import.add(ReportKind::kDate, 90, "@F1@", "Marriage date \"BET 1 AND 2\"");
  import.add(ReportKind::kNameCut, 7, "@I1@", "name \"A\nB\"");
  import.add(ReportKind::kDate, 40, "@I2@", "Birth date \"EST 1850\"");
  const ImportReport report(reading, import);
  // Line 7: the reader's level jump first, its kind having arisen first.
  EXPECT_EQ(
      "# kind\tline\txref\twhat was lost\n"
      "level jump\t7\t\tlevel 2 follows level 0\n"
      "bad line\t7\t\ta line without a tag\n"
      "name cut\t7\t@I1@\tname \"A B\"\n"
      "level jump\t30\t\tlevel 3 follows level 1\n"
      "bad line\t40\t\tx\n"
      "date\t40\t@I2@\tBirth date \"EST 1850\"\n"
      "date\t90\t@F1@\tMarriage date \"BET 1 AND 2\"\n"
      "bad line\t0\t\t3 more of this kind\n",
      report.fileText());
  // Five entries from the reader, its "3 more" included, and three from the import, though they
  // stand for ten reports.
  EXPECT_EQ(8u, report.size());
  const std::vector<KindCount> kinds = report.byKind();
  // Has to stop the test on a mismatch, since the loop below indexes expected by the size of
  // kinds.
  ASSERT_EQ(4u, kinds.size());
  const KindCount expected[] = {{ReportKind::kLevelJump, 2},
                                {ReportKind::kBadLine, 5},
                                {ReportKind::kNameCut, 1},
                                {ReportKind::kDate, 2}};
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(expected[i].kind, kinds[i].kind) << i;
    EXPECT_EQ(expected[i].count, kinds[i].count) << i;
  }
  // Two examples use up the kept bad lines, so the "3 more" entry shows only in the count of 5.
  EXPECT_EQ(
      "  level jump: 2\n"
      "    line 7: level 2 follows level 0\n"
      "    line 30: level 3 follows level 1\n"
      "  bad line: 5\n"
      "    line 7: a line without a tag\n"
      "    line 40: x\n"
      "  name cut: 1\n"
      "    line 7 @I1@: name \"A B\"\n"
      "  date: 2\n"
      "    line 40 @I2@: Birth date \"EST 1850\"\n"
      "    line 90 @F1@: Marriage date \"BET 1 AND 2\"\n",
      report.summary(2));
}

// The file text keeps its heading even without entries, while the summary is empty.
TEST(ImportReport, NothingToReport) {
  const gedcom::Reporter none;
  const ImportReport report(none, none);
  EXPECT_TRUE(report.empty());
  EXPECT_EQ("# kind\tline\txref\twhat was lost\n", report.fileText());
  EXPECT_EQ("", report.summary());
}

}  // namespace
}  // namespace gedcom_import
