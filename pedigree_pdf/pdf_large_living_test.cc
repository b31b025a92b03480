// pedigree-pdf on a GEDCOM file of more persons than one PAF database
// holds, under --living private: --find, --person and the PDF of both
// styles follow what the whole file tells of the living.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/living_family.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::builtProgram;
using testing_support::RunResult;
using testing_support::RunSpec;
using testing_support::TempDir;

// The living family and, after it, enough of the dead to need the index.
std::string bigFamily() {
  std::string text = testing_support::kLivingFamily;
  text.resize(text.rfind("0 TRLR"));
  for (int p = 1; p <= 65600; ++p) {
    text += "0 @X" + std::to_string(p) + "@ INDI\n1 NAME Filler /Stone/\n" +
            "1 DEAT Y\n";
  }
  return text + "0 TRLR\n";
}

std::string pdfText(const std::string& path) {
  std::string text;
  if (FILE* pipe = ::popen(("pdftotext -q '" + path + "' -").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      text.append(buffer, n);
    }
    ::pclose(pipe);
  }
  return text;
}

TEST(PdfLargeLiving, OnlyWhatIsShownFindsAndPrints) {
  TempDir dir;
  dir.write("big.ged", bigFamily());
  auto pdf = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--living", "private"});
    return testing_support::runProgramIn(
        dir.path(), builtProgram("pedigree_pdf/pedigree-pdf"),
        RunSpec{std::move(args), {}, {}, {}, {}, 120});
  };
  // A hidden name finds nobody and is offered to nobody.
  const RunResult robin = pdf({"--find", "robin", "big.ged"});
  EXPECT_EQ(1, robin.status);
  EXPECT_EQ("", robin.out);
  EXPECT_EQ(std::string::npos, robin.err.find("Robin")) << robin.err;
  const RunResult byYear = pdf({"--find", "1990", "big.ged"});
  EXPECT_EQ("", byYear.out);
  // The stand-in name does.
  const RunResult living = pdf({"--find", "living quennell", "big.ged"});
  EXPECT_EQ(0, living.status) << living.err;
  EXPECT_NE(std::string::npos, living.out.find("@I1@\tLiving Quennell\n"))
      << living.out;
  EXPECT_EQ(1, pdf({"--person", "robin", "big.ged", "r.pdf"}).status);

  for (const char* style : {"typeset", "printer"}) {
    SCOPED_TRACE(style);
    const RunResult made =
        pdf({"--style", style, "--person", "@I1@", "big.ged", "out.pdf"});
    ASSERT_EQ(0, made.status) << made.err;
    const std::string text = pdfText(dir.file("out.pdf"));
    EXPECT_NE(std::string::npos, text.find("Bartholomew"));
    auto expectNone = [&text](const auto& words) {
      for (const char* word : words) {
        EXPECT_EQ(std::string::npos, text.find(word)) << word;
      }
    };
    expectNone(testing_support::kLivingDetails);
    expectNone(testing_support::kLivingNames);
    expectNone(testing_support::kRestrictedWords);
  }
}

}  // namespace
