#include "run/index_compare.h"

#include <gtest/gtest.h>

#include "fsort/sort_params.h"

namespace run {
namespace {

static_assert(std::is_same_v<decltype(&compareIndexLines), fsort::CompareFn>);

int compareTexts(const char* a, const char* b) {
  return compareIndexLines(&a, &b);
}

struct OrderCase {
  const char* first;
  const char* second;
  int expected;
};

constexpr OrderCase kOrder[] = {
    {"SMITH John", "smith john", 0},  // A to Z fold both ways
    {"Adams", "adams", 0},
    {"abc", "ABD", -1},  // decided after folding
    {"ABD", "abc", 1},
    {"B", "a", 1},   // folded, not raw: 'B' < 'a' raw
    {"[", "A", -1},  // the six sort before all letters
    {"_", "z", -1},
    {"`", "a", -1},
    {"Z", "[", 1},
    {"{", "z", 1},               // above the letters stays above
    {"Smith ", "Smithson", -1},  // blank before any letter
    {"Smith", "Smith ", -1},     // a prefix sorts first
    {"", "", 0},
    {"\xC9", "\xE9", -1},  // accented letters are not folded
    {"\xE9", "z", 1},      // bytes are unsigned
    {"a 1", "a 2", -1},
};

TEST(CompareIndexLines, FoldsOnlyCapitalLettersAndComparesUnsigned) {
  for (const auto& c : kOrder) {
    SCOPED_TRACE(std::string(c.first) + " vs " + c.second);
    EXPECT_EQ(c.expected, compareTexts(c.first, c.second));
    EXPECT_EQ(-c.expected, compareTexts(c.second, c.first));
  }
}

}  // namespace
}  // namespace run
