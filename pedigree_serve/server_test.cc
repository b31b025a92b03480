// The server in this process on 127.0.0.1 and a port of its own, asked by a
// client over loopback, on a small family made here with hostile names.
#include <arpa/inet.h>
#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "family_file/family.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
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

  static httplib::Result get(const std::string& path,
                             const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port_);
    return client.Get(path, headers);
  }

  // What the server answers to bytes sent as they are, up to 64 KiB.
  static std::string raw(const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      ::close(fd);
      return "";
    }
    timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    (void)!::write(fd, bytes.data(), bytes.size());
    std::string answer;
    char buffer[4096];
    for (ssize_t n; answer.size() < 65536 &&
                    (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
      answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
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
  EXPECT_THAT(start->get_header_value("Content-Security-Policy"),
              HasSubstr("script-src 'self'"));

  auto found = get("/search?q=child%20line%201990");
  ASSERT_TRUE(found);
  EXPECT_EQ("application/json", found->get_header_value("Content-Type"));
  EXPECT_THAT(found->body, HasSubstr("\"count\":1,"));
  EXPECT_THAT(found->body, HasSubstr("\"born\":\"1 Jan 1990 Town\""));

  auto person = get("/person/@I1@");
  ASSERT_TRUE(person);
  EXPECT_EQ(200, person->status);
  EXPECT_THAT(person->body, HasSubstr("<pre class=\"sheet\">"));
  EXPECT_THAT(person->body, HasSubstr("PEDIGREE CHART"));
  // The continuation number of position 8 leads to chart 2, names to persons.
  EXPECT_THAT(person->body,
              HasSubstr("<a class=\"chart\" href=\"/person/@I1@/chart/2\">"));
  EXPECT_THAT(
      person->body,
      HasSubstr("<a class=\"name\" href=\"/person/@I3@\">Father3 Line</a>"));
  // The mother, position 3, in a name with quotes.
  EXPECT_THAT(person->body,
              HasSubstr("<a class=\"name\" href=\"/person/@I9@\">Ann "
                        "&quot;O&#39;Hara&quot; Quote</a>"));
  EXPECT_THAT(person->body, HasSubstr("Download PDF"));

  // Once the cascade is complete, the page counts its charts.
  ASSERT_TRUE(get("/person/@I1@/pedigree.rpt"));
  auto second = get("/person/@I1@/chart/2");
  ASSERT_TRUE(second);
  EXPECT_EQ(200, second->status);
  EXPECT_THAT(second->body, HasSubstr("Chart 2 of 3"));
  // Its root line leads back to chart 1; its person 1 is position 8 of
  // chart 1, and the names of it and of its ancestors are links.
  EXPECT_THAT(
      second->body,
      HasSubstr("<a class=\"chart\" href=\"/person/@I1@\">Number 1 on"));
  EXPECT_THAT(
      second->body,
      HasSubstr("<a class=\"name\" href=\"/person/@I4@\">Father4 Line</a>"));
  EXPECT_THAT(
      second->body,
      HasSubstr("<a class=\"name\" href=\"/person/@I7@\">Father7 Line</a>"));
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
  EXPECT_THAT(report->get_header_value("Content-Disposition"),
              HasSubstr("pedigree.rpt"));
  EXPECT_THAT(report->body, HasSubstr("PEDIGREE CHART"));
  auto pdf = get("/person/@I1@/charts.pdf");
  ASSERT_TRUE(pdf);
  EXPECT_EQ(200, pdf->status);
  EXPECT_EQ("application/pdf", pdf->get_header_value("Content-Type"));
  EXPECT_EQ(0u, pdf->body.rfind("%PDF-", 0));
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
  httplib::Client client("127.0.0.1", port_);
  EXPECT_EQ(405, client.Post("/", "x", "text/plain")->status);
  EXPECT_EQ(405, client.Put("/", "x", "text/plain")->status);
  EXPECT_EQ(405, client.Delete("/")->status);
  EXPECT_EQ(405, client.Options("/")->status);
  auto head = client.Head("/");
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
  httplib::Client client("127.0.0.1", port);
  auto answer = client.Get("/");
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
