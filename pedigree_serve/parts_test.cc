// The pieces of the server that need no network: escaping, the cache, the
// options, the words of failures, the pages of the import's report.
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <stdexcept>
#include <thread>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "pedigree_serve/failure.h"
#include "pedigree_serve/html.h"
#include "pedigree_serve/html_text.h"
#include "pedigree_serve/import_report_pages.h"
#include "pedigree_serve/made_once_cache.h"
#include "pedigree_serve/options.h"
#include "pedigree_serve/pages.h"
#include "tests/support/temp_dir.h"

namespace pedigree_serve {
namespace {

TEST(Escape, CharactersThatMeanSomethingInHtml) {
  EXPECT_EQ("&lt;script&gt;alert(1)&lt;/script&gt;",
            escape("<script>alert(1)</script>"));
  // Both kinds of quotes are escaped too, so that a text can stand inside an attribute value.
  EXPECT_EQ("a &amp; b &quot;c&quot; &#39;d&#39;", escape("a & b \"c\" 'd'"));
  EXPECT_EQ("Müller", escape("Müller"));
  std::string out;
  appendEscaped(out, U'<');
  appendEscaped(out, U'ü');
  EXPECT_EQ("&lt;ü", out);
  EXPECT_EQ("\"\\u003c/script\\u003e \\\"x\\\" \\\\ \\u000a\"",
            jsonString("</script> \"x\" \\ \n"));
  // Html takes text and addresses escaped, markup only from the code.
  EXPECT_EQ(
      "<p><a href=\"/x?q=&quot;&lt;\" rel=\"next\">&lt;b&gt; &amp;</a></p>",
      Html::of("<p>")
          .link("/x?q=\"<", "<b> &", "rel=\"next\"")
          .markup("</p>")
          .str());
  // Characters that would end or split a path, such as "/" and "?", are percent-encoded, while "@"
  // and the dots stay, which keeps record names like @I5@ readable in addresses.
  EXPECT_EQ("@I5@", addressPart("@I5@"));
  EXPECT_EQ("a%2F..%3F%22%3C%20", addressPart("a/..?\"< "));
}

TEST(PrintedPage, LinksAndEscapesOnTheGrid) {
  TextPage page;
  page.lines = {U"1 -A<B-5--", U"see 12"};
  // Columns count characters of the grid, not of the escaped output: column 3 and length 3 cover
  // "A<B", although the "<" takes four characters in the HTML.
  std::vector<PageLink> links = {{0, 3, 3, "/person/@I5@", "name"}};
  links.push_back({1, 4, 2, "/chart/12", "chart"});
  links.push_back({1, 5, 1, "/overlap", "chart"});  // inside the one before
  EXPECT_EQ(
      "<pre class=\"sheet\">1 -<a class=\"name\" "
      "href=\"/person/@I5@\">A&lt;B</a>"
      "-5--\nsee <a class=\"chart\" href=\"/chart/12\">12</a>\n</pre>\n",
      printedPageHtml(page, links, "sheet").str());
}

using Cache = MadeOnceCache<int, std::string>;

// A value that counts as `size` bytes, since the caches below measure a string by its length.
Cache::Pointer text(std::size_t size) {
  return std::make_shared<const std::string>(size, 'x');
}

TEST(MadeOnceCache, DropsTheLeastRecentlyUsedBeyondItsBound) {
  // Two values of 100 fit into 250, a third would make 300, so each further key pushes one out.
  Cache cache(250, [](const std::string& s) { return s.size(); });
  int made = 0;
  auto make = [&made](const int&) {
    ++made;
    return text(100);
  };
  cache.get(1, make);
  cache.get(2, make);
  cache.get(1, make);  // 1 is now the more recent
  cache.get(3, make);  // 2 goes
  EXPECT_EQ(3, made);
  EXPECT_EQ(200u, cache.bytes());
  // Key 1 outlived the making of 3 because it was asked for again just before; the count of
  // makings stays at 3, while asking for the dropped key 2 raises it to 4.
  cache.get(1, make);
  EXPECT_EQ(3, made);
  cache.get(2, make);
  EXPECT_EQ(4, made);
  // A value larger than the bound is kept alone, as the newest.
  cache.get(9, [](const int&) { return text(1000); });
  // The 1000 bytes exceed the bound of 250 by themselves: all older values go, yet the newest is
  // not refused.
  EXPECT_EQ(1u, cache.size());
}

TEST(MadeOnceCache, MadeOnceForCallersAtOnceAndAgainAfterAFailure) {
  Cache cache(1 << 20, [](const std::string& s) { return s.size(); });
  // Atomic because the maker would run on several threads at once if the cache let it; the count
  // has to be reliable in just that case.
  std::atomic<int> made{0};
  auto slow = [&made](const int&) {
    ++made;
    // The pause keeps the value in the making long enough for the other callers to arrive. One
    // that comes later finds it kept, so the expected count is 1 either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return text(10);
  };
  std::vector<std::thread> callers;
  for (int i = 0; i < 8; ++i) callers.emplace_back([&] { cache.get(7, slow); });
  for (auto& t : callers) t.join();
  EXPECT_EQ(1, made.load());

  auto failing = [](const int&) -> Cache::Pointer {
    throw std::runtime_error("no");
  };
  // The exception reaches the caller and is not kept as the key's result: the next call for 8 runs
  // its own maker and gets a value.
  EXPECT_THROW(cache.get(8, failing), std::runtime_error);
  EXPECT_EQ(*text(10), *cache.get(8, [](const int&) { return text(10); }));
}

// A maker of key 1 is held while its slot is dropped and a second maker
// fills a new slot for the same key; the first then finishes, with a value
// or a failure, and the second's value stays as it was, counted once.
TEST(MadeOnceCache, AnOvertakenMakerLeavesTheNewerSlotAlone) {
  // Both endings matter: a late value could be added to the wrong slot's count, and a late failure
  // could remove a slot that is not its own.
  for (const bool olderFails : {false, true}) {
    SCOPED_TRACE(olderFails ? "the older maker fails" : "the older one ends");
    Cache cache(150, [](const std::string& s) { return s.size(); });
    // A promise can be set only once, so each round needs new ones.
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread older([&] {
      // An exception that leaves a thread's function ends the whole program, so the expected
      // failure is caught inside the thread.
      try {
        cache.get(1, [&](const int&) {
          started.set_value();
          released.wait();
          if (olderFails) throw std::runtime_error("no");
          return text(100);
        });
      } catch (const std::runtime_error&) {
      }
    });
    // Waits until the first maker is running, which means that its slot exists before key 2 is
    // asked for.
    started.get_future().wait();
    // The 200 bytes are above the bound of 150, so everything older goes, even a slot whose value
    // is still being made.
    cache.get(2, [](const int&) { return text(200); });  // drops 1's slot
    // With 10 more bytes the sum is 210, still above 150, so key 2 goes as the older one and 10
    // bytes remain.
    cache.get(1, [](const int&) { return text(10); });   // and 2 goes
    EXPECT_EQ(10u, cache.bytes());
    release.set_value();
    older.join();
    // Had the late value been counted, this would be 110, which is within the bound and so would
    // not show as a dropped slot. Had the late failure removed the slot by its key alone, it would
    // be 0.
    EXPECT_EQ(10u, cache.bytes());
    EXPECT_EQ(1u, cache.size());
    // Throws when called, so the read below passes only if the newer value is still kept.
    auto never = [](const int&) -> Cache::Pointer {
      throw std::logic_error("made again");
    };
    EXPECT_EQ(10u, cache.get(1, never)->size());
  }
}

// A value that grows after it is handed out is counted in its own slot.
TEST(MadeOnceCache, AGrowingValueIsCountedInItsOwnSlot) {
  Cache cache(1000, [](const std::string& s) { return s.size(); });
  Cache::Ticket first = 0;
  // A maker that takes a second parameter is given the ticket of the slot it fills. The ticket
  // tells two slots of the same key apart, one made after the other was forgotten.
  cache.get(1, [&first](const int&, Cache::Ticket ticket) {
    first = ticket;
    return text(10);
  });
  // The count of the slot goes from 10 to 400; the string itself keeps its length, as the new size
  // is what the caller reports.
  cache.resize(1, first, 400);
  EXPECT_EQ(400u, cache.bytes());
  cache.forget(1, first);
  Cache::Ticket second = 0;
  cache.get(1, [&second](const int&, Cache::Ticket ticket) {
    second = ticket;
    return text(20);
  });
  // 900 would fit into the bound of 1000, so a resize that went by the key alone would show as 900
  // instead of 20, and the forget after it would leave 0.
  cache.resize(1, first, 900);  // the old slot's maker, late: no effect
  cache.forget(1, first);
  EXPECT_EQ(20u, cache.bytes());
  cache.resize(1, second, 30);
  EXPECT_EQ(30u, cache.bytes());
}

TEST(FailureWords, StagesMessagesInPlainWords) {
  struct Case {
    const char* message;
    const char* plain;
  };
  // The cases cover the program's name taken off the front, a heading that ends in a colon joined
  // to the line after it, blank lines dropped, and the system's words for an error replaced, as
  // "No space left on device" by "the disk is full".
  const Case cases[] = {
      // Nothing after the colon: nothing to show.
      {"pedigree-serve: the charts of f.ged could not be made:\n", ""},
      {"\n\n", ""},
      {"a:\nb:\n\n", ""},
      {"pedigree-serve: the charts of f.ged could not be made:\n"
       "Unable to open output file pedigree.rpt. Aborting\n",
       "the charts of f.ged could not be made: Unable to open output file "
       "pedigree.rpt. Aborting\n"},
      {"pedigree-serve: cannot make w/x: No space left on device\n",
       "cannot make w/x: the disk is full\n"},
      {"kept-1.rpt cannot be read: Too many open files\n",
       "kept-1.rpt cannot be read: too many files are open in the server\n"},
      {"Cannot open name2.dat.\n\nError in read 3\n",
       "Cannot open name2.dat.\nError in read 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.plain, plainMessage(c.message, "pedigree-serve"));
  }
  for (int error : {ENOSPC, EDQUOT, EIO, EMFILE, ENFILE, EACCES, ENOENT}) {
    SCOPED_TRACE(error);
    // The plain reason must not contain the system's own wording for any of these errors.
    EXPECT_EQ(std::string::npos, plainReason(error).find(std::strerror(error)));
  }
}

TEST(FailureWords, ReasonsSeenAroundAFailure) {
  struct Case {
    const char* what;
    Surroundings seen;
    std::vector<std::string> reasons;
  };
  // Each of these sets only what its case is about. The case with nothing set expects no reasons,
  // so an unset count of free bytes must not be taken for a full disk.
  Surroundings full;
  full.freeBytes = 4096;
  Surroundings crowded;
  // 1020 of 1024 already counts as used up, although four are left; 40 of 1024 does not.
  crowded.openFiles = 1020;
  crowded.fileLimit = 1024;
  Surroundings roomy;
  roomy.openFiles = 40;
  roomy.fileLimit = 1024;
  Surroundings missing;
  // The number beside each name is the errno of the failed reading, and 0 stands for something
  // that is there but is not a file. EMFILE gives no reason below, because it tells of the
  // server's open files and not of this one.
  missing.unreadable = {
      {"name2.dat", ENOENT}, {"marr2.dat", 0}, {"notes2.dat", EMFILE}};
  const Case cases[] = {
      {"nothing wrong", {}, {}},
      {"a full disk",
       full,
       {"The disk that holds the server's work folder is full."}},
      {"no descriptors left",
       crowded,
       {"Too many files are open in the server: it holds 1020 of the 1024 "
        "it may open."}},
      {"descriptors enough", roomy, {}},
      {"files of the database",
       missing,
       {"name2.dat of the family's database cannot be read: it is not there "
        "(moved or deleted).",
        "marr2.dat of the family's database cannot be read: it is not a "
        "file."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.reasons, reasonsIn(c.seen));
  }
  // A heading with nothing after it leaves no message, and empty surroundings give no reasons, so
  // the caller's last words are used.
  EXPECT_EQ(
      "The run stopped without a word.\n",
      failureText("pedigree-serve: the charts could not be made:\n",
                  "pedigree-serve", {}, "The run stopped without a word."));
  // Reasons found around the failure come before the message, and the words for silence are then
  // not used.
  EXPECT_EQ("The disk that holds the server's work folder is full.\nx\n",
            failureText("x\n", "pedigree-serve", full, "silent"));
}

TEST(FailureWords, TheDatabaseLookedAt) {
  testing_support::TempDir dir;
  // Leaves out name2.dat, which must then be reported as missing with ENOENT.
  for (const char* name : {"indiv2.dat", "marr2.dat", "namadd2.dat"}) {
    dir.write(name, "x");
  }
  // A directory under the name of a database file is the case reported with 0.
  ASSERT_EQ(0, ::mkdir(dir.file("notes2.dat").c_str(), 0700));
  // The one folder serves as both work folder and database, so the free space and the files are
  // looked up in the same place.
  const Surroundings seen = lookAround(dir.path(), dir.path());
  const std::vector<std::pair<std::string, int>> unreadable = {
      {"name2.dat", ENOENT}, {"notes2.dat", 0}};
  EXPECT_EQ(unreadable, seen.unreadable);
  EXPECT_GT(seen.openFiles, 2u);
  EXPECT_GT(seen.freeBytes, 0u);
}

// A report of the given texts, one loss of a name cut on each line.
gedcom_import::ImportReport reportOf(const std::vector<std::string>& texts) {
  // Stays empty, so that every line of the report comes from the import's reporter.
  gedcom::Reporter reading;
  gedcom::Reporter import;
  std::uint32_t line = 0;
  for (const std::string& text : texts)
    import.add(gedcom::ReportKind::kNameCut, ++line, "@I1@", text);
  return gedcom_import::ImportReport(reading, import);
}

TEST(ImportReportPages, AThousandLinesAPageAndFewerWhenLong) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 2500; ++i) texts.push_back("t" + std::to_string(i));
  const gedcom_import::ImportReport report = reportOf(texts);
  const ImportReportPages pages(report);
  EXPECT_EQ(2500u, pages.lines());
  ASSERT_EQ(3u, pages.pages());
  EXPECT_EQ(1000u, pages.page(1).size());
  EXPECT_EQ(std::string(gedcom::kindName(gedcom::ReportKind::kNameCut)) +
                ", line 1, @I1@: t1",
            pages.page(1).front());
  // Two full pages hold 2000 lines, so the third starts with t2001 and has the 500 left over.
  EXPECT_THAT(pages.page(3).front(), testing::EndsWith(": t2001"));
  EXPECT_EQ(500u, pages.page(3).size());
  // Pages count from 1; a number outside the range gives an empty page and no failure.
  EXPECT_TRUE(pages.page(4).empty());
  EXPECT_TRUE(pages.page(0).empty());

  // Long lines: the page ends before its text passes the bound, and a line
  // longer than a page is shown cut at a character.
  const std::size_t bound = ImportReportPages::kPageBytes;
  // Two such lines come to 200 bytes less than the bound, which leaves room for the kind, line and
  // record named in front of each text. A third does not fit.
  const std::string half(bound / 2 - 100, 'x');
  // Two bytes to a character, grown to twice the bound, so that a cut at a byte count could fall
  // inside a character.
  std::string oe;
  while (oe.size() < bound * 2) oe += "\xC3\xB6";  // ö
  const gedcom_import::ImportReport longReport =
      reportOf({half, half, half, oe});
  const ImportReportPages long_(longReport);
  // The pages are two halves, then the third half alone, since the long line does not fit beside
  // it, then the long line cut.
  ASSERT_EQ(3u, long_.pages());
  EXPECT_EQ(2u, long_.page(1).size());
  const std::string cut = long_.page(3).front();
  EXPECT_LE(cut.size(), bound);
  // Stepping back to a whole character may cost a byte or so, but no more than two are allowed
  // for.
  EXPECT_GE(cut.size(), bound - 2);
  EXPECT_EQ("\xC3\xB6", cut.substr(cut.size() - 2));  // whole characters
  const gedcom_import::ImportReport empty;
  // A report without lines still has one page, so there is a page to show.
  EXPECT_EQ(1u, ImportReportPages(empty).pages());
  EXPECT_EQ(0u, ImportReportPages(empty).lines());
}

TEST(ServeOptions, WordsAndRefusals) {
  std::string error;
  auto o = parseOptions({"--port", "0", "--quiet", "family.ged"}, error);
  // The other values below are the defaults, which the words given must leave untouched.
  ASSERT_TRUE(o);
  EXPECT_EQ(0, o->port);
  EXPECT_EQ("127.0.0.1", o->listen);
  EXPECT_EQ("family.ged", o->input);
  EXPECT_EQ(std::size_t{256} << 20, o->cacheBytes);
  struct Bad {
    std::vector<std::string> args;
    const char* error;
  };
  const Bad bad[] = {
      {{}, "no INPUT given"},
      {{"a", "b"}, "only one INPUT, please"},
      {{"--port", "70000", "a"},
       "--port takes a number from 0 to 65535, not '70000'"},
      {{"--listen", "example.org", "a"},
       "--listen takes an IP address, not 'example.org'"},
      {{"--frob", "a"}, "unknown option --frob"},
      {{"a", "--port"}, "--port needs a value"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.error);
    // The same `error` serves all cases, so each refusal has to replace the message of the one
    // before it.
    EXPECT_FALSE(parseOptions(b.args, error));
    EXPECT_EQ(b.error, error);
  }
  // Values joined with "=", and "--" before an INPUT that starts with "-".
  o = parseOptions({"--port=80", "--quiet", "--", "-odd.ged"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(80, o->port);
  // Without the "--" the leading dash would make this word an option.
  EXPECT_EQ("-odd.ged", o->input);
  EXPECT_TRUE(isLoopback("127.0.0.1"));
  EXPECT_TRUE(isLoopback("::1"));
  EXPECT_FALSE(isLoopback("0.0.0.0"));
}

}  // namespace
}  // namespace pedigree_serve
