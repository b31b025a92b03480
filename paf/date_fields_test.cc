/*
 * Tests the packed date layout from three sides: a table of fields with their expected bytes, a
 * round trip of each single bit, and values too large for their fields. The table pins the
 * position of the bits, which a round trip alone can't do, as two functions wrong in the same way
 * would still undo each other.
 */
#include "paf/date_fields.h"

#include <gtest/gtest.h>

#include <array>

namespace paf {
namespace {

struct FieldsCase {
  DateFields fields;
  std::array<uint8_t, 4> bytes;
};

// Each field alone at its largest value shows where its bits lie.
constexpr FieldsCase kFieldCases[] = {
    {{1850, 3, 15, kModifierBefore, 0}, {0x73, 0xA1, 0xBC, 0x00}},
    {{1850, 2, 10, kModifierExact, 1}, {0x73, 0xA1, 0x2A, 0x01}},
    {{1900, kStatusInfant, 0, kModifierExact, 0}, {0x76, 0xCA, 0x02, 0x00}},
    {{0, kStatusSubmitted, 0, kModifierExact, 0}, {0x00, 0x07, 0x02, 0x00}},
    {{0, kNoMonth, 0, kModifierBefore, 5}, {0x00, 0x00, 0x00, 0x05}},
    {{kMaxDateYear, 0, 0, kModifierBefore, 0}, {0xFF, 0xF0, 0x00, 0x00}},
    {{0, 31, 0, kModifierBefore, 0}, {0x00, 0x0F, 0x80, 0x00}},
    {{0, 0, 31, kModifierBefore, 0}, {0x00, 0x00, 0x7C, 0x00}},
    {{0, 0, 0, kModifierAfter, 0}, {0x00, 0x00, 0x03, 0x00}},
    {{0, 0, 0, kModifierBefore, kMaxDualYearOffset}, {0x00, 0x00, 0x00, 0xFF}},
};

TEST(DateFields, EncodeAndDecodeAreInverse) {
  for (const FieldsCase& c : kFieldCases) {
    // The trace joins year and month code, 185003 for March 1850; rows with neither show 0.
    SCOPED_TRACE(c.fields.year * 100 + c.fields.monthCode);
    const PafDate date = encodeDate(c.fields);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.bytes[i], date.bytes[i]) << i;
    const DateFields back = decodeDate(date);
    EXPECT_EQ(c.fields.year, back.year);
    EXPECT_EQ(c.fields.monthCode, back.monthCode);
    EXPECT_EQ(c.fields.day, back.day);
    EXPECT_EQ(c.fields.modifier, back.modifier);
    EXPECT_EQ(c.fields.dualYearOffset, back.dualYearOffset);
  }
}

TEST(DateFields, EveryBitBelongsToOneField) {
  // One bit set at a time: decoding and encoding again gives the same bytes,
  // so no bit is lost or shared between two fields.
  for (int bit = 0; bit < 32; ++bit) {
    SCOPED_TRACE(bit);
    PafDate date{};
    // Bit 23, for example, is 0x80 in byte 2, the lowest bit of the month code, and decodes as
    // month 1.
    date.bytes[bit / 8] = static_cast<uint8_t>(1u << (bit % 8));
    const PafDate back = encodeDate(decodeDate(date));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(date.bytes[i], back.bytes[i]) << i;
  }
}

TEST(DateFields, FieldsKeepOnlyTheBitsTheyHaveRoomFor) {
  // Each value lies one full range above the one expected. The year is 5946, or 0x173A; the cast
  // to a byte drops the leading 1 and leaves 0x73A, 1850. Without its mask, month code 35 would
  // set the year's lowest bit and turn 1850 into 1851.
  const PafDate date = makeDate(kMaxDateYear + 1 + 1850, 32 + 3, 32 + 15,
                                4 + kModifierAbout, 256 + 1);
  const DateFields f = decodeDate(date);
  EXPECT_EQ(1850u, f.year);
  EXPECT_EQ(3u, f.monthCode);
  EXPECT_EQ(15u, f.day);
  EXPECT_EQ(kModifierAbout, f.modifier);
  EXPECT_EQ(1u, f.dualYearOffset);
}

}  // namespace
}  // namespace paf
