/*
 * Makes the charts of a generated family, with the database in one temporary folder and the
 * results in another. One test follows a run that succeeds; the other two compare the full message
 * of a run that fails, once by a problem reported to the listener and once by a fatal error.
 */
#include "family_file/chart_making.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/fatal.h"
#include "tests/support/family.h"
#include "tests/support/temp_dir.h"

namespace family_file {
namespace {

using testing_support::TempDir;

class ChartMaking : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        testing_support::completeAncestry(5).builder.write(database_.path()));
    // These two fields are enough: makeCharts reads the input name for its messages and the
    // database path for the run, and leaves the records and persons alone.
    family_.input = "family.ged";
    family_.database = database_.path();
  }
  // The message of the FatalError that making the charts ends with.
  std::string failure(const std::string& work) {
    try {
      makeCharts(family_, ChartRequest{}, work, "prog");
    } catch (const platform::FatalError& e) {
      EXPECT_EQ(1, e.status);
      return e.message;
    }
    return "no failure";
  }
  TempDir database_, work_;
  Family family_;
};

TEST_F(ChartMaking, EachChartIsHeardOnceItIsInTheReport) {
  std::vector<int16_t> heard;
  const Charts charts = makeCharts(
      family_, ChartRequest{}, work_.path(), "prog",
      [&](const ChartRecord& chart) {
        heard.push_back(chart.chartNo);
        // A chart ends with its last notes page, or with its own page when it has no notes. An end
        // equal to the file's size shows that the chart's bytes are on disk, and nothing after
        // them, when the callback runs.
        const uint64_t end = chart.notesPages.empty()
                                 ? chart.page.end
                                 : chart.notesPages.back().end;
        EXPECT_EQ(end,
                  testing_support::readFile(work_.file("pedigree.rpt")).size());
      });
  EXPECT_EQ((std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}), heard);
  EXPECT_EQ(9, charts.charts);
  ASSERT_EQ(9u, charts.records.size());
  EXPECT_EQ(8, charts.records[1].rootRin);
  EXPECT_EQ(work_.file("pedigree.rpt"), charts.report);
  EXPECT_EQ(work_.file("pedigree.ndx"), charts.index);
  // The database's folder is only read.
  EXPECT_EQ(5u, testing_support::filesIn(database_.path()).size());
}

TEST_F(ChartMaking, AProblemOfTheRunIsAFailure) {
  // The missing file is reported through the listener, so the reason follows on the same line as
  // the failure text.
  ASSERT_EQ(0, ::unlink(database_.file("name2.dat").c_str()));
  EXPECT_EQ(
      "prog: the charts of family.ged could not be made: Cannot open "
      "name2.dat: No such file or directory\n",
      failure(work_.path()));
}

TEST_F(ChartMaking, AFatalErrorOfTheRunIsAFailure) {
  // The work folder does not exist, so the report cannot be created. The reason stands on a line
  // of its own because it is taken from the captured console.
  EXPECT_EQ(
      "prog: the charts of family.ged could not be made:\nUnable to open "
      "output file pedigree.rpt. Aborting\n",
      failure(work_.file("missing")));
}

}  // namespace
}  // namespace family_file
