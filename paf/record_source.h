#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where the records of one PAF file are read from: the file itself, one
// positioned read per record, or all of its bytes held in memory. Both read
// alike: record n of a file of `length`-byte records starts at byte
// n * length, and the bytes that the file does not hold read as zero.
//
// The header, at the start of record 0:
//
//   offset 0   10 bytes  " %-9d" rec_count (a blank, then the number)
//   offset 10  10 bytes  first record of the free chain (not read)
namespace paf {

class RecordSource {
 public:
  virtual ~RecordSource() = default;

  // Copies up to `size` bytes from byte `offset` on into `buffer`; gives the
  // number copied: fewer at the end of the file, 0 past it or when there is
  // nothing to read.
  virtual size_t readAt(uint64_t offset, uint8_t* buffer,
                        size_t size) const = 0;
};

// Reads record n into `buffer` (`length` bytes): what the source holds of
// it, zeros after. Gives the number of bytes the source delivered; 0 when it
// holds nothing of the record.
size_t readRecord(const RecordSource& source, size_t length, uint16_t n,
                  uint8_t* buffer);

// The record count of the header: bytes 1 to 10 (byte 0 is skipped) read as
// a decimal text up to a NUL, as platform::decimalLow16 reads it; 0 when the
// file is too short to hold a digit.
uint16_t readHeaderCount(const RecordSource& source);

// A PAF file open for reading; it closes in its destructor and can be
// moved, not copied. Every read is one positioned read of the file.
class FileRecords : public RecordSource {
 public:
  FileRecords() = default;
  ~FileRecords() override;
  FileRecords(FileRecords&& other) noexcept;
  FileRecords& operator=(FileRecords&& other) noexcept;
  FileRecords(const FileRecords&) = delete;
  FileRecords& operator=(const FileRecords&) = delete;

  // Opens `path` read-only. The result is not open when the file cannot be
  // opened or is not an ordinary file (a directory at the name, say); errno
  // then tells why.
  static FileRecords open(const std::string& path);

  bool isOpen() const { return fd_ >= 0; }
  // A read of a file that is not open delivers nothing.
  size_t readAt(uint64_t offset, uint8_t* buffer, size_t size) const override;

 private:
  explicit FileRecords(int fd) : fd_(fd) {}

  int fd_ = -1;
};

// The bytes of a PAF file, read from memory.
class MemoryRecords : public RecordSource {
 public:
  MemoryRecords() = default;
  explicit MemoryRecords(std::string bytes) : bytes_(std::move(bytes)) {}

  size_t size() const { return bytes_.size(); }
  size_t readAt(uint64_t offset, uint8_t* buffer, size_t size) const override;

 private:
  std::string bytes_;
};

}  // namespace paf
