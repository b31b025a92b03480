#include "gedcom_import/fact_fitting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/test_reading.h"
#include "gedcom_import/database.h"
#include "gedcom_import/links.h"

namespace gedcom_import {
namespace {

using Caps = std::vector<size_t>;

// Sizes in bytes of the note stream; a record holds 254 of them.
TEST(FactFitting, DropsTheFewestLinesInTheirOrder) {
  const struct {
    const char* what;
    std::vector<FactCosts> costs;
    size_t fixed;
    size_t limit;
    Caps sources, others;
  } kCases[] = {
      {"all fit", {{10, {50}, {50}}, {0, {}, {50}}}, 0, 2, {1, 0}, {1, 1}},
      // A person whose notes are only facts costs nothing once they go, so
      // the first one keeps its line.
      {"no notes but facts",
       {{0, {}, {100}}, {0, {}, {100}}},
       1,
       2,
       {0, 0},
       {1, 0}},
      {"citations go first", {{10, {200}, {100}}}, 0, 1, {0}, {1}},
      {"the longest list is cut first",
       {{10, {}, {250, 250, 250}}, {10, {}, {250}}},
       0,
       4,
       {0, 0},
       {1, 1}},
      {"room left after the cut",
       {{10, {200, 200}, {}}, {10, {200, 200}, {}}},
       0,
       3,
       {2, 1},
       {0, 0}},
      {"nothing fits", {{600, {10}, {10}}}, 0, 2, {0}, {0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const FactCaps caps = fitFactCaps(c.costs, c.fixed, c.limit);
    EXPECT_EQ(c.sources, caps.sources);
    EXPECT_EQ(c.others, caps.others);
  }
}

TEST(FactFitting, RecordsOfOnePerson) {
  const FactCosts none{0, {}, {253}};
  EXPECT_EQ(0u, factRecords(none, 0, 0));
  EXPECT_EQ(1u, factRecords(none, 0, 1));  // 253 bytes and the leading one
  EXPECT_EQ(2u, factRecords({1, {}, {254}}, 0, 1));
}

// 30,000 persons whose own notes take two records each and 10,000 with one
// short fact: the notes without facts take 60,000 records, so 5,535 of the
// facts still fit and are kept, the first ones in the file.
TEST(FactFitting, AFileNearTheLimitKeepsTheFactsThatFit) {
  std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n";
  const std::string note(300, 'n');
  for (int i = 1; i <= 30000; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME A /B/\n1 NOTE " +
            note + "\n";
  }
  for (int i = 30001; i <= 40000; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME C /D/\n1 OCCU Smith\n";
  }
  text += "0 TRLR\n";
  const gedcom::Reading r = gedcom::readText(std::move(text));
  const gedcom::Lineage lineage(r.doc);
  gedcom::Reporter losses;
  const Links links = readLinks(lineage, losses);
  Database db = buildDatabase(lineage, links, losses, "t.ged");
  size_t records = 0, withFact = 0;
  for (const std::string& notes : db.notes) {
    records += noteRecords(notes);
    if (notes.find("Occupation: Smith") != std::string::npos) ++withFact;
  }
  EXPECT_EQ(65535u, records);
  EXPECT_EQ(5535u, withFact);
  EXPECT_NE(std::string::npos, db.notes[30000 + 5534].find("Occupation"));
  EXPECT_EQ("", db.notes[30000 + 5535]);
  EXPECT_EQ(10000u - 5535u, losses.count(gedcom::ReportKind::kFactDropped));
  addNotes(db, "t.ged");  // the chains fit: no refusal
}

}  // namespace
}  // namespace gedcom_import
