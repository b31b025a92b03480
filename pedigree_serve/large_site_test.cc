// The site of a GEDCOM file of more persons than one database holds (the
// bound lowered to 10 here): searches on the file's index, each person's
// pages and cascades from a database of their ancestry, every link by the
// file's own cross-references.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "family_file/large_family.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "pedigree_serve/indexed_family.h"
#include "pedigree_serve/site.h"
#include "render/library_caches.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_count.h"

namespace pedigree_serve {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::countOf;
using testing_support::TempDir;

constexpr int kPersons = 63;  // six generations

// Person p's xref: numbers past the largest RIN, so that an ancestry's
// database numbers its persons its own way.
std::string xref(int p) { return "@I" + std::to_string(100000 + p) + "@"; }
std::string href(int p) { return "/person/" + xref(p); }

// A complete ancestry of six generations, the father of p 2p and the
// mother 2p + 1, and a wife of person 1 from outside it.
std::string familyFile() {
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int p = 1; p <= kPersons; ++p) {
    int generation = 0;
    for (int q = p; q > 1; q /= 2) ++generation;
    text += "0 " + xref(p) + " INDI\n1 NAME G" + std::to_string(p) +
            " /Berg/\n1 SEX " + (p == 1 || p % 2 == 0 ? "M" : "F") +
            "\n1 BIRT\n2 DATE " + std::to_string(1990 - 25 * generation) +
            "\n2 PLAC Uppsala, Uppland\n";
    if (2 * p + 1 <= kPersons) text += "1 FAMC @F" + std::to_string(p) + "@\n";
    if (p > 1) text += "1 FAMS @F" + std::to_string(p / 2) + "@\n";
  }
  text += "1 NOTE The last of the line.\n";
  text +=
      "0 @I200000@ INDI\n1 NAME Vera /Lind/\n1 SEX F\n1 FAMS @F900@\n"
      "0 @F900@ FAM\n1 HUSB " +
      xref(1) + "\n1 WIFE @I200000@\n";
  for (int p = 1; 2 * p + 1 <= kPersons; ++p) {
    text += "0 @F" + std::to_string(p) + "@ FAM\n1 HUSB " + xref(2 * p) +
            "\n1 WIFE " + xref(2 * p + 1) + "\n1 CHIL " + xref(p) + "\n";
  }
  // Person 1 heads the file's families too.
  text.insert(text.find("1 FAMC @F1@\n") + 12, "1 FAMS @F900@\n");
  return text + "0 TRLR\n";
}

struct LargeSite {
  LargeSite() {
    files.write("big.ged", familyFile());
    auto index =
        family_file::indexIfLarge(files.file("big.ged"), files.path(), 10);
    EXPECT_NE(nullptr, index);
    site = std::make_unique<Site>(
        indexedFamily(std::move(index), files.file("big.ged"), files.path(),
                      "pedigree-serve"),
        files.path(), 64 << 20, "pedigree-serve");
  }
  Reply get(const std::string& path, const Query& query = {}) {
    return site->answer(path, query);
  }

  TempDir files;
  std::unique_ptr<Site> site;
};

// The folders of ancestry databases in the site's work folder.
int ancestryFolders(const std::string& work) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(work)) {
    n += entry.path().filename().string().starts_with("ancestry-");
  }
  return n;
}

// Every name on a chart links to the page of the person it names: the
// chart's RINs, those of the cascade's own database, become the file's
// cross-references.
void expectNamesLinkByXref(const std::string& body) {
  // On the printer's page and over a typeset chart's box.
  static const std::regex name(
      "(?:<a class=\"name\" href=\"/person/@I([0-9]+)@\">|<a "
      "href=\"/person/@I([0-9]+)@\" class=\"person\"><title>)G([0-9]+) "
      "Berg");
  int names = 0;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), name);
       it != std::sregex_iterator(); ++it, ++names) {
    const std::string xref = (*it)[1].matched ? (*it)[1] : (*it)[2];
    EXPECT_EQ(std::stoi(xref), 100000 + std::stoi((*it)[3])) << it->str();
  }
  EXPECT_GT(names, 0);
}

TEST(LargeSite, SearchesRunOnTheIndex) {
  LargeSite large;
  // The same file under the bound of one database is opened whole.
  EXPECT_EQ(nullptr, family_file::indexIfLarge(large.files.file("big.ged"),
                                               large.files.path()));
  EXPECT_THAT(large.get("/").body, HasSubstr("64 persons, 32 families."));
  EXPECT_THAT(large.get("/").body, HasSubstr("a database of their ancestry"));
  EXPECT_THAT(large.get("/").body, Not(HasSubstr("Everything of the file")));
  EXPECT_EQ(404, large.get("/report", {{"page", "1"}}).status);
  EXPECT_THAT(large.get("/").body,
              HasSubstr("<a href=\"/person/@I100001@\">G1 Berg</a>"));

  const Reply one = large.get("/search", {{"q", "g12 berg"}});
  EXPECT_EQ("application/json", one.type);
  EXPECT_EQ(
      "{\"count\":1,\"persons\":[{\"xref\":\"@I100012@\",\"name\":\"G12 "
      "Berg\",\"born\":\"1915 Uppsala\",\"died\":\"\",\"href\":\"/person/"
      "@I100012@\"}],\"nearest\":[]}",
      one.body);
  const Reply many = large.get("/search", {{"q", "berg"}});
  EXPECT_THAT(many.body, HasSubstr("{\"count\":63,"));
  EXPECT_EQ(Site::kSearchShown, countOf(many.body, "\"xref\":"));

  const Reply found = large.get("/find", {{"q", "vera"}});
  EXPECT_THAT(found.body, HasSubstr("1 person matches"));
  EXPECT_THAT(found.body,
              HasSubstr("<a href=\"/person/@I200000@\">Vera Lind</a>"));
  EXPECT_THAT(large.get("/find", {{"q", "berg"}}).body,
              HasSubstr("<p>and 13 more"));
}

TEST(LargeSite, APersonsPagesComeFromTheirAncestry) {
  LargeSite large;
  const Reply first = large.get(href(2));
  ASSERT_EQ(200, first.status) << first.body;
  EXPECT_THAT(first.body,
              HasSubstr("<dt>Born</dt><dd>1965 Uppsala, Uppland</dd>"));
  EXPECT_THAT(first.body,
              HasSubstr("<dt>Parents</dt><dd><a href=\"/person/@I100004@\">G4 "
                        "Berg</a> and <a href=\"/person/@I100005@\">G5 "
                        "Berg</a></dd>"));
  EXPECT_THAT(first.body, HasSubstr("<dd>@I100002@  RIN 1</dd>"));
  // Typeset, or the printer's page in a program built without the
  // typesetter.
  const bool typeset = ChartPictures::typesets();
  EXPECT_THAT(first.body,
              HasSubstr(typeset ? "id=\"chart-picture\"" : "PEDIGREE CHART"));
  EXPECT_THAT(first.body,
              HasSubstr(typeset ? "<a href=\"" + href(2) +
                                      "/chart/2#chart\" class=\"chart\">"
                                : "<a class=\"chart\" href=\"" + href(2) +
                                      "/chart/2#chart\">2</a>"));
  expectNamesLinkByXref(first.body);

  // A continuation chart, and its way back to chart 1.
  const Reply second = large.get(href(2) + "/chart/2");
  ASSERT_EQ(200, second.status) << second.body;
  EXPECT_THAT(
      second.body,
      HasSubstr(
          typeset
              ? "<a href=\"" + href(2) +
                    "#chart\" class=\"chart\"><title>Chart 1</title>"
              : "<a class=\"chart\" href=\"" + href(2) +
                    "#chart\">Number 1 on this chart is the same as no. 8"));
  expectNamesLinkByXref(second.body);
  EXPECT_EQ(404, large.get(href(2) + "/chart/99").status);

  // Another person's ancestry numbers its persons its own way; the notes
  // come from it.
  const Reply last = large.get(href(63));
  ASSERT_EQ(200, last.status) << last.body;
  EXPECT_THAT(last.body, HasSubstr("The last of the line."));
  EXPECT_THAT(last.body, HasSubstr("<dd>@I100063@  RIN 1</dd>"));
  expectNamesLinkByXref(last.body);

  // The index of names and the list of charts link by xref too.
  EXPECT_THAT(large.get(href(2) + "/index").body,
              HasSubstr("href=\"" + href(2) + "/chart/"));
  EXPECT_THAT(large.get(href(2) + "/charts").body,
              HasSubstr("<a href=\"" + href(2) + "/chart/9#chart\">"));
}

TEST(LargeSite, SpousesAreTheAncestrysOwn) {
  LargeSite large;
  // The first partner stands beside; a person of the ancestry may be
  // chosen instead; one outside it is not in its database.
  EXPECT_THAT(large.get(href(1)).body,
              HasSubstr("Beside: <a href=\"/person/@I200000@\">Vera Lind</a>"));
  const Reply chosen = large.get(href(1), {{"spouse", xref(3)}});
  ASSERT_EQ(200, chosen.status) << chosen.body;
  EXPECT_THAT(chosen.body,
              HasSubstr("Beside: <a href=\"" + href(3) + "\">G3 Berg</a>"));
  expectNamesLinkByXref(chosen.body);
  EXPECT_EQ(404, large.get(href(3), {{"spouse", xref(40)}}).status);
  EXPECT_EQ(200, large.get(href(3), {{"spouse", "none"}}).status);
}

TEST(LargeSite, ThePdfAndThePrinterFile) {
  LargeSite large;
  const Reply pdf = large.get(href(2) + "/charts.pdf");
  ASSERT_EQ(200, pdf.status) << pdf.body;
  ASSERT_TRUE(pdf.file);
  EXPECT_EQ("%PDF-", pdf.file->read(0, 5));
  EXPECT_EQ("g2-berg.pdf", pdf.download);  // named after the person
  const Reply report = large.get(href(2) + "/pedigree.rpt");
  ASSERT_EQ(200, report.status) << report.body;
  EXPECT_NE(std::string::npos,
            report.file->read(0, report.file->size()).find("G16 Berg"));
  render::LibraryCaches caches;  // the font's caches go with the site
  large.site.reset();
}

TEST(LargeSite, UnknownPersonsAreNotFound) {
  LargeSite large;
  for (const char* path : {"/person/@I9@", "/person/@F1@",
                           "/person/@I9@/chart/2", "/person/@I9@/charts.pdf"}) {
    SCOPED_TRACE(path);
    const Reply missing = large.get(path);
    EXPECT_EQ(404, missing.status);
    EXPECT_THAT(missing.body, HasSubstr("No person "));
  }
  EXPECT_EQ(0, ancestryFolders(large.files.path()));
}

// Requests that come at once for a person not asked for before wait for
// one ancestry's database and one cascade.
TEST(LargeSite, RequestsAtOnceMakeOneAncestry) {
  LargeSite large;
  std::vector<std::thread> requests;
  std::atomic<int> answered{0};
  for (int n = 0; n < 8; ++n) {
    requests.emplace_back([&large, &answered, n] {
      const Reply reply = large.get(href(3) + (n % 2 ? "/chart/2" : ""));
      if (reply.status == 200) ++answered;
    });
  }
  for (std::thread& request : requests) request.join();
  EXPECT_EQ(8, answered.load());
  EXPECT_EQ(1u, large.site->cascadesMade());
  // The folders are numbered as they are made: the next ancestry's is the
  // second.
  ASSERT_EQ(200, large.get(href(5)).status);
  std::set<std::string> made;
  for (const auto& entry :
       std::filesystem::directory_iterator(large.files.path())) {
    made.insert(entry.path().filename().string());
  }
  EXPECT_TRUE(made.count("ancestry-1") && made.count("ancestry-2"));
  EXPECT_EQ(2, ancestryFolders(large.files.path()));
}

// An ancestry's database is made once for its person, and goes, folder and
// all, with the cascades made from it.
TEST(LargeSite, AnAncestryGoesWithItsCascades) {
  LargeSite large;
  for (int p : {2, 5, 2, 9}) {
    ASSERT_EQ(200, large.get(href(p) + "/pedigree.rpt").status);
  }
  EXPECT_EQ(3, ancestryFolders(large.files.path()));
  EXPECT_EQ(3u, large.site->cascadesMade());
  large.site.reset();
  EXPECT_EQ(0, ancestryFolders(large.files.path()));

  // Under a bound that keeps one cascade, the others' databases go once
  // their runs are over.
  large.site = std::make_unique<Site>(
      indexedFamily(family_file::indexIfLarge(large.files.file("big.ged"),
                                              large.files.path(), 10),
                    large.files.file("big.ged"), large.files.path(),
                    "pedigree-serve"),
      large.files.path(), 4096, "pedigree-serve");
  for (int p : {2, 5, 9, 12}) {
    ASSERT_EQ(200, large.get(href(p) + "/pedigree.rpt").status);
  }
  for (int wait = 0; wait < 500 && ancestryFolders(large.files.path()) > 1;
       ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(1, ancestryFolders(large.files.path()));
}

// The file cut short while the server has it: a new person's pages, a
// search and the start page (its first person) say so; what was made
// before the change is still served.
TEST(LargeSite, AFileCutShortIsReportedNotACrash) {
  LargeSite large;
  ASSERT_EQ(200, large.get(href(2)).status);
  std::filesystem::resize_file(large.files.file("big.ged"), 100);
  const std::string changed =
      large.files.file("big.ged") + " changed while it was read";
  const Reply person = large.get(href(40));
  EXPECT_EQ(500, person.status);
  EXPECT_THAT(person.body, HasSubstr(changed));
  const Reply search = large.get("/search", {{"q", "berg"}});
  EXPECT_EQ(500, search.status);
  EXPECT_THAT(search.body, HasSubstr(changed));
  EXPECT_THAT(large.get("/").body, HasSubstr(changed));
  EXPECT_EQ(200, large.get(href(2) + "/chart/2").status);
}

}  // namespace
}  // namespace pedigree_serve
