// pedigree-pdf's typeset charts read back: every person's name, RIN and
// places whole in the PDF's text, links to the pages of the charts they
// name, the outline and the metadata.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/pdf_reader.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::builtProgram;
using testing_support::RunResult;
using testing_support::RunSpec;
using testing_support::TempDir;

// The text without blanks and the marks that pdftotext puts around
// right-to-left runs, so that words broken over lines still match.
std::string squeezed(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\n' || c == '\t') continue;
    // U+200E, U+202A..U+202C: E2 80 8E, E2 80 AA..AC.
    if (static_cast<unsigned char>(c) == 0xE2 && i + 2 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) == 0x80) {
      const auto third = static_cast<unsigned char>(text[i + 2]);
      if (third == 0x8E || (third >= 0xAA && third <= 0xAC)) {
        i += 2;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// The whole text as pdftotext reads it, with right-to-left runs in their
// logical order (its word boxes give them letter by letter as drawn).
std::string plainText(const std::string& pdf) {
  const RunResult run =
      testing_support::runProgram(render_test::detail::findOnPath("pdftotext"),
                                  RunSpec{{pdf, "-"}, {}, {}, {}, {}, 60});
  EXPECT_EQ(0, run.status) << run.err;
  return squeezed(run.out);
}

std::string pageText(const render_test::PdfContents& pdf, int page) {
  std::string text;
  for (const render_test::Word& w : pdf.words) {
    if (w.page == page) text += w.text;
  }
  return text;
}

struct Person {
  std::string name;  // as the chart shows it
  std::string gedcomName;
  std::string place;
};

// Five generations in heap order: person p has the parents 2p and 2p + 1,
// so that chart 1 queues eight continuation charts. Some carry hostile
// names and places.
std::string ancestry(std::vector<Person>& people) {
  const std::string longPlace =
      "Sankt Johann im Pongau, Bezirk Sankt Johann im Pongau, Salzburg, "
      "Republik Österreich, Mitteleuropa, Kontinentaleuropa mit einem sehr "
      "langen Anhang aus weiteren Wörtern bis zweihundert";
  const std::string longGiven =
      "Bartholomäus Maximilian Friedrich Wilhelm Konstantin Alexander "
      "Sebastian Theodor Leopold";
  people.assign(32, {});
  for (int p = 1; p < 32; ++p) {
    Person& person = people[p];
    std::string given = "Given" + std::to_string(p);
    std::string surname = "Surname" + std::to_string(p);
    person.place = "Town" + std::to_string(p) + ", County, Land";
    if (p == 1) {
      given = longGiven;
      surname = "Wiśniewski-Żółkiewski";
      person.place = longPlace;
    }
    if (p == 2) given = "太郎", surname = "山田", person.place = "東京都";
    if (p == 3) given = "שרה", surname = "כהן", person.place = "ירושלים";
    if (p == 4) given = "Αλέξανδρος", surname = "Παπαδόπουλος";
    if (p == 5) given = "Łucja", surname = "Дмитриева", person.place = "Łódź";
    person.gedcomName = given + " /" + surname + "/";
    person.name = given + " " + surname;
  }
  std::string ged =
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n1 SUBM @U1@\n"
      "0 @U1@ SUBM\n1 NAME Anna /Archivarin/\n";
  for (int p = 1; p < 32; ++p) {
    const Person& person = people[p];
    ged += "0 @I" + std::to_string(p) + "@ INDI\n1 NAME " + person.gedcomName +
           "\n1 SEX " + (p % 2 == 0 ? "M" : "F") + "\n1 BIRT\n2 DATE ABT " +
           std::to_string(1900 - p) + "\n2 PLAC " + person.place + "\n";
    if (p < 16) ged += "1 FAMC @F" + std::to_string(p) + "@\n";
    if (p > 1) ged += "1 FAMS @F" + std::to_string(p / 2) + "@\n";
  }
  for (int f = 1; f < 16; ++f) {
    ged += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I" +
           std::to_string(2 * f) + "@\n1 WIFE @I" + std::to_string(2 * f + 1) +
           "@\n1 CHIL @I" + std::to_string(f) + "@\n";
  }
  return ged + "0 TRLR\n";
}

class TypesetProgramTest : public ::testing::Test {
 protected:
  RunResult pdf(std::vector<std::string> args) {
    return testing_support::runProgramIn(
        dir_.path(), builtProgram("pedigree_pdf/pedigree-pdf"),
        RunSpec{std::move(args), {}, {{"TMPDIR", dir_.path()}}, {}, {}, 120});
  }
  TempDir dir_;
};

TEST_F(TypesetProgramTest, EveryPersonWholeAndLinksToTheRightCharts) {
  SKIP_WITHOUT_TOOLS();
  std::vector<Person> people;
  dir_.write("family.ged", ancestry(people));
  const RunResult made = pdf({"--quiet", "family.ged", "out.pdf"});
  ASSERT_EQ(0, made.status) << made.err;
  const render_test::PdfContents doc =
      render_test::readPdf(dir_.file("out.pdf"));
  // Chart 1 and its eight continuation charts, each followed by its notes
  // pages (the import notes what the PAF records could not hold), then the
  // index.
  std::vector<int> pageOf(10, 0);
  for (int page = 1; page <= doc.pages; ++page) {
    const int chart = doc.chartOn(page);
    if (chart >= 1 && chart <= 9) pageOf[chart] = page;
  }
  for (int chart = 1; chart <= 9; ++chart) EXPECT_NE(0, pageOf[chart]) << chart;
  EXPECT_EQ(1, pageOf[1]);

  const std::string all = plainText(dir_.file("out.pdf"));
  for (int p = 1; p < 32; ++p) {
    SCOPED_TRACE(p);
    const std::string name = squeezed(people[p].name);
    const std::string rin = "-" + std::to_string(p);
    // pdftotext puts the RIN of a right-to-left name before it.
    EXPECT_TRUE(all.find(name + rin) != std::string::npos ||
                all.find(rin + name) != std::string::npos)
        << people[p].name;
    EXPECT_NE(std::string::npos, all.find(squeezed(people[p].place)));
    EXPECT_NE(std::string::npos,
              all.find(squeezed("ABT " + std::to_string(1900 - p))));
  }

  // Chart 1 links to charts 2 to 9; each of those back to chart 1 by its
  // root line.
  std::vector<int> fromFirst;
  int indexLinks = 0;
  for (const render_test::PdfLink& link : doc.links) {
    const int from = doc.chartOn(link.page);
    const int to = doc.chartOn(link.target);
    EXPECT_NE(0, to) << "a link from page " << link.page
                     << " leads to no chart";
    if (from == 1) {
      fromFirst.push_back(to);
      const std::string under = doc.textUnder(link, 612);
      EXPECT_NE(std::string::npos,
                under.find("chart no. " + std::to_string(to)))
          << under;
    } else if (from >= 2) {
      EXPECT_EQ(1, to) << "from chart " << from;
    } else if (link.page > pageOf[9]) {
      ++indexLinks;
    }
  }
  std::sort(fromFirst.begin(), fromFirst.end());
  EXPECT_EQ((std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}), fromFirst);
  EXPECT_GE(indexLinks, 31);

  ASSERT_FALSE(doc.outline.empty());
  EXPECT_EQ(1, doc.outline.front().page);
  EXPECT_EQ("Chart 1: " + people[1].name + "-1", doc.outline.front().title);
  EXPECT_EQ("Index of names", doc.outline.back().title);
  EXPECT_EQ(doc.pages, doc.outline.back().page);

  const RunResult info = testing_support::runProgram(
      render_test::detail::findOnPath("pdfinfo"),
      RunSpec{{dir_.file("out.pdf")}, {}, {}, {}, {}, 60});
  EXPECT_NE(std::string::npos,
            info.out.find("Pedigree charts of " + people[1].name))
      << info.out;
  EXPECT_NE(std::string::npos, info.out.find("Anna Archivarin")) << info.out;
  EXPECT_NE(std::string::npos, info.out.find("792 x 612")) << info.out;

  ASSERT_EQ(
      0, pdf({"--quiet", "--paper", "a4", "--no-index", "family.ged", "a4.pdf"})
             .status);
  const RunResult a4 = testing_support::runProgram(
      render_test::detail::findOnPath("pdfinfo"),
      RunSpec{{dir_.file("a4.pdf")}, {}, {}, {}, {}, 60});
  EXPECT_NE(std::string::npos, a4.out.find("(A4)")) << a4.out;
}

TEST_F(TypesetProgramTest, APafFolderShowsItsOwnLetters) {
  SKIP_WITHOUT_TOOLS();
  ASSERT_EQ(0, testing_support::runProgramIn(
                   dir_.path(), builtProgram("tools/paf-sample"),
                   RunSpec{{"sample"}, {}, {}, {}, {}, 60})
                   .status);
  ASSERT_EQ(0, pdf({"--quiet", "sample", "out.pdf"}).status);
  const render_test::PdfContents doc =
      render_test::readPdf(dir_.file("out.pdf"));
  // Code page 437 letters as the letters they are, and places of every
  // level.
  const std::string first = pageText(doc, 1);
  for (const char* words :
       {"LukasEmilBrenner-1", "RenéeBärbelZoëDubois-13", "WalterKrügerSr.-14",
        "14Jun1986,Aldmoor,Westfold,Norland"}) {
    EXPECT_NE(std::string::npos, first.find(words)) << words;
  }
}

}  // namespace
