/*
 * Tests the paf-export command from its words to its status, its two output streams and the files
 * it leaves. Most tests call runExportCommand inside the process through run(), which captures the
 * console and turns a fatal error into a status. The last one starts the built program instead.
 * Databases are made by PafBuilder in a temporary directory, so each test begins with known files.
 */
#include "gedcom_export/export_command.h"

#include <gtest/gtest.h>

#include "paf/paf_writer.h"
#include "platform/run_command.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace gedcom_export {
namespace {

// Everything a caller of the program can observe. The defaulted comparison covers all three
// members, so one EXPECT_EQ can also prove that a stream stayed empty.
struct Outcome {
  int status;
  std::string out;
  std::string err;
  bool operator==(const Outcome&) const = default;
};

Outcome run(const std::vector<std::string>& args) {
  platform::Console console = platform::Console::capturing();
  // The lambda returns 0 only when runExportCommand returns normally; when it ends with a fatal
  // error, the status comes from runCommand.
  const int status = platform::runCommand(console, [&] {
    runExportCommand(args, console);
    return 0;
  });
  return {status, console.capturedOut(), console.capturedErr()};
}

// The smallest database that can be exported: one person, no marriage and no note, which gives the
// counts "1 person, 0 families, 0 notes".
paf::PafBuilder onePerson() {
  paf::PafBuilder b;
  paf::PersonSpec entry;
  entry.given[0] = "Ann";
  entry.surname = "Lee";
  b.addPerson(entry);
  return b;
}

// The refused lists cover too few and too many operands, a version that is not offered, an option
// without its value, and an unknown option.
TEST(ExportCommand, UsageErrorsHelpAndVersion) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"dir"},
                                             {"a", "b", "c"},
                                             {"--gedcom", "5.5", "a", "b"},
                                             {"--gedcom"},
                                             {"-x", "a", "b"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome o = run(args);
    EXPECT_EQ(2, o.status);
    EXPECT_NE(std::string::npos, o.err.find("usage: paf-export"));
  }
  EXPECT_EQ(0, run({"--help"}).status);
  EXPECT_NE(std::string::npos, run({"--help"}).out.find("usage: paf-export"));
  EXPECT_EQ((Outcome{0, "paf-export " PEDIGREE_VERSION "\n", ""}.out),
            run({"--version"}).out);
}

// Every refused list of words prints the usage text alone on standard error
// and ends with status 2; --help and --version answer wherever they stand.
TEST(ExportCommand, RefusedWordsGiveTheUsage) {
  // The help text serves as the expected usage text below. The assertion on its beginning keeps
  // the comparisons from holding between two empty strings.
  const std::string usage = run({"--help"}).out;
  ASSERT_EQ(0u,
            usage.find("usage: paf-export [--gedcom 5.5.1|7.0] [--living "));
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {"--", "a", "b"},  // "--" is no word of paf-export
           {"a", "--", "b"},
           {"--ged", "7.0", "a", "b"},  // no abbreviations
           {"--gedcom=", "a", "b"},
           {"--gedcom=7", "a", "b"},
           {"--gedcom", "--help", "a", "b"},  // the next word is the value
           {"--gedcom", "7.0"},
           {"--help=1"},
           {"--help", "-x"},  // a bad word outweighs --help
           {"a", "b", "--version", "--bogus"},
           {"--living", "all", "a", "b"},
           {"--living-years", "0", "a", "b"},
           {"--living", "private", "--show-restricted", "a", "b"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome o = run(args);
    EXPECT_EQ(2, o.status);
    EXPECT_EQ("", o.out);
    EXPECT_EQ(usage, o.err);
  }
  // Surplus or missing operands do not matter once help or version is asked for. With both given,
  // help wins, because runExportCommand tests it first.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help", "a", "b", "c"},
                                             {"a", "--help"},
                                             {"--version", "--help"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_EQ((Outcome{0, usage, ""}), run(args));
  }
  EXPECT_EQ((Outcome{0, "paf-export " PEDIGREE_VERSION "\n", ""}),
            run({"x", "--version"}));
}

TEST(ExportCommand, OptionsAndFilesInAnyOrder) {
  testing_support::TempDir dir;
  onePerson().write(dir.path());
  // The options stand between the operands here, and the value is joined with "=" where the next
  // test gives it as a word of its own.
  const Outcome o = run({dir.path(), "--gedcom=7.0", dir.file("out.ged")});
  EXPECT_EQ(0, o.status) << o.err;
  EXPECT_EQ(0u, dir.read("out.ged").find("0 HEAD\n1 GEDC\n2 VERS 7.0\n"));
  // A lone dash is a directory name.
  EXPECT_EQ(1, run({"-", dir.file("dash.ged")}).status);
}

TEST(ExportCommand, WritesTheFileAndReplacesAnOlderOne) {
  testing_support::TempDir dir;
  onePerson().write(dir.path());
  // The old content must be gone afterwards: the new header is expected at position 0, not merely
  // somewhere in the file.
  dir.write("out.ged", "old");
  const Outcome o = run({"--gedcom", "7.0", dir.path(), dir.file("out.ged")});
  EXPECT_EQ(0, o.status) << o.err;
  EXPECT_EQ(0u, dir.read("out.ged").find("0 HEAD\n1 GEDC\n2 VERS 7.0\n"));
  EXPECT_NE(std::string::npos, o.err.find("1 person, 0 families, 0 notes"));
  // Nothing but the database and the GEDCOM file is left behind.
  EXPECT_EQ(6u, dir.files().size());
}

TEST(ExportCommand, NoDatabaseIsStatusOne) {
  testing_support::TempDir dir;
  // The directory is empty, so indiv2.dat cannot be read, and the target must not even be created.
  Outcome o = run({dir.path(), dir.file("out.ged")});
  EXPECT_EQ(1, o.status);
  EXPECT_NE(std::string::npos, o.err.find("indiv2.dat cannot be read"));
  EXPECT_FALSE(dir.exists("out.ged"));

  paf::PafBuilder b = onePerson();
  // The person's record is still in the file, but the header now counts 0 persons. This reaches
  // the second check of exportDatabase, as the header decides how many RINs there are.
  b.setHeaderText(paf::kIndividualFile, " 0        ");
  b.write(dir.path());
  o = run({dir.path(), dir.file("out.ged")});
  EXPECT_EQ(1, o.status);
  EXPECT_NE(std::string::npos, o.err.find("names no persons"));
  EXPECT_FALSE(dir.exists("out.ged"));
}

TEST(ExportCommand, AFileThatCannotBeWrittenIsNoSuccess) {
  testing_support::TempDir dir;
  onePerson().write(dir.path());
  // The parent directory does not exist, so the failure comes when the output is opened.
  Outcome o = run({dir.path(), dir.file("no/such/dir.ged")});
  EXPECT_EQ(1, o.status);
  EXPECT_NE(std::string::npos, o.err.find("cannot create"));
  // A full disk: the write fails and the export says so.
  o = run({dir.path(), "/dev/full"});
  EXPECT_EQ(1, o.status);
  // /dev/full can be opened but refuses data, so the message is about writing, not creating as
  // above.
  EXPECT_NE(std::string::npos, o.err.find("cannot write /dev/full"));
}

// Covers what the calls inside the process pass by: the program's own start and the handing over
// of its arguments and status.
TEST(ExportCommand, TheBuiltProgram) {
  testing_support::TempDir dir;
  onePerson().write(dir.path());
  testing_support::RunSpec job;
  job.args = {dir.path(), dir.file("out.ged")};
  const testing_support::RunResult r = testing_support::runProgram(
      testing_support::builtProgram("gedcom_export/paf-export"), job);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, dir.read("out.ged").find("1 NAME Ann /Lee/\n"));
}

}  // namespace
}  // namespace gedcom_export
