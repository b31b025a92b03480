// pedigree-pdf on a family whose first charts hold living persons, from a
// GEDCOM file and from a PAF folder, in both styles: the PDF's text and
// metadata, the printer file, the index and the kept files hold nothing
// that --living hides; the dead are shown and the charts are as many.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/pdf_reader.h"
#include "tests/support/living_family.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;
using testing_support::builtProgram;
using testing_support::RunResult;
using testing_support::RunSpec;

class LivingProgramTest : public ::testing::Test {
 protected:
  LivingProgramTest() {
    stdfs::create_directories(tmp_);
    testing_support::writeFile(dir_.file("family.ged"),
                               testing_support::kLivingFamily);
  }

  RunResult run(const std::string& program, std::vector<std::string> args) {
    return testing_support::runProgramIn(
        dir_.path(), program,
        RunSpec{std::move(args), {}, {{"TMPDIR", tmp_}}, {}, {}, 120});
  }

  // Everything a run leaves as text: the PDF's text and metadata, and the
  // kept database, printer file, index and texts.
  std::string outputs(const std::string& keep) {
    std::string all =
        run(render_test::detail::findOnPath("pdftotext"), {"out.pdf", "-"})
            .out +
        run(render_test::detail::findOnPath("pdfinfo"), {"out.pdf"}).out;
    for (const auto& entry : stdfs::directory_iterator(dir_.file(keep))) {
      all += testing_support::readFile(entry.path().string());
    }
    return all;
  }

  testing_support::TempDir dir_;
  std::string tmp_ = dir_.file("tmp");
};

bool holds(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

TEST_F(LivingProgramTest, EveryOutputKeepsOutWhatTheModeHides) {
  SKIP_WITHOUT_TOOLS();
  // A folder imported with everything: restricted.txt marks what it keeps.
  const RunResult imported =
      run(builtProgram("gedcom_import/paf-import"),
          {"--show-restricted", "--quiet", "family.ged", "folder"});
  ASSERT_EQ(0, imported.status) << imported.err;
  ASSERT_TRUE(stdfs::exists(dir_.file("folder/restricted.txt")));

  const struct {
    std::vector<std::string> options;
    bool details, names, restricted;  // which words are shown
    const char* summary;
  } kCases[] = {
      {{"--show-restricted"},
       true,
       true,
       true,
       "4 living persons shown in full"},
      {{}, true, true, false, "4 living persons shown in full"},
      {{"--living", "names"},
       false,
       true,
       false,
       "4 living persons shown by name only"},
      {{"--living", "private"}, false, false, false, "4 living persons hidden"},
  };
  // Chart 1 goes on in chart 2 whatever is shown.
  const char* charts = "pedigree-pdf: 2 charts written to out.pdf\n";
  for (const auto& c : kCases) {
    for (const char* input : {"family.ged", "folder"}) {
      for (const char* style : {"typeset", "printer"}) {
        SCOPED_TRACE(std::string(input) + " " + style + " " +
                     (c.options.empty() ? "" : c.options.back()));
        std::vector<std::string> args = c.options;
        const std::string keep = std::string("keep-") + style + "-" + input;
        for (const std::string word :
             {"--style", style, "--keep", keep.c_str(), input, "out.pdf"}) {
          args.push_back(word);
        }
        const RunResult r =
            run(builtProgram("pedigree_pdf/pedigree-pdf"), args);
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_TRUE(holds(r.err, c.summary)) << r.err;
        EXPECT_TRUE(holds(r.err, charts)) << r.err;

        const std::string all = outputs(keep);
        for (const char* word : testing_support::kDeadWords) {
          EXPECT_TRUE(holds(all, word)) << word;
        }
        for (const char* word : testing_support::kRestrictedWords) {
          EXPECT_EQ(c.restricted, holds(all, word)) << word;
        }
        for (const char* word : testing_support::kLivingNames) {
          EXPECT_EQ(c.names, holds(all, word)) << word;
        }
        for (const char* word : testing_support::kLivingDetails) {
          const std::string w = word;
          if (w == "Gravenmoor" || w == "Ravensholt") continue;
          EXPECT_EQ(c.details, holds(all, word)) << word;
        }
        if (!c.names) {
          EXPECT_TRUE(holds(all, "Living Quennell"));
          EXPECT_TRUE(holds(all, "Private"));
        }
      }
    }
  }
}

}  // namespace
