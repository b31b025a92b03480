#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fsort/sort_params.h"
#include "platform/console.h"
#include "platform/file_stream.h"
#include "platform/heap.h"

// The state of the file sort: its switches, kept from one sort to the next,
// the two heaps it takes its memory from, and the working state of the sort
// in progress. Each caller owns one object, so sorts can run side by side.
namespace fsort {

// Capacities of the two heaps in bytes. The defaults give a sort the full
// pointer array and all ten string buffers for any record length.
struct HeapCapacities {
  size_t nearHeap = 64 * 1024;
  size_t farHeap = 1024 * 1024;
};

constexpr int kMaxStrBufs = 10;
constexpr uint16_t kMostLines = 10000;
constexpr uint16_t kFewestLines = 201;
// One record pointer in the pointer array: the string buffer's number in the
// high 16 bits and the record's offset inside it in the low 16 bits.
constexpr uint32_t kPointerBytes = 4;
constexpr char kGuard = 'U';
// The default work directory when no variable names one; it is also shown in
// the warning.
constexpr const char* kDefaultTmpDir = "c:\\tmp";

struct SortState {
  explicit SortState(platform::Console& sortConsole, HeapCapacities caps = {})
      : console(sortConsole), nearHeap(caps.nearHeap), farHeap(caps.farHeap) {}

  platform::Console& console;

  // Switches set by the caller and kept between sorts.
  int16_t verbose = 0;    // progress line per run and per merge
  int16_t deleteTmp = 1;  // delete each work file after its last read

  platform::Heap nearHeap;  // the pointer array
  platform::Heap farHeap;   // read buffers and string buffers

  // The work directory asked for; when unset, the one that TMP, tmp, TEMP or
  // temp names, else kDefaultTmpDir.
  std::optional<std::string> askedTmpDir;
  // Where the work files go when that directory does not exist; empty: the
  // current directory.
  std::string fallbackDir;

  // Chosen at the start of every sort.
  std::string tmpDir;     // ends in "/", or empty for the current directory
  std::string tmpPrefix;  // tmpDir + "S"
  platform::FileMode mode = platform::FileMode::kText;  // of every sort file

  uint32_t fileNo = 0;  // number of the newest work file
  bool anyRun = false;  // run formation wrote at least one work file

  // Buffers of one sort, from setupSort to finishSort.
  uint16_t maxLines = 0;
  uint32_t ptrBufSize = 0;
  platform::HeapBlock strPtrs;  // maxLines slots of kPointerBytes + guard
  const char* checkPtr = nullptr;
  platform::HeapBlock readBuf1;
  platform::HeapBlock readBuf2;
  std::array<platform::HeapBlock, kMaxStrBufs> strBufs;
  std::array<uint16_t, kMaxStrBufs> strBufSize{};
  int nStrBufs = 0;
  int curStrBuf = 0;
  uint32_t strBufFill = 0;
  uint16_t runRecords = 0;
};

// Releases every buffer of the sort (no checks).
void releaseBuffers(SortState& state);

}  // namespace fsort
