// The site without the network, on PAF databases built here: descriptors
// under a low limit, lists in pages, failures that say why.
#include "pedigree_serve/site.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "family_file/family.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "paf/date_fields.h"
#include "paf/paf_writer.h"
#include "render/library_caches.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_count.h"

namespace pedigree_serve {
namespace {

// What a chart page shows of its chart: typeset, or the printer's page in
// a program built without the typesetter.
const std::string kChartShown =
    ChartPictures::typesets() ? "id=\"chart-picture\"" : "PEDIGREE CHART";

using testing::HasSubstr;
using testing::Not;
using testing_support::countOf;
using testing_support::TempDir;

// A complete ancestry of `generations` generations: the father of person p
// is 2p, the mother 2p + 1. Surnames begin with every letter in turn, so
// that the index of names has all of them.
paf::PafBuilder ancestry(int generations) {
  paf::PafBuilder builder;
  const int persons = (1 << generations) - 1;
  for (int p = 1; p <= persons; ++p) {
    paf::PersonSpec person;
    person.given[0] = "G" + std::to_string(p);
    person.surname = std::string(1, static_cast<char>('A' + p % 26)) + "an" +
                     std::to_string(p);
    person.sex = (p == 1 || p % 2 == 0) ? 'M' : 'F';
    builder.addPerson(person);
  }
  for (int p = 1; 2 * p + 1 <= persons; ++p) {
    builder.setParents(static_cast<uint16_t>(p),
                       builder.marry(static_cast<uint16_t>(2 * p),
                                     static_cast<uint16_t>(2 * p + 1)));
  }
  return builder;
}

// A family of `generations` opened as pedigree-serve opens a PAF folder,
// with a work folder of the site's own.
struct OpenFamily {
  explicit OpenFamily(int generations) {
    const std::string paf = files.file("paf");
    ::mkdir(paf.c_str(), 0700);
    ::mkdir(files.file("open").c_str(), 0700);
    ::mkdir(work().c_str(), 0700);
    if (!ancestry(generations).write(paf)) std::abort();
    family = family_file::openFamily(paf, files.file("open"), "pedigree-serve");
  }
  std::string work() const { return files.file("work"); }

  TempDir files;
  family_file::Family family;
};

std::size_t openDescriptors() {
  std::size_t n = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
  return n;
}

// Under a limit of 48 descriptors, the cascades of 255 persons in a row,
// each kept by the cache, and the PDFs of a few: every one is made, and the
// site holds no more descriptors after them than before.
// Gives the exit status: 0 when all went well.
int askManyUnderALowLimit() {
  OpenFamily open(8);
  const rlimit low{48, 48};
  if (::setrlimit(RLIMIT_NOFILE, &low) != 0) return 2;
  Site site(open.family, open.work(), std::size_t{1} << 30, "pedigree-serve");
  const std::size_t before = openDescriptors();
  for (int rin = 1; rin <= 255; ++rin) {
    const std::string person = "/person/@I" + std::to_string(rin) + "@";
    Reply report = site.answer(person + "/pedigree.rpt", {});
    if (report.status != 200 || !report.file ||
        report.file->read(0, 64).empty()) {
      std::fprintf(stderr, "%s: %d\n%s\n", person.c_str(), report.status,
                   report.body.c_str());
      return 1;
    }
    if (rin % 100 == 1 &&
        site.answer(person + "/charts.pdf", {}).status != 200) {
      std::fprintf(stderr, "%s: no PDF\n", person.c_str());
      return 1;
    }
  }
  const std::size_t after = openDescriptors();
  if (after > before) {
    std::fprintf(stderr, "%zu descriptors before, %zu after\n", before, after);
    return 1;
  }
  return 0;
}

int manyCascadesUnderALowLimit() {
  const int status = askManyUnderALowLimit();
  render::LibraryCaches caches;  // the PDFs' font is gone: its caches go too
  return status;
}

TEST(SiteDescriptors, ManyCascadesUnderALowLimit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(manyCascadesUnderALowLimit()),
              testing::ExitedWithCode(0), "");
}

// A run that cannot read a file of the database fails with the reason,
// offers a way back, and is not kept: asked again once the obstacle is
// gone, it is made.
TEST(SiteFailures, AFailedCascadeSaysWhyAndIsForgotten) {
  OpenFamily open(4);
  Site site(open.family, open.work(), 64 << 20, "pedigree-serve");
  const std::string names = open.family.database + "/name2.dat";
  ASSERT_EQ(0, ::rename(names.c_str(), (names + ".away").c_str()));
  for (const char* path : {"/person/@I1@", "/person/@I1@/index",
                           "/person/@I1@/charts.pdf", "/person/@I1@/charts"}) {
    SCOPED_TRACE(path);
    const Reply failed = site.answer(path, {});
    EXPECT_EQ(500, failed.status);
    EXPECT_THAT(failed.body, HasSubstr("Cannot open name2.dat"));
    EXPECT_THAT(failed.body, HasSubstr("<a href=\"" + std::string(path) +
                                       "\">Try again</a>"));
    EXPECT_THAT(failed.body, HasSubstr("<a href=\"/\">Back to the start</a>"));
    EXPECT_THAT(failed.body, Not(HasSubstr(":</p>")));
    EXPECT_THAT(failed.body, Not(HasSubstr("pedigree-serve: ")));
  }
  const std::size_t made = site.cascadesMade();
  ASSERT_EQ(0, ::rename((names + ".away").c_str(), names.c_str()));
  const Reply again = site.answer("/person/@I1@", {});
  EXPECT_EQ(200, again.status);
  EXPECT_THAT(again.body, HasSubstr(kChartShown));
  EXPECT_EQ(made + 1, site.cascadesMade());
}

// Person 1, the father and the grandfather share a name: each name on the
// chart leads to the person who stands there, and the partner beside
// person 1 to the partner.
TEST(SiteLinks, NamesakesLinkToTheirOwnPersons) {
  paf::PafBuilder builder;
  for (const char* given : {"John", "John", "Mary", "John", "Ann", "Jane"}) {
    paf::PersonSpec person;
    person.given[0] = given;
    person.surname = "Smith";
    person.sex = std::string(given) == "John" ? 'M' : 'F';
    builder.addPerson(person);
  }
  builder.setParents(1, builder.marry(2, 3));
  builder.setParents(2, builder.marry(4, 5));
  builder.marry(1, 6);
  TempDir files;
  const std::string paf = files.file("paf");
  ::mkdir(paf.c_str(), 0700);
  ::mkdir(files.file("open").c_str(), 0700);
  ASSERT_TRUE(builder.write(paf));
  const family_file::Family family =
      family_file::openFamily(paf, files.file("open"), "pedigree-serve");
  Site site(family, files.file("open"), 64 << 20, "pedigree-serve");
  // The printer's page, its names as links to persons' pages in the same
  // style.
  const Reply chart = site.answer("/person/@I1@", {{"style", "printer"}});
  ASSERT_EQ(200, chart.status) << chart.body;
  for (const char* link : {
           "<a class=\"name\" href=\"/person/@I1@?style=printer\">John "
           "Smith-1</a>",
           "<a class=\"name\" href=\"/person/@I2@?style=printer\">John "
           "Smith-2</a>",
           "<a class=\"name\" href=\"/person/@I4@?style=printer\">John "
           "Smith-4</a>",
           "<a class=\"name\" href=\"/person/@I6@?style=printer\">Jane "
           "Smith-6</a>",
       }) {
    EXPECT_THAT(chart.body, HasSubstr(link));
  }
  EXPECT_EQ(1u, countOf(chart.body, "class=\"name\" href=\"/person/@I1@?"));
  EXPECT_THAT(chart.body, HasSubstr("Beside: <a href=\"/person/@I6@?style="
                                    "printer\">Jane Smith</a> <a "
                                    "href=\"/person/@I1@?spouse=none&amp;style="
                                    "printer\">"));
  // The typeset chart, each box a link to the person standing in it.
  if (!ChartPictures::typesets()) return;
  const Reply typeset = site.answer("/person/@I1@", {});
  ASSERT_EQ(200, typeset.status) << typeset.body;
  for (const char* link : {
           "<a href=\"/person/@I1@\" class=\"person\"><title>John Smith",
           "<a href=\"/person/@I2@\" class=\"person\"><title>John Smith",
           "<a href=\"/person/@I4@\" class=\"person\"><title>John Smith",
           "<a href=\"/person/@I6@\" class=\"person\"><title>Jane Smith",
       }) {
    EXPECT_THAT(typeset.body, HasSubstr(link));
  }
  EXPECT_EQ(1u, countOf(typeset.body, "<a href=\"/person/@I1@\" class"));
}

// The work folder named relative to the current one, as a relative TMPDIR
// gives it: a PDF asked for while another person's large cascade is being
// made is made, and so is a third person's first chart.
TEST(SiteRuns, ARelativeWorkFolderAndCascadesSideBySide) {
  OpenFamily open(12);
  const std::string work =
      std::filesystem::relative(open.work(), std::filesystem::current_path());
  ASSERT_FALSE(std::filesystem::path(work).is_absolute());
  {
    Site site(open.family, work, 256 << 20, "pedigree-serve");
    Reply whole;
    std::thread large(
        [&] { whole = site.answer("/person/@I1@/pedigree.rpt", {}); });
    const Reply pdf = site.answer("/person/@I3000@/charts.pdf", {});
    const Reply first = site.answer("/person/@I2000@", {});
    large.join();
    EXPECT_EQ(200, pdf.status) << pdf.body;
    ASSERT_TRUE(pdf.file);
    EXPECT_EQ("%PDF-", pdf.file->read(0, 5));
    EXPECT_EQ(200, first.status) << first.body;
    EXPECT_THAT(first.body, HasSubstr(kChartShown));
    EXPECT_EQ(200, whole.status) << whole.body;
    ASSERT_TRUE(whole.file);
    EXPECT_GT(whole.file->size(), 100000u);
  }
  render::LibraryCaches caches;  // the PDF's font is gone: its caches go too
}

// The index of names and the list of charts of a large cascade come in
// pages of at most 1,000 lines; the initials lead to the line where their
// names begin.
TEST(SitePages, IndexAndChartsComeInPages) {
  OpenFamily open(11);  // 2,047 persons, each in the index
  Site site(open.family, open.work(), 64 << 20, "pedigree-serve");
  const Reply first = site.answer("/person/@I1@/index", {});
  ASSERT_EQ(200, first.status);
  EXPECT_THAT(first.body, HasSubstr("Page 1 of 3:"));
  EXPECT_THAT(first.body, HasSubstr("INDEX OF NAMES"));
  EXPECT_EQ(1000u, countOf(first.body, "<a href=\"/person/@I1@/chart/") +
                       countOf(first.body, "<a href=\"/person/@I1@#chart\""));
  const Reply last = site.answer("/person/@I1@/index", {{"page", "3"}});
  ASSERT_EQ(200, last.status);
  EXPECT_THAT(last.body, HasSubstr("Page 3 of 3:"));
  for (const char* page : {"0", "4", "x", "-1"}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(404, site.answer("/person/@I1@/index", {{"page", page}}).status);
  }

  // Each of the 26 initials: its page holds the anchor, on a line of that
  // letter.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    SCOPED_TRACE(letter);
    const std::string mark = "\">" + std::string(1, letter) + "</a>";
    const std::size_t end = first.body.find(mark);
    ASSERT_NE(std::string::npos, end);
    const std::size_t begin = first.body.rfind("href=\"", end) + 6;
    const std::string address = first.body.substr(begin, end - begin);
    const std::size_t query = address.find("?page=");
    const std::size_t hash = address.find('#');
    ASSERT_NE(std::string::npos, query);
    ASSERT_NE(std::string::npos, hash);
    const std::string page = address.substr(query + 6, hash - query - 6);
    const Reply there = site.answer(address.substr(0, query), {{"page", page}});
    EXPECT_THAT(there.body, HasSubstr("id=\"" + address.substr(hash + 1) +
                                      "\">" + std::string(1, letter) + "an"));
  }

  const Reply charts = site.answer("/person/@I1@/charts", {});
  ASSERT_EQ(200, charts.status);
  EXPECT_THAT(charts.body, HasSubstr("<li value=\"1\">"));
  EXPECT_EQ(404, site.answer("/person/@I1@/charts", {{"page", "2"}}).status);
}

// The start page counts what the import could not fit and links to the
// report, which comes in pages of 1,000 lines, escaped.
TEST(SitePages, TheImportsReportInPages) {
  TempDir files;
  std::string ged =
      "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
      "0 @I1@ INDI\n1 NAME A /B/\n";
  for (int i = 0; i < 1500; ++i) ged += "1 FAMC @F" + std::to_string(i) + "@\n";
  ged += "1 FAMS @F<b>@\n0 TRLR\n";
  files.write("lost.ged", ged);
  ::mkdir(files.file("open").c_str(), 0700);
  const family_file::Family family = family_file::openFamily(
      files.file("lost.ged"), files.file("open"), "pedigree-serve");
  Site site(family, files.file("open"), 64 << 20, "pedigree-serve");

  const Reply start = site.answer("/", {});
  // Counted by kind.
  EXPECT_THAT(start.body, HasSubstr("<li>1501 dangling pointer</li>"));
  EXPECT_THAT(start.body, HasSubstr("<a href=\"/report?page=1\">"));
  EXPECT_THAT(start.body, Not(HasSubstr("no such family")));

  const Reply first = site.answer("/report", {{"page", "1"}});
  ASSERT_EQ(200, first.status);
  EXPECT_THAT(first.body, HasSubstr("Page 1 of 2:"));
  EXPECT_EQ(1000u, countOf(first.body, ": no such family\n"));
  EXPECT_THAT(first.body, HasSubstr("FAMC @F0@: no such family"));
  const Reply second = site.answer("/report", {{"page", "2"}});
  ASSERT_EQ(200, second.status);
  EXPECT_EQ(501u, countOf(second.body, ": no such family\n"));
  EXPECT_THAT(second.body, HasSubstr("FAMS @F&lt;b&gt;@: no such family"));
  EXPECT_EQ(404, site.answer("/report", {{"page", "3"}}).status);
}

// What the file says of a person's titles, nicknames and surname prefix
// reaches the search box and the find page; a misspelling is answered with
// the nearest names.
TEST(SiteSearch, FindsByTitleNicknameAndPrefixAndOffersNearMisses) {
  TempDir files;
  files.write("family.ged",
              "0 HEAD\n1 CHAR UTF-8\n"
              "0 @I1@ INDI\n1 NAME Victoria /Hanover/\n2 NICK Drina\n"
              "1 TITL Queen of England\n1 SEX F\n"
              "0 @I2@ INDI\n1 NAME Maria /de Medicis/\n1 SEX F\n0 TRLR\n");
  ::mkdir(files.file("open").c_str(), 0700);
  const family_file::Family family = family_file::openFamily(
      files.file("family.ged"), files.file("open"), "pedigree-serve");
  Site site(family, files.file("open"), 64 << 20, "pedigree-serve");
  auto search = [&site](const char* words) {
    return site.answer("/search", {{"q", words}}).body;
  };
  for (const char* words : {"queen victoria", "drina", "@I1@", "1"}) {
    SCOPED_TRACE(words);
    EXPECT_THAT(search(words), HasSubstr("{\"count\":1,\"persons\":[{\"xref\":"
                                         "\"@I1@\",\"name\":\"Victoria "
                                         "Hanover\""));
  }
  EXPECT_THAT(search("de medicis"),
              HasSubstr("\"count\":1,\"persons\":[{\"xref\":\"@I2@\""));
  EXPECT_THAT(search("victria hanover"),
              HasSubstr("\"count\":0,\"persons\":[],\"nearest\":[{\"xref\":"
                        "\"@I1@\",\"name\":\"Victoria Hanover\""));
  EXPECT_THAT(search("hanover"), HasSubstr("\"nearest\":[]}"));
  EXPECT_THAT(site.answer("/find", {{"q", "hannover"}}).body,
              HasSubstr("<p class=\"nearest\">Did you mean <a "
                        "href=\"/person/@I1@\">Victoria Hanover</a> "
                        "(@I1@)?</p>"));
}

// A PAF folder of `builder` opened as pedigree-serve opens it, with a site
// over it.
struct BuiltFamily {
  explicit BuiltFamily(const paf::PafBuilder& builder) {
    const std::string paf = files.file("paf");
    ::mkdir(paf.c_str(), 0700);
    ::mkdir(files.file("open").c_str(), 0700);
    if (!builder.write(paf)) std::abort();
    family = family_file::openFamily(paf, files.file("open"), "pedigree-serve");
    site = std::make_unique<Site>(family, files.file("open"), 64 << 20,
                                  "pedigree-serve");
  }
  TempDir files;
  family_file::Family family;
  std::unique_ptr<Site> site;
};

// The text of a page between `from` and the next `to` after it.
std::string between(const std::string& text, const std::string& from,
                    const std::string& to) {
  const std::size_t begin = text.find(from);
  if (begin == std::string::npos) return {};
  const std::size_t end = text.find(to, begin + from.size());
  return text.substr(begin, end == std::string::npos ? end : end - begin);
}

// John's three marriages: with Mary (dated and placed, two children), with
// Ann (one child) and with no recorded partner (one child). Each marriage
// lists its own children; a child's siblings are the other children of the
// same marriage, not the half-siblings.
TEST(SitePersonPage, MarriagesWithTheirChildrenAndSiblings) {
  paf::PafBuilder builder;
  for (const char* given :
       {"John", "Mary", "Ann", "Tom", "Kate", "Bob", "Lone"}) {
    paf::PersonSpec person;
    person.given[0] = given;
    person.surname = "Smith";
    person.sex =
        std::string("JohnTomBob").find(given) != std::string::npos ? 'M' : 'F';
    builder.addPerson(person);
  }
  const uint16_t withMary =
      builder.marry(1, 2, paf::makeDate(1870, 6, 1), {"Leeds", "Yorkshire"});
  const uint16_t withAnn = builder.marry(1, 3);
  const uint16_t alone = builder.marry(1, 0);
  builder.setParents(4, withMary);
  builder.setParents(5, withMary);
  builder.setParents(6, withAnn);
  builder.setParents(7, alone);
  BuiltFamily built(builder);

  const Reply john = built.site->answer("/person/@I1@", {});
  ASSERT_EQ(200, john.status) << john.body;
  const std::string partners = between(john.body, "<dt>Partners</dt>", "</dd>");
  EXPECT_EQ(
      "<dt>Partners</dt><dd>"
      "<div class=\"marriage\"><a href=\"/person/@I2@\">Mary Smith</a> "
      "<a href=\"/person/@I1@?spouse=@I2@\" class=\"with\">(charts with this "
      "spouse)</a> <span class=\"married\">married 1 Jun 1870 Leeds, "
      "Yorkshire</span><div class=\"children\">Children: <a "
      "href=\"/person/@I4@\">Tom Smith</a>, <a href=\"/person/@I5@\">Kate "
      "Smith</a></div></div>"
      "<div class=\"marriage\"><a href=\"/person/@I3@\">Ann Smith</a> "
      "<a href=\"/person/@I1@?spouse=@I3@\" class=\"with\">(charts with this "
      "spouse)</a><div class=\"children\">Children: <a "
      "href=\"/person/@I6@\">Bob Smith</a></div></div>"
      "<div class=\"marriage\">Partner not recorded<div "
      "class=\"children\">Children: <a href=\"/person/@I7@\">Lone "
      "Smith</a></div></div>",
      partners);
  EXPECT_THAT(john.body, Not(HasSubstr("<dt>Siblings</dt>")));

  const Reply tom = built.site->answer("/person/@I4@", {});
  ASSERT_EQ(200, tom.status);
  EXPECT_EQ("<dt>Siblings</dt><dd><a href=\"/person/@I5@\">Kate Smith</a>",
            between(tom.body, "<dt>Siblings</dt>", "</dd>"));
  EXPECT_THAT(tom.body, Not(HasSubstr("<dt>Partners</dt>")));
  const Reply bob = built.site->answer("/person/@I6@", {});
  EXPECT_THAT(bob.body, Not(HasSubstr("<dt>Siblings</dt>")));
}

// The status of a cascade as the page script reads it: the count, the
// entries of the list of charts after those the page has, each a link to
// its chart's place, and once complete the first lines of the index.
TEST(SiteStatus, TheCascadeAsFarAsItIsMade) {
  const render::LibraryCaches caches;  // after the PDF's font is gone
  OpenFamily open(6);                  // 63 persons: several charts
  Site site(open.family, open.work(), 64 << 20, "pedigree-serve");
  const Reply first = site.answer("/person/@I1@", {});
  ASSERT_EQ(200, first.status);
  // A page shown before the cascade is complete names the status address.
  if (first.body.find("(the cascade is still being made)") !=
      std::string::npos) {
    EXPECT_THAT(first.body, HasSubstr("data-status=\"/person/@I1@/status\""));
  }
  ASSERT_EQ(200, site.answer("/person/@I1@/pedigree.rpt", {}).status);

  const Reply status = site.answer("/person/@I1@/status", {});
  EXPECT_EQ("application/json", status.type);
  EXPECT_THAT(status.body, testing::StartsWith("{\"done\":true,\"charts\":"));
  EXPECT_THAT(status.body,
              HasSubstr("\"list\":[{\"number\":1,\"person\":\"G1 Ban1\","
                        "\"href\":\"/person/@I1@#chart\"},{\"number\":2,"));
  EXPECT_THAT(status.body, HasSubstr("\"indexHref\":\"/person/@I1@/index\""));
  EXPECT_THAT(status.body, HasSubstr("\"index\":[{\"line\":\"Aan"));
  const std::size_t lines =
      std::stoul(between(status.body, "\"indexLines\":", ",").substr(13));
  EXPECT_GT(lines, 63u);  // every person, some on several charts
  EXPECT_EQ(lines, countOf(status.body, "{\"line\":"));

  const Reply after = site.answer("/person/@I1@/status", {{"after", "1"}});
  EXPECT_THAT(after.body, HasSubstr("\"list\":[{\"number\":2,"));
  const Reply past = site.answer("/person/@I1@/status", {{"after", "999"}});
  EXPECT_THAT(past.body, HasSubstr("\"list\":[]"));
  // The spouse of the view stays in its addresses.
  const Reply none = site.answer("/person/@I1@/status", {{"spouse", "none"}});
  EXPECT_THAT(none.body,
              HasSubstr("\"href\":\"/person/@I1@?spouse=none#chart\""));
  EXPECT_EQ(404, site.answer("/person/@I99@/status", {}).status);

  // No PDF is underway until one is asked for, nor once it is made.
  const char* idle = "{\"stage\":\"none\",\"charts\":0,\"pages\":0,\"of\":0}";
  EXPECT_EQ(idle, site.answer("/person/@I1@/pdf-progress", {}).body);
  ASSERT_EQ(200, site.answer("/person/@I1@/charts.pdf", {}).status);
  EXPECT_EQ(idle, site.answer("/person/@I1@/pdf-progress", {}).body);
}

// The PDF is saved under the person's name folded to plain letters, and its
// title names the person; the icon is there for the browser's tab.
TEST(SiteFiles, ThePdfNamedAfterThePersonAndTheIcon) {
  const render::LibraryCaches caches;  // after the PDF's font is gone
  paf::PafBuilder builder;
  paf::PersonSpec person;
  person.given[0] = "Zo\x89";  // ë in code page 437
  person.surname =
      "M\x81"
      "ller-L\x81"
      "den";  // ü
  person.sex = 'F';
  builder.addPerson(person);
  BuiltFamily built(builder);
  const Reply pdf = built.site->answer("/person/@I1@/charts.pdf", {});
  ASSERT_EQ(200, pdf.status) << pdf.body;
  EXPECT_EQ("zoe-muller-luden.pdf", pdf.download);
  const Reply page = built.site->answer("/person/@I1@", {});
  EXPECT_THAT(page.body, HasSubstr("download=\"zoe-muller-luden.pdf\""));
  ASSERT_TRUE(pdf.file);
  if (std::filesystem::exists("/usr/bin/pdfinfo")) {
    testing_support::RunSpec job;
    job.args = {std::filesystem::absolute(pdf.file->path()).string()};
    const testing_support::RunResult info =
        testing_support::runProgram("/usr/bin/pdfinfo", job);
    EXPECT_THAT(info.out, HasSubstr("Title:           Pedigree charts of Zoë "
                                    "Müller-Lüden\n"))
        << info.err;
  }

  for (const char* path : {"/favicon.ico", "/static/icon.svg"}) {
    SCOPED_TRACE(path);
    const Reply icon = built.site->answer(path, {});
    EXPECT_EQ(200, icon.status);
    EXPECT_EQ("image/svg+xml", icon.type);
    EXPECT_THAT(icon.body, testing::StartsWith("<svg "));
  }
}

std::string wholeFile(const Reply& reply) {
  return reply.file ? reply.file->read(0, reply.file->size()) : std::string();
}

// Each chart typeset: on its page as an SVG picture, and at an address of
// its own; its boxes lead to their persons, its continuation numbers and
// root line to their charts. The printer's page and PDF on request, the
// choice kept by every link of the page.
TEST(SiteTypeset, ChartsTypesetWithTheirLinksAndThePrinterStyleOnRequest) {
  if (!ChartPictures::typesets()) GTEST_SKIP() << "built without Pango";
  OpenFamily open(5);  // chart 1 and the charts of positions 8-15
  Site site(open.family, open.work(), 64 << 20, "pedigree-serve");
  ASSERT_EQ(200, site.answer("/person/@I1@/pedigree.rpt", {}).status);

  const Reply first = site.answer("/person/@I1@", {});
  ASSERT_EQ(200, first.status) << first.body;
  const std::size_t svg = first.body.find("<svg id=\"chart-1\"");
  ASSERT_NE(std::string::npos, svg);
  const std::string picture =
      first.body.substr(svg, first.body.find("</svg>", svg) - svg);
  // Nothing that the page's security policy refuses: no style, no script.
  EXPECT_THAT(picture, Not(HasSubstr("style=")));
  EXPECT_THAT(picture, Not(HasSubstr("<script")));
  EXPECT_THAT(first.body, Not(HasSubstr("<pre class=\"sheet\">")));
  for (int chart = 2; chart <= 9; ++chart) {
    EXPECT_EQ(1u, countOf(picture, "<a href=\"/person/@I1@/chart/" +
                                       std::to_string(chart) +
                                       "#chart\" class=\"chart\">"))
        << chart;
  }
  EXPECT_EQ(15u, countOf(picture, "class=\"person\""));  // every box
  EXPECT_THAT(picture, HasSubstr("<a href=\"/person/@I8@\" class=\"person\">"
                                 "<title>G8 Ian8</title>"));
  EXPECT_THAT(first.body,
              HasSubstr("<a href=\"/person/@I1@?style=printer#chart\" "
                        "id=\"style-printer\">"));
  EXPECT_THAT(first.body, HasSubstr("<a href=\"/person/@I1@/charts.pdf\" "
                                    "id=\"pdf\" download=\"g1-ban1.pdf\""));
  EXPECT_THAT(first.body,
              HasSubstr("<a href=\"/person/@I1@/charts.pdf?style=printer\" "
                        "id=\"other-pdf\" download=\"g1-ban1-printer.pdf\""));

  EXPECT_THAT(first.body, HasSubstr("<a href=\"/person/@I1@/chart/1.svg\" "
                                    "id=\"chart-alone\">"));
  // The picture alone: a document whose root line leads back to chart 1.
  const Reply alone = site.answer("/person/@I1@/chart/9.svg", {});
  ASSERT_EQ(200, alone.status) << alone.body;
  EXPECT_EQ("image/svg+xml", alone.type);
  EXPECT_EQ(0u, alone.body.rfind("<?xml", 0));
  EXPECT_THAT(alone.body, HasSubstr("<svg id=\"chart-9\""));
  EXPECT_THAT(alone.body,
              HasSubstr("<a href=\"/person/@I1@#chart\" class=\"chart\">"));
  EXPECT_EQ(alone.body.size() - 7, alone.body.rfind("</svg>\n"));
  EXPECT_EQ(alone.body, site.answer("/person/@I1@/chart/9.svg", {}).body);
  for (const char* missing :
       {"/person/@I1@/chart/10.svg", "/person/@I1@/chart/x.svg",
        "/person/@I99@/chart/1.svg"}) {
    EXPECT_EQ(404, site.answer(missing, {}).status) << missing;
  }

  // The printer's page, with a spouse chosen: every link keeps both.
  const Reply printer =
      site.answer("/person/@I1@", {{"spouse", "none"}, {"style", "printer"}});
  ASSERT_EQ(200, printer.status) << printer.body;
  EXPECT_THAT(printer.body, HasSubstr("<pre class=\"sheet\">"));
  EXPECT_THAT(printer.body, Not(HasSubstr("<svg")));
  EXPECT_THAT(printer.body,
              HasSubstr("href=\"/person/@I1@/chart/2?spouse=none&amp;style="
                        "printer#chart\">"));
  EXPECT_THAT(printer.body, HasSubstr("<a href=\"/person/@I1@?spouse=none#"
                                      "chart\" id=\"style-typeset\">"));
  EXPECT_THAT(printer.body,
              HasSubstr("<a href=\"/person/@I1@/charts.pdf?spouse=none&amp;"
                        "style=printer\" id=\"pdf\""));

  // The PDFs, each named for its style.
  const Reply typesetPdf = site.answer("/person/@I1@/charts.pdf", {});
  const Reply printerPdf =
      site.answer("/person/@I1@/charts.pdf", {{"style", "printer"}});
  ASSERT_EQ(200, typesetPdf.status) << typesetPdf.body;
  ASSERT_EQ(200, printerPdf.status) << printerPdf.body;
  EXPECT_EQ("g1-ban1.pdf", typesetPdf.download);
  EXPECT_EQ("g1-ban1-printer.pdf", printerPdf.download);
  // Typeset on landscape pages; the printer's pages stand upright.
  const std::string landscape = "/MediaBox [ 0 0 792 612 ]";
  EXPECT_NE(std::string::npos, wholeFile(typesetPdf).find(landscape));
  EXPECT_EQ(std::string::npos, wholeFile(printerPdf).find(landscape));
}

// The notes of a typeset chart's persons follow it as paragraphs, a label
// set apart, the lines that run on joined, every text escaped.
TEST(SiteTypeset, NotesFollowTheChartAsParagraphs) {
  if (!ChartPictures::typesets()) GTEST_SKIP() << "built without Pango";
  paf::PafBuilder builder;
  paf::PersonSpec person;
  person.given[0] = "Anna";
  person.surname = "Berg";
  person.sex = 'F';
  person.notes = paf::encodeNoteText(
      "Buried: the <old> church\nA line that\nruns on.\n\nAfter a gap.");
  builder.addPerson(person);
  BuiltFamily built(builder);
  const Reply page = built.site->answer("/person/@I1@", {});
  ASSERT_EQ(200, page.status) << page.body;
  EXPECT_THAT(
      between(page.body, "<section class=\"chart-notes\"", "</section>"),
      HasSubstr("<article class=\"notes-of\"><h4>No. 1 Anna "
                "Berg-1</h4>\n<p><span class=\"label\">Buried:</span> "
                "the &lt;old&gt; church A line that runs "
                "on.</p>\n<p>After a gap.</p>\n</article>"));
}

// Charts typeset on several threads at once are the pictures that one
// thread makes of them, each its own chart.
TEST(SiteTypeset, ChartsTypesetSideBySideAreThoseMadeOneByOne) {
  if (!ChartPictures::typesets()) GTEST_SKIP() << "built without Pango";
  OpenFamily open(8);
  const std::string alone = open.files.file("alone");
  ::mkdir(alone.c_str(), 0700);
  Site together(open.family, open.work(), 64 << 20, "pedigree-serve");
  Site oneByOne(open.family, alone, 64 << 20, "pedigree-serve");
  ASSERT_EQ(200, together.answer("/person/@I1@/pedigree.rpt", {}).status);
  constexpr int kCharts = 40;
  constexpr int kThreads = 8;
  std::vector<std::string> made(kCharts + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int chart = 1 + t; chart <= kCharts; chart += kThreads) {
        made[chart] =
            together
                .answer("/person/@I1@/chart/" + std::to_string(chart) + ".svg",
                        {})
                .body;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int chart = 1; chart <= kCharts; ++chart) {
    SCOPED_TRACE(chart);
    EXPECT_THAT(made[chart],
                HasSubstr("<svg id=\"chart-" + std::to_string(chart) + "\""));
    EXPECT_EQ(
        made[chart],
        oneByOne
            .answer("/person/@I1@/chart/" + std::to_string(chart) + ".svg", {})
            .body);
  }
}

// A stop ends the typesetting of a PDF between its charts: the request
// says so, and nothing of the PDF is kept.
TEST(SiteTypeset, AStopEndsTheTypesetPdf) {
  if (!ChartPictures::typesets()) GTEST_SKIP() << "built without Pango";
  OpenFamily open(5);
  platform::StopFlag stop;
  Site site(open.family, open.work(), 64 << 20, "pedigree-serve", &stop);
  ASSERT_EQ(200, site.answer("/person/@I1@/pedigree.rpt", {}).status);
  auto pdfs = [&open] {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(open.work()))
      n += entry.path().extension() == ".pdf";
    return n;
  };
  stop.raise(SIGTERM);
  const Reply stopped = site.answer("/person/@I1@/charts.pdf", {});
  EXPECT_EQ(500, stopped.status);
  EXPECT_THAT(stopped.body, HasSubstr("The server is stopping."));
  EXPECT_EQ(0u, pdfs());
}

}  // namespace
}  // namespace pedigree_serve
