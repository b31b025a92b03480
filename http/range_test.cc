/*
 * Runs rangeOf on a table of Range headers against a length of 100 and compares the kind it gives
 * and, for a part, the bounds. The end is exclusive, so "0-9" expects 0 and 10, and "-10" expects
 * the last ten bytes, 90 to 100.
 */
#include "http/range.h"

#include "gtest/gtest.h"

namespace http {
namespace {

TEST(Range, OneRangeIsAPartAnythingElseTheWhole) {
  using K = RangeAsked::Kind;
  struct Case {
    const char* header;
    K kind;
    std::size_t first, end;
  };
  const Case cases[] = {
      {"bytes=0-9", K::kPart, 0, 10},
      {"bytes=10-", K::kPart, 10, 100},
      {"bytes=-10", K::kPart, 90, 100},
      {"bytes=-1000", K::kPart, 0, 100},
      {"bytes=90-1000", K::kPart, 90, 100},
      {"Bytes = 5-5", K::kWhole, 0, 0},  // no blank before '='
      {"BYTES=5-5", K::kPart, 5, 6},
      {"bytes=100-", K::kUnsatisfiable, 0, 0},
      {"bytes=-0", K::kUnsatisfiable, 0, 0},
      {"bytes=0-,0-", K::kWhole, 0, 0},
      {"bytes=0-1,5-6", K::kWhole, 0, 0},
      {"bytes=9-2", K::kWhole, 0, 0},
      {"bytes=x-2", K::kWhole, 0, 0},
      {"bytes=-", K::kWhole, 0, 0},
      {"items=0-2", K::kWhole, 0, 0},
      {"bytes=99999999999999999999999-", K::kWhole, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const RangeAsked r = rangeOf(c.header, 100);
    EXPECT_EQ(c.kind, r.kind);
    if (c.kind == K::kPart) {
      EXPECT_EQ(c.first, r.first);
      EXPECT_EQ(c.end, r.end);
    }
  }
  // This makes 2001 ranges in one header, which must come out like the two-range rows above.
  std::string many = "bytes=0-";
  for (int i = 0; i < 2000; ++i) many += ",0-";
  EXPECT_EQ(K::kWhole, rangeOf(many, 100).kind);
}

}  // namespace
}  // namespace http
