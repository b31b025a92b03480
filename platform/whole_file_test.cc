/*
 * Runs both readers on files written to a temporary directory, on a device and on paths that must
 * fail. Contents are compared byte by byte with a generated pattern, and failures by the errno
 * left behind.
 */
#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

// Bytes of every value, longer than a few pieces.
std::string sampleBytes(size_t size) {
  // The i / 251 term shifts the pattern as it goes on, so that it does not simply repeat every 256
  // bytes: byte 0 is 0, but byte 256 is (1792 + 1) & 0xFF = 1. A block read twice or out of place
  // would thus show.
  std::string bytes;
  for (size_t i = 0; i < size; ++i) {
    bytes.push_back(static_cast<char>((i * 7 + i / 251) & 0xFF));
  }
  return bytes;
}

TEST(ReadWholeFile, ReadsEveryByte) {
  testing_support::TempDir dir;
  for (size_t size : {0, 1, 4096, 65536, 65537, 200000}) {
    SCOPED_TRACE(size);
    const std::string bytes = sampleBytes(size);
    dir.write("file", bytes);
    // Starts non-empty, so that size 0 also proves that earlier contents are dropped.
    std::string read = "old contents";
    ASSERT_TRUE(readWholeFile(dir.file("file"), read));
    EXPECT_TRUE(read == bytes);
    ASSERT_TRUE(
        readWholeFile(dir.file("file"), read, FileKinds::kOrdinaryOnly));
    EXPECT_TRUE(read == bytes);
  }
}

TEST(ReadWholeFile, DevicesAreReadUnlessOnlyOrdinaryFilesAre) {
  std::string read = "x";
  ASSERT_TRUE(readWholeFile("/dev/null", read));
  EXPECT_EQ("", read);
  errno = 0;
  EXPECT_FALSE(readWholeFile("/dev/null", read, FileKinds::kOrdinaryOnly));
  EXPECT_EQ(EISDIR, errno);
}

TEST(ReadWholeFile, FailuresSetErrno) {
  testing_support::TempDir dir;
  ASSERT_EQ(0, ::mkdir(dir.file("directory").c_str(), 0755));
  struct Case {
    const char* name;
    FileKinds accept;
    int error;
  };
  // A directory can be opened for reading, so with kAny the error comes from the read itself; with
  // kOrdinaryOnly it is set after the check of the file's type.
  const Case cases[] = {
      {"missing", FileKinds::kAny, ENOENT},
      {"directory", FileKinds::kAny, EISDIR},
      {"directory", FileKinds::kOrdinaryOnly, EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string read;
    // Cleared so that the value compared below comes from this call and not from an earlier one.
    errno = 0;
    EXPECT_FALSE(readWholeFile(dir.file(c.name), read, c.accept));
    EXPECT_EQ(c.error, errno);
    errno = 0;
    EXPECT_FALSE(readFileInPieces(
        dir.file(c.name), 16, [](std::string_view) {}, c.accept));
    EXPECT_EQ(c.error, errno);
  }
}

TEST(ReadFileInPieces, PiecesOfTheGivenSizeThenTheRest) {
  testing_support::TempDir dir;
  for (size_t size : {0, 1, 15, 16, 17, 48, 1000}) {
    SCOPED_TRACE(size);
    const std::string bytes = sampleBytes(size);
    dir.write("file", bytes);
    std::vector<size_t> sizes;
    std::string joined;
    ASSERT_TRUE(
        readFileInPieces(dir.file("file"), 16, [&](std::string_view piece) {
          sizes.push_back(piece.size());
          joined.append(piece);
        }));
    EXPECT_TRUE(joined == bytes);
    for (size_t i = 0; i < sizes.size(); ++i) {
      // The last piece holds 1 to 16 bytes, never 0: size 17 ends with 1, size 48 with a full 16.
      EXPECT_EQ(i + 1 < sizes.size() ? 16u : (size - 1) % 16 + 1, sizes[i]);
    }
    // Rounded up: 17 bytes make 2 pieces, 48 make 3, and an empty file makes none.
    EXPECT_EQ((size + 15) / 16, sizes.size());
  }
}

}  // namespace
}  // namespace platform
