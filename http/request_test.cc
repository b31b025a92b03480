/*
 * Feeds whole heads to readHead as text and checks what comes out: the fields of a Request, the
 * keep-alive choice, or a refusal with its status. headEnd is checked on its own by the offsets it
 * returns. The refusal table relies on the order in which readHead makes its checks, since some
 * rows break more than one rule.
 */
#include "http/request.h"

#include "gtest/gtest.h"

namespace http {
namespace {

// The empty braces give the default limits: 8192 bytes for the request line, 16384 for the head
// and 64 header lines.
HeadReading read(const std::string& head) { return readHead(head, {}); }

TEST(RequestHead, WellFormedHeadsAreRead) {
  // Accept carries blanks on both sides and X-Empty has no value; both are accepted, and the
  // blanks must be gone from the value.
  const HeadReading r = read(
      "GET /find?q=john+smith%20jr&spouse=%40I2%40&q=second HTTP/1.1\r\n"
      "Host: 127.0.0.1:8357\r\nAccept:  text/html \r\nX-Empty:\r\n\r\n");
  ASSERT_TRUE(r.request);
  EXPECT_EQ("GET", r.request->method);
  EXPECT_EQ("/find", r.request->path);
  EXPECT_EQ("john smith jr", r.request->param("q"));  // the first of two
  EXPECT_EQ("@I2@", r.request->param("spouse"));
  EXPECT_EQ("127.0.0.1:8357", r.request->host);
  ASSERT_NE(nullptr, r.request->header("accept"));
  EXPECT_EQ("text/html", *r.request->header("accept"));
  EXPECT_TRUE(r.request->keepAlive);

  // Line ends in LF alone, blank lines before the request line, a path
  // whose escapes give letters beyond ASCII.
  const HeadReading lf =
      read("\r\n\nHEAD /person/%C3%BC HTTP/1.0\nHost: x\n\n");
  ASSERT_TRUE(lf.request);
  EXPECT_EQ("HEAD", lf.request->method);
  EXPECT_EQ("/person/\xC3\xBC", lf.request->path);
  EXPECT_FALSE(lf.request->keepAlive);  // HTTP/1.0 unless it asks
}

TEST(RequestHead, KeepAliveAsTheClientAsks) {
  struct Case {
    const char* head;
    bool keepAlive;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1\r\nHost: h\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nHost: h\r\nConnection: Close\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nHost: h\r\nConnection: upgrade, close\r\n\r\n",
       false},
      {"GET / HTTP/1.0\r\nHost: h\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nHost: h\r\nConnection: keep-alive\r\n\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    const HeadReading r = read(c.head);
    ASSERT_TRUE(r.request);
    EXPECT_EQ(c.keepAlive, r.request->keepAlive);
  }
}

// Every head that has two readings, announces a body or breaks a bound is
// refused, with the status that says which.
TEST(RequestHead, RefusedHeads) {
  std::string many = "GET / HTTP/1.1\r\nHost: h\r\n";
  // With Host this makes 66 header lines, two above the limit of 64, yet under 700 bytes, so the
  // count and not the size causes the 431.
  for (int i = 0; i < 65; ++i) many += "X-" + std::to_string(i) + ": y\r\n";
  struct Case {
    // A std::string, because one head holds a zero byte; that row gives its length, 29, as a plain
    // literal would be cut at the zero.
    std::string head;
    int status;
  };
  const Case cases[] = {
      {"GARBAGE\r\n\r\n", 400},
      {"GET /  HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET / HTTP/1.1 x\r\nHost: h\r\n\r\n", 400},
      {"GET / http/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET / HTTP/2.0\r\nHost: h\r\n\r\n", 505},
      {"GET / HTTP/1.1\r\n\r\n", 400},  // no Host
      {"GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: a\r\nhost: a\r\n\r\n", 400},
      {std::string("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 29), 400},
      {"GET / HTTP/1.1\r\nHost: a b\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: \xC3\xA4\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost : h\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: h\r\n X: folded\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: h\rX: y\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: h\r\nX: a\x01z\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: h\r\nNo colon\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n"
       "Content-Length: 0\r\n\r\n",
       400},
      {"GET / HTTP/1.1\r\nHost: h\r\nContent-Length: -1\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\n", 413},
      {"GET / HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n", 413},
      {"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 12\r\n\r\n", 413},
      {"POST / HTTP/1.1\r\nHost: h\r\n\r\n", 405},
      {"OPTIONS * HTTP/1.1\r\nHost: h\r\n\r\n", 405},
      {"GET http://evil.example/ HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET /a%zz HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET /a%00b HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET /a?q=%0a HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET /a#b HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: h\r\n\r\n", 414},
      {"GET / HTTP/1.1\r\nHost: h\r\nX: " + std::string(17000, 'b') +
           "\r\n\r\n",
       431},
      {many + "\r\n", 431},
  };
  for (const Case& c : cases) {
    // Some heads run to thousands of characters, so the trace shows only the start.
    SCOPED_TRACE(c.head.substr(0, 80));
    const HeadReading r = read(c.head);
    EXPECT_FALSE(r.request);
    EXPECT_EQ(c.status, r.status);
    EXPECT_FALSE(r.reason.empty());
  }
}

TEST(RequestHead, WhereAHeadEnds) {
  EXPECT_EQ(0u, headEnd("GET / HTTP/1.1\r\nHost: h\r\n"));
  // 16 bytes of request line, 9 of Host and 2 for the empty line make 27; the "GET" after them is
  // not counted.
  EXPECT_EQ(27u, headEnd("GET / HTTP/1.1\r\nHost: h\r\n\r\nGET"));
  EXPECT_EQ(24u, headEnd("GET / HTTP/1.1\nHost: h\n\nGET"));
  // A CR without its LF does not yet end the head.
  EXPECT_EQ(0u, headEnd("GET / HTTP/1.1\r\nHost: h\r\n\r"));
}

}  // namespace
}  // namespace http
