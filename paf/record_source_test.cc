/*
 * Holds the file and the memory source to the same reading rules. The expected result is worked
 * out separately from the plain bytes, then compared with what readRecord delivers from each
 * source. Further tests cover large offsets, the header count, and names that do not open as a
 * file.
 */
#include "paf/record_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace paf {
namespace {

using namespace std::string_literals;

constexpr size_t kLength = 7;

// A header record and three records of 7 bytes, record n holding the bytes
// 10 * n + 1 to 10 * n + 7.
std::string threeRecords() {
  // The blank, the digit and five zeros fill the 7 bytes of record 0, so record 1 starts at byte
  // 7.
  std::string bytes = " 3\0\0\0\0\0"s;
  for (int n = 1; n <= 3; ++n) {
    for (size_t i = 1; i <= kLength; ++i) {
      bytes.push_back(static_cast<char>(10 * n + i));
    }
  }
  return bytes;
}

// What readRecord gives: the record's bytes as delivered, and the count.
struct Read {
  std::string bytes;
  size_t delivered;
  bool operator==(const Read&) const = default;
};

Read readOf(const RecordSource& source, uint16_t n) {
  // The filling is not zero, so every zero in the result must have been written by readRecord.
  std::vector<uint8_t> buffer(kLength, 0xAA);
  const size_t delivered = readRecord(source, kLength, n, buffer.data());
  return {std::string(buffer.begin(), buffer.end()), delivered};
}

// The record as the rules say: the bytes the file holds, zeros after.
Read expected(const std::string& file, uint16_t n) {
  const size_t start = n * kLength;
  // The test on the start comes first because substr throws when it begins beyond the end of the
  // string.
  std::string held = start < file.size() ? file.substr(start, kLength) : "";
  const size_t delivered = held.size();
  held.resize(kLength, '\0');
  return {held, delivered};
}

TEST(RecordSource, FileAndMemoryReadEveryCutAlike) {
  const std::string whole = threeRecords();
  testing_support::TempDir dir;
  // Cuts the 28 bytes at every length. With a cut at 10, record 1 starts at byte 7 and delivers 3
  // bytes followed by four zeros; records 4 and 5 lie past the end even of the whole file.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const std::string bytes = whole.substr(0, cut);
    dir.write("file", bytes);
    const FileRecords file = FileRecords::open(dir.file("file"));
    ASSERT_TRUE(file.isOpen());
    const MemoryRecords memory(bytes);
    for (uint16_t n = 0; n <= 5; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(expected(bytes, n), readOf(file, n));
      EXPECT_EQ(expected(bytes, n), readOf(memory, n));
    }
  }
}

TEST(RecordSource, RecordsPastSixteenBitOffsets) {
  // Record 65535 of 7-byte records starts at byte 458745.
  std::string bytes(65535 * kLength, '\0');
  // An offset kept in 16 bits would wrap from 458745 to 65529, where there are only zeros, so the
  // letters show that the full offset was used.
  bytes += "ABCDEFG";
  testing_support::TempDir dir;
  dir.write("file", bytes);
  const Read last{"ABCDEFG", kLength};
  EXPECT_EQ(last, readOf(FileRecords::open(dir.file("file")), 65535));
  EXPECT_EQ(last, readOf(MemoryRecords(bytes), 65535));
}

TEST(RecordSource, HeaderCount) {
  struct Case {
    std::string header;
    uint16_t count;
  };
  // Counts keep their low 16 bits: 70000 - 65536 is 4464, and 1234567890 leaves 722. A header of
  // one blank has nothing at byte 1, where reading starts, and gives 0.
  const Case cases[] = {
      {" 57       0        ", 57},
      {"1234      0        ", 234},  // byte 0 is not read
      {" 12345678901", 722},         // ten bytes only: 1234567890
      {" 4\0"
       "99"s,
       4},
      {" 70000", 4464},
      {" ", 0},
      {"", 0},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.header));
    dir.write("file", c.header);
    EXPECT_EQ(c.count, readHeaderCount(FileRecords::open(dir.file("file"))));
    EXPECT_EQ(c.count, readHeaderCount(MemoryRecords(c.header)));
  }
}

TEST(FileRecords, WhatIsNoOrdinaryFileDoesNotOpen) {
  testing_support::TempDir dir;
  ASSERT_EQ(0, ::mkdir(dir.file("directory").c_str(), 0755));
  // The two names fail at different points: the missing one in the open call, the directory in the
  // check of the file type after it.
  for (const char* name : {"missing", "directory"}) {
    SCOPED_TRACE(name);
    const FileRecords file = FileRecords::open(dir.file(name));
    EXPECT_FALSE(file.isOpen());
    // A source that is not open still clears the buffer and reports 0 bytes, like a record past
    // the end.
    EXPECT_EQ((Read{std::string(kLength, '\0'), 0}), readOf(file, 0));
    EXPECT_EQ(0, readHeaderCount(file));
  }
}

}  // namespace
}  // namespace paf
