#include "gedcom_index/xref_pool.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace gedcom_index {
namespace {

// Xrefs with numbers and without: each is one of its own, and comes back
// as it was written.
constexpr const char* kXrefs[] = {
    "@I12@", "@I0012@",      "@I012@",       "@I0@",  "@I00@",
    "@F12@", "@XY12345678@", "@I123456789@", "@abc@", "@12@",
    "@I1a@", "@I16777216@",  "@ABCDE1@",     "@I-1@", "@P7@",
};

TEST(XrefPool, EveryXrefIsOneOfItsOwnAndKeepsItsSpelling) {
  XrefPool pool;
  std::set<std::uint32_t> ids;
  for (const char* xref : kXrefs) {
    SCOPED_TRACE(xref);
    const std::uint32_t id = pool.add(xref);
    EXPECT_TRUE(ids.insert(id).second);
    EXPECT_EQ(id, pool.add(xref));
    EXPECT_EQ(id, pool.find(xref));
    EXPECT_EQ(xref, pool.text(id));
    EXPECT_LT(id, 1u << 30);
  }
  // Xrefs never added name no record.
  for (const char* xref : {"@I13@", "@Q1@", "@abd@"}) {
    const std::uint32_t id = pool.find(xref);
    EXPECT_TRUE(id == XrefPool::kAbsent ||
                pool.record(id) == XrefPool::kNoRecord)
        << xref;
  }
}

TEST(XrefPool, TheFirstRecordOfAnXrefCountsAlsoWhenAdopted) {
  XrefPool first;
  for (const char* xref : kXrefs) first.define(first.add(xref), 1);
  XrefPool joined;
  XrefPool::Adoption learned;
  for (const char* xref : kXrefs) {
    SCOPED_TRACE(xref);
    const std::uint32_t id = joined.adopt(first, first.find(xref), learned);
    EXPECT_EQ(xref, joined.text(id));
    EXPECT_EQ(XrefPool::kNoRecord, joined.record(id));
    EXPECT_TRUE(joined.define(id, 7));
    EXPECT_FALSE(joined.define(id, 8));
    EXPECT_EQ(7u, joined.record(id));
  }
  // A pool whose spellings came in another order gives the same numbers.
  XrefPool other;
  for (auto it = std::rbegin(kXrefs); it != std::rend(kXrefs); ++it) {
    other.add(*it);
  }
  XrefPool::Adoption again;
  for (const char* xref : kXrefs) {
    EXPECT_EQ(joined.find(xref), joined.adopt(other, other.find(xref), again))
        << xref;
  }
}

}  // namespace
}  // namespace gedcom_index
