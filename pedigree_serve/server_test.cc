// The server in this process on 127.0.0.1 and a port of its own, asked by a
// client over loopback, on a small family made here with hostile names.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "family_file/family.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "http/client.h"
#include "pedigree_serve/http_server.h"
#include "pedigree_serve/site.h"
#include "render/library_caches.h"
#include "tests/support/temp_dir.h"

namespace pedigree_serve {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::TempDir;

// Seven generations of fathers, so that the cascade has a second chart; the
// father of the child carries markup in his name, his wife quotes.
std::string lineOfFathers() {
  std::string ged =
      "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
      "0 @I1@ INDI\n1 NAME Child /Line/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1990\n"
      "2 PLAC Town, County\n1 FAMC @F1@\n"
      "1 NOTE A note with <b>markup</b> & more\n";
  for (int i = 2; i <= 8; ++i) {
    const std::string n = std::to_string(i);
    const std::string name = i == 2 ? "<script>alert(1)" : "Father" + n;
    ged += "0 @I" + n + "@ INDI\n1 NAME " + name +
           " /Line/\n1 SEX M\n"
           "1 FAMS @F" +
           std::to_string(i - 1) + "@\n";
    if (i < 8) ged += "1 FAMC @F" + n + "@\n";
  }
  ged += "0 @I9@ INDI\n1 NAME Ann \"O'Hara\" /Quote/\n1 SEX F\n1 FAMS @F1@\n";
  for (int f = 1; f <= 7; ++f) {
    const std::string n = std::to_string(f);
    ged += "0 @F" + n + "@ FAM\n1 HUSB @I" + std::to_string(f + 1) + "@\n" +
           (f == 1 ? "1 WIFE @I9@\n" : "") + "1 CHIL @I" + n + "@\n";
  }
  return ged + "0 TRLR\n";
}

class ServeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new TempDir;
    files_->write("line.ged", lineOfFathers());
    ::mkdir(files_->file("work").c_str(), 0700);
    family_ = new family_file::Family(family_file::openFamily(
        files_->file("line.ged"), files_->file("work"), "pedigree-serve"));
    site_ =
        new Site(*family_, files_->file("work"), 64 << 20, "pedigree-serve");
    server_ = new HttpServer(*site_, "127.0.0.1");
    port_ = server_->bind(0);
    ASSERT_GT(port_, 0);
    thread_ = new std::thread([] { server_->serve(); });
    server_->waitUntilReady();
  }
  static void TearDownTestSuite() {
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
    delete site_;
    delete family_;
    delete files_;
    // The site's font is gone: cairo's and fontconfig's caches go too.
    render::LibraryCaches caches;
  }

  static std::optional<http::Reply> get(
      const std::string& path, const std::vector<http::Header>& headers = {}) {
    http::Client client(port_);
    return client.get(path, headers);
  }

  // What the server answers to bytes sent as they are, and whether it then
  // closed the connection: an open one stays silent for `quiet`.
  struct Exchange {
    std::string answer;
    bool closed = false;
  };
  static Exchange exchange(
      const std::string& bytes,
      std::chrono::milliseconds quiet = std::chrono::milliseconds(600)) {
    Exchange result;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      ::close(fd);
      return result;
    }
    (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    for (;;) {
      pollfd entry{fd, POLLIN, 0};
      if (::poll(&entry, 1, static_cast<int>(quiet.count())) <= 0) break;
      char buffer[65536];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        result.closed = true;
        break;
      }
      result.answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return result;
  }

  // What the server answers to bytes sent as they are.
  static std::string raw(const std::string& bytes) {
    return exchange(bytes, std::chrono::milliseconds(5000)).answer;
  }

  // The status codes of the answers in `answer`, in order.
  static std::vector<int> statuses(const std::string& answer) {
    std::vector<int> found;
    const std::string lines = "\n" + answer;
    for (size_t at = lines.find("\nHTTP/1.1 "); at != std::string::npos;
         at = lines.find("\nHTTP/1.1 ", at + 1)) {
      found.push_back(std::atoi(lines.c_str() + at + 10));
    }
    return found;
  }

  static std::string host() { return "127.0.0.1:" + std::to_string(port_); }

  static TempDir* files_;
  static family_file::Family* family_;
  static Site* site_;
  static HttpServer* server_;
  static std::thread* thread_;
  static int port_;
};

TempDir* ServeTest::files_ = nullptr;
family_file::Family* ServeTest::family_ = nullptr;
Site* ServeTest::site_ = nullptr;
HttpServer* ServeTest::server_ = nullptr;
std::thread* ServeTest::thread_ = nullptr;
int ServeTest::port_ = 0;

TEST_F(ServeTest, StartPageSearchAndPersonPage) {
  auto start = get("/");
  ASSERT_TRUE(start);
  EXPECT_EQ(200, start->status);
  EXPECT_THAT(start->body, HasSubstr("line.ged"));
  EXPECT_THAT(start->body, HasSubstr("9 persons, 7 families"));
  EXPECT_THAT(start->header("Content-Security-Policy"),
              HasSubstr("script-src 'self'"));

  auto found = get("/search?q=child%20line%201990");
  ASSERT_TRUE(found);
  EXPECT_EQ("application/json", found->header("Content-Type"));
  EXPECT_THAT(found->body, HasSubstr("\"count\":1,"));
  EXPECT_THAT(found->body, HasSubstr("\"born\":\"1 Jan 1990 Town\""));

  // The printer's page: the continuation number of position 8 leads to
  // chart 2 (opened where the chart begins, in the same style), names to
  // persons.
  auto person = get("/person/@I1@?style=printer");
  ASSERT_TRUE(person);
  EXPECT_EQ(200, person->status);
  EXPECT_THAT(person->body, HasSubstr("<pre class=\"sheet\">"));
  EXPECT_THAT(person->body, HasSubstr("PEDIGREE CHART"));
  EXPECT_THAT(person->body,
              HasSubstr("<a class=\"chart\" "
                        "href=\"/person/@I1@/chart/2?style=printer#chart\">"));
  EXPECT_THAT(
      person->body,
      HasSubstr("<a class=\"name\" href=\"/person/@I3@?style=printer\">Father3 "
                "Line-3</a>"));
  // The mother, position 3, in a name with quotes.
  EXPECT_THAT(
      person->body,
      HasSubstr("<a class=\"name\" href=\"/person/@I9@?style=printer\">Ann "
                "&quot;O&#39;Hara&quot; Quote-9</a>"));
  EXPECT_THAT(person->body, HasSubstr("Download PDF"));

  // Once the cascade is complete, the page counts its charts.
  ASSERT_TRUE(get("/person/@I1@/pedigree.rpt"));
  auto second = get("/person/@I1@/chart/2?style=printer");
  ASSERT_TRUE(second);
  EXPECT_EQ(200, second->status);
  EXPECT_THAT(second->body, HasSubstr("Chart 2<span class=\"count\"> of 3"));
  EXPECT_THAT(second->body, Not(HasSubstr("data-status")));
  // Its root line leads back to chart 1; its person 1 is position 8 of
  // chart 1, and the names of it and of its ancestors are links.
  EXPECT_THAT(
      second->body,
      HasSubstr("<a class=\"chart\" "
                "href=\"/person/@I1@?style=printer#chart\">Number 1 on"));
  EXPECT_THAT(
      second->body,
      HasSubstr("<a class=\"name\" href=\"/person/@I4@?style=printer\">Father4 "
                "Line-4</a>"));
  EXPECT_THAT(
      second->body,
      HasSubstr("<a class=\"name\" href=\"/person/@I7@?style=printer\">Father7 "
                "Line-7</a>"));
}

// The cascades' reports are files of the work folder, kept while the cache
// holds them or a reply still sends them, and removed after.
TEST_F(ServeTest, KeptFilesGoWithTheirCascade) {
  const std::string work = files_->file("small");
  ::mkdir(work.c_str(), 0700);
  auto keptFiles = [&work] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work)) {
      n += entry.path().filename().string().rfind("kept-", 0) == 0;
    }
    return n;
  };
  {
    Site small(*family_, work, 1, "pedigree-serve");  // keeps only the newest
    Reply first = small.answer("/person/@I1@/pedigree.rpt", {});
    ASSERT_TRUE(first.file);
    EXPECT_EQ(2, keptFiles());  // the report and the index
    Reply second = small.answer("/person/@I3@/pedigree.rpt", {});
    ASSERT_TRUE(second.file);
    EXPECT_EQ(4, keptFiles());  // the first is dropped, but still being sent
    const std::string head = first.file->read(0, 200);
    EXPECT_THAT(head, HasSubstr("PEDIGREE CHART"));
    first.file.reset();
    // The cache lets go of the first once the chart thread has counted the
    // second, which may come just after the second's reply.
    // On a loaded machine that takes a while: wait for it, up to 20 s.
    for (int i = 0; i < 2000 && keptFiles() != 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(2, keptFiles());
  }
  EXPECT_EQ(0, keptFiles());
}

TEST_F(ServeTest, TextOfTheFileIsEscapedEverywhere) {
  for (const char* path : {"/person/@I2@", "/person/@I1@", "/find?q=script",
                           "/person/@I1@/index", "/person/@I9@"}) {
    SCOPED_TRACE(path);
    auto page = get(path);
    ASSERT_TRUE(page);
    EXPECT_EQ(200, page->status);
    EXPECT_THAT(page->body, Not(HasSubstr("<script>alert")));
    EXPECT_THAT(page->body, Not(HasSubstr("<b>markup")));
    EXPECT_THAT(page->body, Not(HasSubstr("\"O'Hara\"")));
  }
  EXPECT_THAT(get("/person/@I2@")->body,
              HasSubstr("<h1>&lt;script&gt;alert(1) Line</h1>"));
  EXPECT_THAT(get("/person/@I1@")->body,
              HasSubstr("&lt;b&gt;markup&lt;/b&gt; &amp; more"));
  EXPECT_THAT(get("/search?q=script")->body,
              HasSubstr("\"name\":\"\\u003cscript\\u003ealert(1) Line\""));
}

TEST_F(ServeTest, DownloadsAreTheRunsResults) {
  auto report = get("/person/@I1@/pedigree.rpt");
  ASSERT_TRUE(report);
  EXPECT_EQ(200, report->status);
  EXPECT_THAT(report->header("Content-Disposition"), HasSubstr("pedigree.rpt"));
  EXPECT_THAT(report->body, HasSubstr("PEDIGREE CHART"));
  auto pdf = get("/person/@I1@/charts.pdf");
  ASSERT_TRUE(pdf);
  EXPECT_EQ(200, pdf->status);
  EXPECT_EQ("application/pdf", pdf->header("Content-Type"));
  EXPECT_EQ(0u, pdf->body.rfind("%PDF-", 0));
  // A typeset chart as a picture, under the same security policy as the
  // pages: it holds no script and needs none.
  if (!ChartPictures::typesets()) return;
  auto svg = get("/person/@I1@/chart/2.svg");
  ASSERT_TRUE(svg);
  EXPECT_EQ(200, svg->status);
  EXPECT_EQ("image/svg+xml", svg->header("Content-Type"));
  EXPECT_THAT(svg->header("Content-Security-Policy"),
              HasSubstr("default-src 'none'"));
  EXPECT_EQ("nosniff", svg->header("X-Content-Type-Options"));
  EXPECT_THAT(svg->body, HasSubstr("<svg id=\"chart-2\""));
  EXPECT_THAT(svg->body, Not(HasSubstr("<script")));
}

TEST_F(ServeTest, WhatDoesNotExistIsNotFound) {
  for (const char* path :
       {"/person/@I99@", "/person/@I1@/chart/4", "/person/@I1@/chart/x",
        "/person/@I1@?spouse=@I99@", "/static/page.html", "/static/x.css",
        "/static/../../etc/passwd", "/etc/passwd", "/person/@I1@/../../x",
        "/person/%2e%2e/%2e%2e/etc/passwd", "/nothing"}) {
    SCOPED_TRACE(path);
    auto answer = get(path);
    ASSERT_TRUE(answer);
    EXPECT_EQ(404, answer->status);
    EXPECT_THAT(answer->body, HasSubstr("<a href=\"/\">Back to the start</a>"));
  }
}

TEST_F(ServeTest, OnlyGetAndHead) {
  http::Client client(port_);
  for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(405, client.send(method, "/")->status);
  }
  auto head = client.send("HEAD", "/");
  EXPECT_EQ(200, head->status);
  EXPECT_TRUE(head->body.empty());
}

TEST_F(ServeTest, HostHeaderMustNameThisServer) {
  const std::string port = std::to_string(port_);
  struct Case {
    std::string host;
    int status;
  };
  const Case cases[] = {
      {"127.0.0.1:" + port, 200},
      {"localhost:" + port, 200},
      {"LOCALHOST:" + port, 200},
      {"localhost", 200},
      {"evil.example", 403},
      {"evil.example:" + port, 403},
      {"localhost:1", 403},
      {"127.0.0.2:" + port, 403},
      {"localhost.evil.example", 403},
      {"", 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    auto answer = get("/", {{"Host", c.host}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(c.status, answer->status);
  }
  EXPECT_THAT(raw("GET / HTTP/1.0\r\n\r\n"), HasSubstr(" 403 "));
}

TEST_F(ServeTest, MalformedAndHugeRequestsAreRefused) {
  EXPECT_THAT(raw("GARBAGE\r\n\r\n"), HasSubstr(" 400 "));
  EXPECT_THAT(raw("GET /" + std::string(20000, 'a') +
                  " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n"),
              HasSubstr(" 414 "));
  std::string many = "GET / HTTP/1.1\r\nHost: " + host() + "\r\n";
  for (int i = 0; i < 100; ++i) many += "X-" + std::to_string(i) + ": y\r\n";
  EXPECT_THAT(raw(many + "\r\n"), HasSubstr(" 431 "));
  // A header line longer than the library takes ends the connection.
  EXPECT_THAT(raw("GET / HTTP/1.1\r\nHost: " + host() +
                  "\r\nX: " + std::string(20000, 'b') + "\r\n\r\n"),
              Not(HasSubstr(" 200 ")));
}

// Requests sent as raw bytes. A refused request ends its connection, and
// nothing the client sent with or after it is read as a request: a body
// that holds the start of a request for a person's page, completed by the
// next request of another site's page, never gives that page.
TEST_F(ServeTest, FramingOfRawRequests) {
  const std::string h = "Host: " + host() + "\r\n";
  const std::string person = "GET /person/@I1@ HTTP/1.1\r\n" + h + "X-Pad: ";
  const std::string evil = "GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n";
  struct Case {
    std::string bytes;
    std::vector<int> statuses;
    bool closed;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1\r\n" + h + "\r\n", {200}, false},
      {"GET / HTTP/1.1\n" + h.substr(0, h.size() - 2) + "\n\n", {200}, false},
      {"GET / HTTP/1.1\r\n" + h + "Content-Length: 0\r\n\r\n", {200}, false},
      {"GET / HTTP/1.1\r\n" + h + "\r\nGET / HTTP/1.1\r\n" + h + "\r\n",
       {200, 200},
       false},
      {"GET / HTTP/1.1\r\n" + h + "Connection: close\r\n\r\n", {200}, true},
      {"POST / HTTP/1.1\r\n" + h + "Content-Length: " +
           std::to_string(person.size()) + "\r\n\r\n" + person + evil,
       {413},
       true},
      {"POST / HTTP/1.1\r\n" + h + "\r\n" + person + evil, {405}, true},
      {"GET / HTTP/1.1\r\n" + h + "Content-Length: " +
           std::to_string(person.size()) + "\r\n\r\n" + person + evil,
       {413},
       true},
      {"GET / HTTP/1.1\r\n" + h + "Transfer-Encoding: chunked\r\n\r\n" +
           std::to_string(person.size()) + "\r\n" + person + evil,
       {413},
       true},
      {"GET /person/@I1@ HTTP/1.1\r\nHost: evil.example\r\n" + h + "\r\n",
       {400},
       true},
      {"GET /person/@I1@ HTTP/1.1\r\n" + h + "Host: evil.example\r\n\r\n",
       {400},
       true},
      {std::string("GET /person/@I1@ HTTP/1.1\r\nHost: ") + host() +
           std::string("\0.evil.example\r\n\r\n", 19),
       {400},
       true},
      {"GET / HTTP/1.1\r\n" + h +
           "Content-Length: 0\r\nContent-Length: 0\r\n\r\n",
       {400},
       true},
      {evil + "GET /person/@I1@ HTTP/1.1\r\n" + h + "\r\n", {403}, true},
      {"GET /nothing HTTP/1.1\r\n" + h + "\r\nGET /person/@I1@ HTTP/1.1\r\n" +
           h + "\r\n",
       {404},
       true},
      {"GARBAGE\r\n\r\nGET /person/@I1@ HTTP/1.1\r\n" + h + "\r\n",
       {400},
       true},
      {"GET / HTTP/1.1\r\n" + h + " folded: x\r\n\r\n", {400}, true},
      {"GET / HTTP/1.0\r\n\r\n", {403}, true},
      {"GET / HTTP/2.0\r\n" + h + "\r\n", {505}, true},
      {"GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n" + h + "\r\n",
       {414},
       true},
      {"GET / HTTP/1.1\r\n" + h + "X: " + std::string(20000, 'b') + "\r\n\r\n",
       {431},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 120));
    const Exchange e = exchange(c.bytes);
    EXPECT_EQ(c.statuses, statuses(e.answer));
    EXPECT_EQ(c.closed, e.closed);
    EXPECT_THAT(e.answer, Not(HasSubstr("Father3")));
  }
}

// Header lines sent for ever are cut off at the head's bound, not kept.
TEST_F(ServeTest, AHeadIsBoundedAsItArrives) {
  std::string flood = "GET / HTTP/1.1\r\nHost: " + host() + "\r\n";
  for (int i = 0; flood.size() < (1 << 20); ++i)
    flood += "X-" + std::to_string(i) + ": " + std::string(1000, 'y') + "\r\n";
  const Exchange e = exchange(flood);
  EXPECT_EQ(std::vector<int>{431}, statuses(e.answer));
  EXPECT_TRUE(e.closed);
}

// One range is answered as asked; several, or one past the end, never give
// more than the body.
TEST_F(ServeTest, RangesOfADownload) {
  auto whole = get("/person/@I1@/pedigree.rpt");
  ASSERT_TRUE(whole);
  ASSERT_EQ(200, whole->status);
  EXPECT_EQ("bytes", whole->header("Accept-Ranges"));
  const std::string size = std::to_string(whole->body.size());

  auto part = get("/person/@I1@/pedigree.rpt", {{"Range", "bytes=10-19"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(206, part->status);
  EXPECT_EQ("bytes 10-19/" + size, part->header("Content-Range"));
  EXPECT_EQ(whole->body.substr(10, 10), part->body);

  std::string many = "bytes=0-";
  for (int i = 0; i < 2000; ++i) many += ",0-";
  for (const std::string& range : {many, std::string("bytes=0-,0-")}) {
    auto all = get("/person/@I1@/pedigree.rpt", {{"Range", range}});
    ASSERT_TRUE(all);
    EXPECT_EQ(200, all->status);
    EXPECT_EQ("", all->header("Content-Range"));
    EXPECT_EQ(whole->body, all->body);
  }
  auto past =
      get("/person/@I1@/pedigree.rpt", {{"Range", "bytes=" + size + "-"}});
  ASSERT_TRUE(past);
  EXPECT_EQ(416, past->status);
  EXPECT_EQ("bytes */" + size, past->header("Content-Range"));
}

TEST_F(ServeTest, ACascadeAskedForAtOnceIsMadeOnce) {
  const size_t before = site_->cascadesMade();
  std::vector<std::thread> clients;
  std::atomic<int> ok{0};
  for (int i = 0; i < 8; ++i) {
    clients.emplace_back([&ok] {
      auto answer = get("/person/@I3@/chart/1?spouse=none");
      if (answer && answer->status == 200) ++ok;
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(8, ok.load());
  EXPECT_EQ(before + 1, site_->cascadesMade());
}

// A client that sends its headers a line at a time, each well within the
// wait for the next bytes, is cut off when the whole request is overdue.
TEST_F(ServeTest, ASlowClientIsCutOff) {
  ServerLimits limits;
  limits.connection.read = Milliseconds(1000);
  limits.connection.request = Milliseconds(1500);
  HttpServer strict(*site_, "127.0.0.1", limits);
  const int port = strict.bind(0);
  ASSERT_GT(port, 0);
  std::thread serving([&strict] { strict.serve(); });
  strict.waitUntilReady();

  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to));
  const std::string first =
      "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
  ASSERT_GT(::send(fd, first.data(), first.size(), MSG_NOSIGNAL), 0);
  int sent = 0;
  bool cut = false;
  for (; sent < 40 && !cut; ++sent) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string line = "X-" + std::to_string(sent) + ": y\r\n";
    cut = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) < 0;
    char byte;
    cut = cut || ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
  }
  ::close(fd);
  EXPECT_TRUE(cut);
  EXPECT_LT(sent, 20);  // the 40 lines would take 8 s

  // A client that sends its request at once is answered by the same server.
  http::Client client(port);
  auto answer = client.get("/");
  ASSERT_TRUE(answer);
  EXPECT_EQ(200, answer->status);
  strict.stop();
  serving.join();
}

TEST(HostAllowed, AddressesAndNames) {
  EXPECT_TRUE(hostAllowed("[::1]:80", "::1", 80));
  EXPECT_FALSE(hostAllowed("[::1]:81", "::1", 80));
  EXPECT_TRUE(hostAllowed("192.168.1.5:80", "0.0.0.0", 80));
  EXPECT_FALSE(hostAllowed("attacker.example:80", "0.0.0.0", 80));
  EXPECT_FALSE(hostAllowed("192.168.1.5:80", "127.0.0.1", 80));
}

}  // namespace
}  // namespace pedigree_serve
