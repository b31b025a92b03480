// The round trip: a database written as GEDCOM by paf-export and read back
// by paf-import prints the same charts and index as the original.
#include <gtest/gtest.h>

#include "gedcom_export/export_command.h"
#include "paf/note_lines.h"
#include "platform/run_command.h"
#include "platform/whole_file.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_run.h"
#include "tools/sample_family.h"

namespace gedcom_export {
namespace {

// The first line where two printer streams differ, for the failure message.
std::string firstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t start =
      a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  auto lineAt = [start](const std::string& text) {
    return text.substr(start, text.find('\n', start) - start);
  };
  return "byte " + std::to_string(at) + ":\n  original: " + lineAt(a) +
         "\n  imported: " + lineAt(b);
}

// The one change the exchange makes on purpose: notes that start on the name
// line of the notes page come back starting on the line below it. Makes that
// change in `builder` and gives the number of persons changed.
int moveNotesBelowTheName(paf::PafBuilder& builder) {
  int moved = 0;
  for (size_t rin = 1; rin <= builder.individualCount(); ++rin) {
    paf::IndividualRecord& person =
        builder.individual(static_cast<uint16_t>(rin));
    std::vector<const uint8_t*> texts;
    for (uint16_t n = person.firstNote; n != 0; n = builder.note(n).nextNote) {
      texts.push_back(builder.note(n).text);
    }
    const std::vector<std::string> lines = paf::printedNoteLines(texts);
    if (lines.empty() || lines.front().empty()) continue;
    std::string text;
    for (const std::string& line : lines) text += "\n" + line;
    person.firstNote = builder.addNoteText(text);
    ++moved;
  }
  return moved;
}

// Exports `builder`, imports the file into a new database, and compares the
// charts and index that `pedigree` makes of `expected` and of the import.
void expectRoundTrip(const paf::PafBuilder& builder,
                     const paf::PafBuilder& expected,
                     const std::vector<std::string>& options,
                     const std::string& version) {
  testing_support::TempDir original;
  ASSERT_TRUE(builder.write(original.path()));
  testing_support::TempDir reference;
  ASSERT_TRUE(expected.write(reference.path()));
  testing_support::TempDir work;
  const std::string gedcom = work.file("family.ged");
  platform::Console console = platform::Console::capturing();
  const auto exportFile = [&] {
    runExportCommand({"--gedcom", version, original.path(), gedcom}, console);
    return 0;
  };
  ASSERT_EQ(0, platform::runCommand(console, exportFile))
      << console.capturedErr();

  const std::string imported = work.file("imported");
  testing_support::RunSpec job;
  job.args = {"--quiet", gedcom, imported};
  job.timeoutSeconds = 240;
  const testing_support::RunResult import = testing_support::runProgram(
      testing_support::builtProgram("gedcom_import/paf-import"), job);
  ASSERT_EQ(0, import.status) << import.err;

  const testing_support::WholeRun before =
      testing_support::runWhole(reference.path(), options);
  const testing_support::WholeRun after =
      testing_support::runWhole(imported, options);
  ASSERT_EQ(0, before.status) << before.err;
  ASSERT_EQ(0, after.status) << after.err;
  for (const char* name : {"pedigree.rpt", "pedigree.ndx"}) {
    SCOPED_TRACE(name);
    const std::string& a = before.files.at(name);
    const std::string& b = after.files.at(name);
    EXPECT_TRUE(a == b) << firstDifference(a, b);
  }
  EXPECT_EQ(before.out, after.out);
}

void expectRoundTrip(const paf::PafBuilder& builder,
                     const std::vector<std::string>& options,
                     const std::string& version) {
  expectRoundTrip(builder, builder, options, version);
}

// The round trips run the built paf-import, which is built only with ICU.
class RoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    if (!PEDIGREE_HAVE_IMPORT) GTEST_SKIP() << "paf-import is not built";
  }
};

TEST_F(RoundTrip, SampleFamily) {
  const paf::PafBuilder sample = tools::buildSampleFamily();
  // Every note of the sample starts below the name, so nothing may differ.
  paf::PafBuilder expected = sample;
  ASSERT_EQ(0, moveNotesBelowTheName(expected));
  for (const char* version : {"5.5.1", "7.0"}) {
    SCOPED_TRACE(version);
    expectRoundTrip(sample, {"-s", "2"}, version);
  }
}

// Notes that start on the name line of the notes page come back starting on
// the line below it: the one change the exchange makes on purpose.
TEST_F(RoundTrip, NotesOnTheNameLineComeBackOneLineLower) {
  paf::PafBuilder b;
  paf::PersonSpec person;
  person.given[0] = "Ida";
  person.surname = "Lund";
  person.notes = "Kept the ferry.\nRetired in 1950.";
  b.addPerson(person);
  paf::PafBuilder expected = b;
  ASSERT_EQ(1, moveNotesBelowTheName(expected));
  expectRoundTrip(b, expected, {}, "5.5.1");
}

// Persons who carry every kind of date, text and family the exchange rules
// name, each shown on a chart of their own.
paf::PafBuilder edgeCases() {
  using paf::makeDate;
  const paf::PafDate dates[] = {
      makeDate(1850, 3, 5),        makeDate(1850, 3, 15, 0),
      makeDate(1850, 0, 0, 1),     makeDate(1850, 12, 0, 3),
      makeDate(1750, 2, 10, 2, 1), makeDate(1799, 0, 0, 0, 1),
      makeDate(1850, 2, 10, 2, 2), makeDate(1900, 20, 0),
      makeDate(1923, 19, 0, 1),    makeDate(0, 14, 0),
      makeDate(1929, 0, 7),        makeDate(0, 3, 5),
      makeDate(0, 0, 0, 3),        makeDate(0, 0, 0, 1),
      makeDate(0, 0, 0, 0, 5),     makeDate(0, 0, 0, 2),
      makeDate(1850, 25, 0),       makeDate(1850, 31, 9, 1),
      makeDate(4095, 12, 31),      makeDate(1, 1, 1)};
  paf::PafBuilder b;
  paf::PersonSpec first;
  first.given = {"@nna", "Zo\x89", "M\x84rta"};
  first.surname =
      "Br\x81"
      "ckner-M\x81"
      "ller";
  first.title = "Jr.";
  first.sex = 'F';
  first.birthPlace = {"Boston", "", "Massachusetts", ""};
  first.deathPlace = {"", "", "", "USA"};
  first.notes = "\n@home and a@b\n\nx\n" + std::string(300, '=') +
                "\n  indented text\n\xC9t\x82 \x9B";
  b.addPerson(first);
  for (size_t i = 0; i < std::size(dates); i += 2) {
    paf::PersonSpec entry;
    entry.given[0] = "D" + std::to_string(i);
    entry.surname = "Dates";
    entry.sex = i % 4 == 0 ? 'M' : 'U';
    entry.birthDate = dates[i];
    entry.deathDate = dates[i + 1];
    b.addPerson(entry);
  }
  // A mother alone with her child, and two women married to each other.
  paf::PersonSpec mother;
  mother.given[0] = "Una";
  mother.sex = 'F';
  const uint16_t una = b.addPerson(mother);
  b.setParents(1, b.marry(0, una, makeDate(1820, 24, 0), {"", "Kent"}));
  paf::PersonSpec wife;
  wife.given[0] = "Joy";
  wife.surname = "Day";
  wife.sex = 'F';
  const uint16_t joy = b.addPerson(wife);
  paf::MarriageRecord couple{};
  couple.husband = 1;
  couple.wife = joy;
  couple.marriageDate = makeDate(1845, 6, 1);
  const uint16_t mrin = b.addMarriage(couple);
  b.individual(1).firstMarriage = mrin;
  b.individual(joy).firstMarriage = mrin;
  return b;
}

TEST_F(RoundTrip, EdgeCasesOfTheExchangeRules) {
  const paf::PafBuilder b = edgeCases();
  for (const char* version : {"5.5.1", "7.0"}) {
    SCOPED_TRACE(version);
    for (uint16_t rin = 1; rin <= b.individualCount(); ++rin) {
      SCOPED_TRACE(rin);
      expectRoundTrip(b, {"-r", std::to_string(rin)}, version);
    }
  }
}

TEST_F(RoundTrip, TenGenerations) {
  paf::PafBuilder family = tools::buildLargeFamily(10);
  paf::PafBuilder expected = family;
  ASSERT_EQ(0, moveNotesBelowTheName(expected));
  expectRoundTrip(family, {}, "5.5.1");
  expectRoundTrip(family, {}, "7.0");
}

TEST_F(RoundTrip, SixteenGenerations) {
  expectRoundTrip(tools::buildLargeFamily(tools::kLargeGenerations), {},
                  "5.5.1");
}

// The facts an import writes into the notes are plain notes after an
// export: imported again, the notes are the same, not the facts twice.
TEST_F(RoundTrip, ImportedFactsComeBackAsTheSameNotes) {
  testing_support::TempDir work;
  work.write("facts.ged",
             "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
             "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 NOTE Own note\n"
             "1 BIRT\n2 DATE 1850\n2 SOUR @S1@\n3 PAGE p. 4\n"
             "1 OCCU Carpenter\n2 NOTE At the mill\n1 FAMS @F1@\n"
             "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 DIV\n2 DATE 1880\n"
             "0 @S1@ SOUR\n1 TITL Parish register\n0 TRLR\n");
  const std::string program =
      testing_support::builtProgram("gedcom_import/paf-import");
  auto import = [&](const std::string& gedcom, const std::string& dir) {
    testing_support::RunSpec job;
    job.args = {"--quiet", gedcom, dir};
    const testing_support::RunResult result =
        testing_support::runProgram(program, job);
    EXPECT_EQ(0, result.status) << result.err;
  };
  const std::string first = work.file("first");
  import(work.file("facts.ged"), first);
  platform::Console console = platform::Console::capturing();
  const auto exportFile = [&] {
    runExportCommand({first, work.file("again.ged")}, console);
    return 0;
  };
  ASSERT_EQ(0, platform::runCommand(console, exportFile))
      << console.capturedErr();
  const std::string second = work.file("second");
  import(work.file("again.ged"), second);
  std::string before, after;
  ASSERT_TRUE(platform::readWholeFile(first + "/notes2.dat", before));
  ASSERT_TRUE(platform::readWholeFile(second + "/notes2.dat", after));
  EXPECT_NE(std::string::npos, before.find("Occupation: Carpenter"));
  EXPECT_NE(std::string::npos, before.find("Divorce with John Smith: 1880"));
  EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace gedcom_export
