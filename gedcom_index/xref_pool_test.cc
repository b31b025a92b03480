#include "gedcom_index/xref_pool.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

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

// A pool shared by the parts of a file: the spellings and the unnumbered
// xrefs that records define, made ahead; a part reads every xref against
// it and keeps only the others, which the shared pool adopts.
TEST(XrefPool, PartsShareOnePoolMadeOfTheDefinitions) {
  XrefPool shared;
  XrefPool::SpellingKey i, f;
  ASSERT_TRUE(XrefPool::keyOf("@I5@", i));
  ASSERT_TRUE(XrefPool::keyOf("@F0012@", f));
  EXPECT_FALSE(XrefPool::keyOf("@abc@", f));
  ASSERT_TRUE(XrefPool::keyOf("@F0012@", f));
  StringPool defined;
  const std::string chars = "@abc@@P_x@@abc@";
  const std::uint32_t ends[] = {5, 10, 15};  // @abc@ given twice
  defined.appendAll(chars, ends);
  shared.prepare({i, f}, std::move(defined), 3);
  EXPECT_TRUE(shared.hasSpelling(f));
  EXPECT_EQ(0u, shared.find("@abc@"));  // the first of the two
  EXPECT_EQ(1u, shared.find("@P_x@"));

  XrefPool part;
  std::vector<std::uint32_t> learned;
  for (const char* xref : {"@I5@", "@F0099@", "@abc@", "@P_x@", "@I999@"}) {
    SCOPED_TRACE(xref);
    const std::uint32_t id = part.addBeside(shared, xref);
    EXPECT_EQ(shared.find(xref), id);
    EXPECT_EQ(id, shared.adopt(part, id, learned));
  }
  // Xrefs the shared pool lacks are the part's own until adopted.
  for (const char* xref : {"@zz@", "@Q7@", "@I0005@"}) {
    SCOPED_TRACE(xref);
    const std::uint32_t own = part.addBeside(shared, xref);
    EXPECT_EQ(own, part.addBeside(shared, xref));
    EXPECT_EQ(XrefPool::kAbsent, shared.find(xref));
    const std::uint32_t adopted = shared.adopt(part, own, learned);
    EXPECT_EQ(xref, shared.text(adopted));
    EXPECT_EQ(adopted, shared.find(xref));
    EXPECT_EQ(adopted, shared.adopt(part, own, learned));
    EXPECT_TRUE(shared.define(adopted, 7));
    EXPECT_FALSE(shared.define(adopted, 8));
    EXPECT_EQ(7u, shared.record(adopted));
  }
}

}  // namespace
}  // namespace gedcom_index
