// The pieces of the server that need no network: escaping, the cache, the
// options.
#include <atomic>
#include <stdexcept>
#include <thread>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "pedigree_serve/html_text.h"
#include "pedigree_serve/made_once_cache.h"
#include "pedigree_serve/options.h"
#include "pedigree_serve/pages.h"

namespace pedigree_serve {
namespace {

TEST(Escape, CharactersThatMeanSomethingInHtml) {
  EXPECT_EQ("&lt;script&gt;alert(1)&lt;/script&gt;",
            escape("<script>alert(1)</script>"));
  EXPECT_EQ("a &amp; b &quot;c&quot; &#39;d&#39;", escape("a & b \"c\" 'd'"));
  EXPECT_EQ("Müller", escape("Müller"));
  std::string out;
  appendEscaped(out, U'<');
  appendEscaped(out, U'ü');
  EXPECT_EQ("&lt;ü", out);
  EXPECT_EQ("\"\\u003c/script\\u003e \\\"x\\\" \\\\ \\u000a\"",
            jsonString("</script> \"x\" \\ \n"));
  EXPECT_EQ("@I5@", addressPart("@I5@"));
  EXPECT_EQ("a%2F..%3F%22%3C%20", addressPart("a/..?\"< "));
}

TEST(PrintedPage, LinksAndEscapesOnTheGrid) {
  TextPage page;
  page.lines = {U"1 -A<B-5--", U"see 12"};
  std::vector<PageLink> links = nameLinks(page, "A<B", "/person/@I5@");
  ASSERT_EQ(1u, links.size());
  links.push_back({1, 4, 2, "/chart/12", "chart"});
  links.push_back({1, 5, 1, "/overlap", "chart"});  // inside the one before
  EXPECT_EQ(
      "<pre class=\"sheet\">1 -<a class=\"name\" href=\"/person/@I5@\">A&lt;B</a>"
      "-5--\nsee <a class=\"chart\" href=\"/chart/12\">12</a>\n</pre>\n",
      printedPageHtml(page, links, "sheet"));
  // A name within a longer name is no link.
  EXPECT_TRUE(nameLinks(page, "A", "/x").empty());
}

using Cache = MadeOnceCache<int, std::string>;

Cache::Pointer text(std::size_t size) {
  return std::make_shared<const std::string>(size, 'x');
}

TEST(MadeOnceCache, DropsTheLeastRecentlyUsedBeyondItsBound) {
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
  cache.get(1, make);
  EXPECT_EQ(3, made);
  cache.get(2, make);
  EXPECT_EQ(4, made);
  // A value larger than the bound is kept alone, as the newest.
  cache.get(9, [](const int&) { return text(1000); });
  EXPECT_EQ(1u, cache.size());
}

TEST(MadeOnceCache, MadeOnceForCallersAtOnceAndAgainAfterAFailure) {
  Cache cache(1 << 20, [](const std::string& s) { return s.size(); });
  std::atomic<int> made{0};
  auto slow = [&made](const int&) {
    ++made;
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
  EXPECT_THROW(cache.get(8, failing), std::runtime_error);
  EXPECT_EQ(*text(10), *cache.get(8, [](const int&) { return text(10); }));
}

TEST(ServeOptions, WordsAndRefusals) {
  std::string error;
  auto o = parseOptions({"--port", "0", "--quiet", "family.ged"}, error);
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
      {{"--port", "70000", "a"}, "--port takes a number from 0 to 65535, not '70000'"},
      {{"--listen", "example.org", "a"}, "--listen takes an IP address, not 'example.org'"},
      {{"--frob", "a"}, "unknown option --frob"},
      {{"a", "--port"}, "--port needs a value"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.error);
    EXPECT_FALSE(parseOptions(b.args, error));
    EXPECT_EQ(b.error, error);
  }
  // Values joined with "=", and "--" before an INPUT that starts with "-".
  o = parseOptions({"--port=80", "--quiet", "--", "-odd.ged"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(80, o->port);
  EXPECT_EQ("-odd.ged", o->input);
  EXPECT_TRUE(isLoopback("127.0.0.1"));
  EXPECT_TRUE(isLoopback("::1"));
  EXPECT_FALSE(isLoopback("0.0.0.0"));
}

}  // namespace
}  // namespace pedigree_serve
