// The import as a library call: what it gives back, and what it says when
// it refuses.
#include "gedcom_import/import.h"

#include <gtest/gtest.h>

#include "gedcom_import/import_fixture.h"
#include "paf/file_table.h"
#include "platform/fatal.h"
#include "tests/support/temp_dir.h"

namespace gedcom_import {
namespace {

using gedcom::ReportKind;
using testing_support::TempDir;

TEST(Import, GivesTheXrefsLossesAndCountsAsValues) {
  TempDir dir;
  testing_support::writeFile(dir.file("in.ged"), std::string(kHead) + kFamily);
  const Import import = importGedcom(dir.file("in.ged"), {});

  // By RIN, with the gap at 3 that the xref numbers leave.
  std::string rins;
  for (const PersonXref& person : import.xrefs()) {
    rins += std::to_string(person.rin) + "=" + person.xref + " ";
  }
  EXPECT_EQ("1=@I1@ 2=@I2@ 4=@I4@ 5=@I5@ 6=@I6@ 7=@I7@ ", rins);
  EXPECT_EQ("Mary Jones", import.xrefs()[1].listing);

  const struct {
    ReportKind kind;
    uint32_t line;
    const char* xref;
  } losses[] = {{ReportKind::kDate, 12, "@I1@"},
                {ReportKind::kNameCut, 32, "@I5@"},
                {ReportKind::kPlaceCut, 37, "@I5@"}};
  const std::vector<Loss>& entries = import.losses().entries();
  ASSERT_EQ(std::size(losses), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(losses[i].kind, entries[i].kind) << i;
    EXPECT_EQ(losses[i].line, entries[i].line) << i;
    EXPECT_EQ(losses[i].xref, entries[i].xref) << i;
  }
  EXPECT_EQ("name \"Unterhollenbergerin\" kept as \"Unterhollenberger\"",
            entries[1].text);

  EXPECT_EQ(6u, import.counts().persons);
  EXPECT_EQ(4u, import.counts().families);
  // The database bytes and the texts paf-import writes come from the same
  // values.
  EXPECT_EQ(8u * paf::kPafFiles[paf::kIndividualFile].recordLength,
            import.fileBytes(paf::kIndividualFile).size());
  EXPECT_EQ(0u, import.xrefsText().find("1\t@I1@\tJohn Henry Smith Jr."));
  EXPECT_EQ(import.losses().fileText(), import.reportText());
}

// A refusal carries no program's name: the command that prints it puts its
// own in front.
TEST(Import, RefusalsNameNoProgram) {
  TempDir dir;
  testing_support::writeFile(dir.file("none.ged"),
                             std::string(kHead) + "0 TRLR\n");
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {dir.file("none.ged"), dir.file("none.ged") +
                                 ": holds no person (no INDI record); nothing "
                                 "written\n"},
      {dir.file("missing.ged"), "cannot read " + dir.file("missing.ged") +
                                    ": No such file or directory; nothing "
                                    "written\n"},
  };
  for (const auto& c : cases) {
    try {
      importGedcom(c.file, {});
      ADD_FAILURE() << c.file << " was not refused";
    } catch (const platform::FatalError& refused) {
      EXPECT_EQ(1, refused.status);
      EXPECT_EQ(c.message, refused.message);
    }
  }
}

}  // namespace
}  // namespace gedcom_import
