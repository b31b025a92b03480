/*
 * Runs the default record callbacks over small tables of cases and checks that initSortParams
 * clears a struct filled with garbage. The reading and writing tests go through real files in a
 * temporary directory, because the file mode decides how line ends are translated; the comparison
 * needs no file. Results are checked along with the text, since the reader's return value counts
 * more than the characters it stores.
 */
#include "fsort/sort_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fsort {
namespace {

struct ReadCase {
  const char* bytes;
  platform::FileMode mode;
  uint16_t maxRecLen;
  std::vector<std::pair<std::string, uint16_t>> records;  // text, result
};

// With maxRecLen 5 a piece has room for 4 characters and the NUL. "abcdefghij\n" thus gives "abcd"
// and "efgh", each 4 + 1 = 5, then "ij" with its line end, 3.
const ReadCase kReads[] = {
    {"ab\n\ncd\n",
     platform::FileMode::kText,
     5,
     {{"ab", 3}, {"", 1}, {"cd", 3}}},
    {"abcd\nx\n", platform::FileMode::kText, 5, {{"abcd", 5}, {"x", 2}}},
    {"abcd\r\nx\r\n", platform::FileMode::kText, 5, {{"abcd", 5}, {"x", 2}}},
    {"abcdefghij\n",
     platform::FileMode::kText,
     5,
     {{"abcd", 5}, {"efgh", 5}, {"ij", 3}}},
    {"abcdefgh\n", platform::FileMode::kText, 5, {{"abcd", 5}, {"efgh", 5}}},
    {"ab\ncd", platform::FileMode::kText, 5, {{"ab", 3}, {"cd", 3}}},
    {"abcd", platform::FileMode::kText, 5, {{"abcd", 5}}},
    {"a\rb\n", platform::FileMode::kText, 10, {{"a\rb", 4}}},
    {"ab\r\n", platform::FileMode::kBinary, 10, {{"ab\r", 4}}},
    {"", platform::FileMode::kText, 5, {}},
};

TEST(DefReadLine, RecordsOfLinesPiecesAndLastLines) {
  testing_support::TempDir dir;
  for (const auto& c : kReads) {
    SCOPED_TRACE(c.bytes);
    dir.write("in", c.bytes);
    auto in = platform::FileReader::open(dir.file("in"), c.mode);
    std::vector<std::pair<std::string, uint16_t>> got;
    std::vector<char> dest(c.maxRecLen);
    // An empty line returns 1, so only the end of the input stops the loop.
    while (uint16_t n = defReadLine(in, dest.data(), c.maxRecLen)) {
      ASSERT_LE(n, c.maxRecLen);
      got.emplace_back(dest.data(), n);
    }
    EXPECT_EQ(c.records, got);
  }
}

TEST(DefWriteLine, TextAndOneLineEnd) {
  testing_support::TempDir dir;
  auto out =
      platform::FileWriter::create(dir.file("out"), platform::FileMode::kText);
  EXPECT_EQ(1, defWriteLine(out, "ab"));
  EXPECT_EQ(1, defWriteLine(out, ""));
  out.close();
  EXPECT_EQ("ab\r\n\r\n", dir.read("out"));
}

TEST(DefCompare, UnsignedBytesGiveMinusOneZeroOne) {
  // 0xE9 is 233 as an unsigned byte and sorts after 'z' (122); as a signed char it would be -23
  // and sort before it.
  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {{"a", "a", 0},  {"a", "b", -1},   {"b", "a", 1}, {"", "a", -1},
               {"ab", "a", 1}, {"\xE9", "z", 1}, {"A", "a", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, defCompare(&c.a, &c.b)) << c.a << " " << c.b;
  }
}

TEST(InitSortParams, ClearsEveryField) {
  SortParams p;
  // A nonzero pattern, so that a field left untouched fails a check below.
  std::memset(&p, 0x5A, sizeof p);
  initSortParams(p);
  EXPECT_STREQ("", p.inName);
  EXPECT_STREQ("", p.outName);
  EXPECT_EQ(nullptr, p.compare);
  EXPECT_EQ(nullptr, p.readRec);
  EXPECT_EQ(nullptr, p.writeRec);
  EXPECT_EQ(nullptr, p.dupCompare);
  EXPECT_EQ(0, p.binary | p.fixedLen | p.maxRecLen | p.quiet | p.unique);
}

}  // namespace
}  // namespace fsort
