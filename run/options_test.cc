// The command line as a user meets it: the built program run in an empty
// directory.
#include <gtest/gtest.h>

#include "platform/crlf.h"
#include "tests/support/program_runner.h"

namespace run {
namespace {

using testing_support::builtProgram;
using testing_support::RunResult;
using testing_support::RunSpec;

// Sets word 0 to a fixed name, because the usage text and the option errors begin with it and
// would otherwise depend on how the program was started.
RunResult runPedigree(std::vector<std::string> args) {
  RunSpec job;
  job.args = std::move(args);
  job.argv0 = "pedigree";
  return testing_support::runProgram(builtProgram("pedigree"), job);
}

// Builds the option echo a run should print. The default arguments are the settings of a run
// without options, so a test names values only up to the last one it changes. The printer's name
// on the last line follows from `p`.
std::string echo(const std::string& r = "1", const std::string& s = "0",
                 const std::string& S = "1", const std::string& C = "2",
                 const std::string& m = "32767", const std::string& p = "0") {
  return "\"r\" Start rin " + r + "\n\"s\" Start spouse rin " + s +
         "\n\"S\" Starting chart number " + S +
         "\n\"C\" Contining chart number " + C +
         "\n\"m\" Maximum generations to follow " + m +
         "\n\"R\" Show rin numbers 1\n\"M\" Show mrin numbers 1\n\"n\" Show "
         "notes 1\n"
         " \"d\" Deletes index files created for the gedcom file\n"
         "\"p\" Select printer type " +
         p + "\nCurrent printer type is " + (p == "1" ? "HP\n" : "Epson\n");
}

// The version line is missing here because it goes to standard error, which the tests compare
// separately.
const std::string kUsageHead =
    "pedigree -[rsSCmRMn]<value>\n"
    "Generate cascading pedigree charts from PAF data.\n"
    "Charts are identical to PAF generated charts with\n"
    "the addition of all notes displayed on following pages.\n"
    "Selectable options are:\n";

TEST(Options, EchoOfTheDefaults) {
  RunResult r = runPedigree({});
  // rfind with position 0 gives 0 only when the output starts with the text. What follows the echo
  // is left open, since a run in an empty directory has no database to chart.
  EXPECT_EQ(0u, r.out.rfind("Generating chart with options:\n" + echo(), 0))
      << r.out;
}

TEST(Options, SixteenBitValues) {
  RunResult r = runPedigree(
      {"-r", "70000", "-s40000", "-S", "40000", "-C", "-3", "-m", "abc"});
  // 70000 - 65536 is 4464. 40000 stays as it is for the unsigned spouse RIN, but as a chart number
  // it becomes 40000 - 65536 = -25536. "abc" holds no number and gives 0.
  EXPECT_EQ(0u, r.out.rfind("Generating chart with options:\n" +
                                echo("4464", "40000", "-25536", "-3", "0"),
                            0))
      << r.out;
}

TEST(Options, FirstNonOptionEndsTheOptions) {
  // Scanning ends at "7", so "-r 9" is never read and the echo shows the defaults.
  RunResult r = runPedigree({"7", "-r", "9"});
  EXPECT_EQ(0u, r.out.rfind("Generating chart with options:\n" + echo(), 0))
      << r.out;
}

TEST(Options, HpPrinter) {
  RunResult r = runPedigree({"-p1"});
  EXPECT_EQ(0u, r.out.rfind("Generating chart with options:\n" +
                                echo("1", "0", "1", "2", "32767", "1"),
                            0));
}

TEST(Options, IllegalPrinterTypeCreatesNoReport) {
  for (const char* type : {"2", "-1"}) {
    SCOPED_TRACE(type);
    RunResult r = runPedigree({"-p", type});
    // An exit status keeps only the low eight bits, so -1 arrives as 255.
    EXPECT_EQ(255, r.status);
    EXPECT_EQ(
        "Illegal printer type\nAllowed printer types are:\n0 = Epson\n1 = HP\n",
        r.out);
    EXPECT_EQ("", r.err);
    // Options are read before the report is created, so a refused one leaves the directory empty.
    EXPECT_TRUE(r.files.empty());
  }
}

TEST(Options, UsageText) {
  RunResult r = runPedigree({"-d"});
  EXPECT_EQ(255, r.status);
  // Asking for "d" prints the same usage text as an error does, but with no complaint ahead of the
  // version.
  EXPECT_EQ(kUsageHead + echo(), r.out);
  EXPECT_EQ("REV 2.01\n", r.err);
  EXPECT_TRUE(r.files.empty());
}

TEST(Options, IllegalOptionShowsUsageWithValuesSoFar) {
  RunResult r = runPedigree({"-S", "5", "-x"});
  EXPECT_EQ(255, r.status);
  // The scanner's complaint comes first, as the usage text is printed only after scanOption has
  // returned. The 5 in the echo below was stored before "-x" was reached.
  EXPECT_EQ("pedigree: illegal option -- x\nREV 2.01\n", r.err);
  EXPECT_EQ(kUsageHead + echo("1", "0", "5"), r.out);
}

TEST(Options, MissingArgumentAsLastWord) {
  RunResult r = runPedigree({"-n"});
  EXPECT_EQ(255, r.status);
  EXPECT_EQ("pedigree: option requires an argument -- n\nREV 2.01\n", r.err);
}

TEST(Options, OptionErrorLeavesAnExistingReportAlone) {
  RunSpec job;
  job.args = {"-d"};
  job.files = {{"pedigree.rpt", "old"}};
  RunResult r = testing_support::runProgram(builtProgram("pedigree"), job);
  // Creating the report would have emptied the old one, so its contents show that the run ended
  // before that point.
  EXPECT_EQ("old", r.files["pedigree.rpt"]);
}

}  // namespace
}  // namespace run
