/*
 * Turns the input into sorted work files within a limited set of buffers. setupSort obtains the
 * buffers and must come first; formRuns then reads each record straight into its place in a string
 * buffer, storeRecord prepares the slot for the next one, and runIsFull decides when flushRun
 * sorts and writes the run. A slot holds a buffer number and an offset instead of an address, and
 * recordAt turns it back. The slot at runRecords is the read position, so it has to be valid
 * before each read.
 */
#include "fsort/run_formation.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fsort/heap_dump.h"
#include "fsort/work_files.h"
#include "platform/fatal.h"

namespace fsort {
namespace {

// More runs than this would need work file numbers beyond 16 bits.
constexpr uint32_t kMostRuns = 32768;
constexpr int16_t kDumpLine = 973;

uint32_t slotValue(const SortState& state, uint16_t index) {
  uint32_t value;
  std::memcpy(&value, state.strPtrs.data() + kPointerBytes * index,
              kPointerBytes);
  return value;
}

void setSlot(SortState& state, uint16_t index, uint32_t value) {
  std::memcpy(state.strPtrs.data() + kPointerBytes * index, &value,
              kPointerBytes);
}

// Buffer 2 with offset 300 gives 0x0002012C. The offset must stay below 65536, or it would run
// into the buffer number.
uint32_t packPointer(int buffer, uint32_t offset) {
  return static_cast<uint32_t>(buffer) << 16 | offset;
}

// `dupCompare` falls back to defCompare and not to `compare`, so a custom order does not change
// what counts as a duplicate.
void applyDefaults(SortState& state, SortParams& params) {
  if (params.maxRecLen == 0) params.maxRecLen = kDefaultMaxRecLen;
  if (!params.compare) params.compare = defCompare;
  if (!params.dupCompare) params.dupCompare = defCompare;
  if (!params.readRec) params.readRec = defReadLine;
  if (!params.writeRec) params.writeRec = defWriteLine;
  state.mode =
      params.binary ? platform::FileMode::kBinary : platform::FileMode::kText;
}

// The line reader needs room for one character and its terminator, and its
// work area limits the line.
int checkLineLength(SortState& state, const SortParams& params) {
  if (params.readRec != defReadLine) return 0;
  const char* problem = params.maxRecLen > kLineAreaSize ? "too large"
                        : params.maxRecLen < 2           ? "too small"
                                                         : nullptr;
  if (!problem) return 0;
  if (params.quiet) return EINVAL;
  state.console.errf("maxRecLen %u %s for line input\n", params.maxRecLen,
                     problem);
  platform::fatal(-1);
}

int allocatePointers(SortState& state, const SortParams& params) {
  // One line fewer is tried after each refusal, so the array is the largest that fits; 10000 lines
  // ask for 40003 bytes.
  for (state.maxLines = kMostLines;; --state.maxLines) {
    state.ptrBufSize = kPointerBytes * state.maxLines + 2;
    state.strPtrs = state.nearHeap.allocate(state.ptrBufSize + 1);
    if (state.strPtrs) return 0;
    if (state.maxLines == kFewestLines) break;
  }
  // Printing may change errno, so it is saved first.
  int err = errno;
  if (params.quiet) return err;
  state.console.errf("Unable to allocate pointer buf for %u bytes, %u lines\n",
                     state.ptrBufSize, state.maxLines);
  state.console.errf("Error = %d  %s\n", err, std::strerror(err));
  heapDump(state, "fsort", kDumpLine);
  platform::fatal(-1);
}

int allocateReadBuffer(SortState& state, const SortParams& params,
                       platform::HeapBlock& buffer, const char* name) {
  buffer = state.farHeap.allocate(params.maxRecLen + 1u);
  if (buffer) return 0;
  return sortFailure(state, params, errno, "Unable to allocate %s of %u bytes",
                     name, params.maxRecLen);
}

int allocateStringBuffers(SortState& state, const SortParams& params) {
  const uint16_t recLen = params.maxRecLen;
  for (int i = 0; i < kMaxStrBufs; ++i) {
    // With records of 134 bytes this is 65267, and the block has 65267 + 2 + 134 = 65403 bytes, so
    // its offsets fit the 16 bits of a slot.
    uint16_t size = static_cast<uint16_t>(65535 - 2 * recLen);
    platform::HeapBlock block;
    // The size is tested after a refused request, so the last one tried may lie below 32000: 32035
    // shrinks to 31901, which still gets its turn.
    while (!(block = state.farHeap.allocate(size + 2u + recLen)) &&
           size > 32000) {
      size = static_cast<uint16_t>(size - recLen);
    }
    if (!block) {
      if (state.nStrBufs > 0) return 0;  // fewer buffers just mean more runs
      return sortFailure(state, params, errno,
                         "Unable to allocate string buf of %u bytes", size);
    }
    block.data()[size] = kGuard;
    state.strBufSize[i] = size;
    state.strBufs[i] = std::move(block);
    ++state.nStrBufs;
  }
  return 0;
}

bool runIsFull(const SortState& state, const SortParams& params) {
  // One slot stays free because storeRecord also fills the slot behind the newest record. An array
  // of 201 slots gives runs of 200.
  if (state.runRecords + 1u >= state.maxLines) return true;
  // storeRecord has stepped past the last buffer; the newest slot then names a buffer that was not
  // obtained and must be reset before the next recordAt.
  if (state.curStrBuf == state.nStrBufs) return true;
  return state.curStrBuf == state.nStrBufs - 1 &&
         state.strBufFill + params.maxRecLen + 10 >=
             state.strBufSize[state.curStrBuf];
}

void sortRun(SortState& state, const SortParams& params) {
  const char* bases[kMaxStrBufs];
  for (int i = 0; i < state.nStrBufs; ++i) bases[i] = state.strBufs[i].data();
  auto* slots = reinterpret_cast<uint32_t*>(state.strPtrs.data());
  CompareFn compare = params.compare;
  // std::sort does not keep the order of ties, so records that compare equal may leave a run in
  // either order. `compare` gets pointers to the record pointers, as with qsort.
  std::sort(slots, slots + state.runRecords, [&](uint32_t a, uint32_t b) {
    const char* pa = bases[a >> 16] + (a & 0xFFFF);
    const char* pb = bases[b >> 16] + (b & 0xFFFF);
    return compare(&pa, &pb) < 0;
  });
}

// Starts an empty run at the start of the first string buffer.
void resetRun(SortState& state) {
  state.runRecords = 0;
  state.curStrBuf = 0;
  state.strBufFill = 0;
  setSlot(state, 0, packPointer(0, 0));
}

int flushRun(SortState& state, const SortParams& params,
             const std::string& name) {
  sortRun(state, params);
  int rc = writeRun(state, params, name);
  // mergeAll needs anyRun because fileNo 0 can mean one run or none.
  state.anyRun = state.anyRun || rc == 0;
  return rc;
}

}  // namespace

char* recordAt(const SortState& state, uint16_t index) {
  uint32_t value = slotValue(state, index);
  return state.strBufs[value >> 16].data() + (value & 0xFFFF);
}

int setupSort(SortState& state, SortParams& params) {
  applyDefaults(state, params);
  // Blocks kept from an earlier sort would shrink what this one can get.
  releaseBuffers(state);
  state.runRecords = 0;
  state.fileNo = 0;
  state.anyRun = false;
  if (int rc = checkLineLength(state, params)) return rc;
  if (int rc = allocatePointers(state, params)) return rc;
  if (int rc = allocateReadBuffer(state, params, state.readBuf1, "readBuf1")) {
    return rc;
  }
  if (int rc = allocateReadBuffer(state, params, state.readBuf2, "readBuf2")) {
    return rc;
  }
  // These come last on the far heap: they take as much as they can and could leave the read
  // buffers short.
  if (int rc = allocateStringBuffers(state, params)) return rc;
  state.checkPtr = state.strPtrs.data();
  state.strPtrs.data()[state.ptrBufSize - 1] = kGuard;
  resetRun(state);
  return 0;
}

void storeRecord(SortState& state, const SortParams& params, uint16_t index,
                 uint16_t length) {
  // The slot advances by two bytes more than the length: a record of length 5 at offset 0 puts the
  // next at 7.
  uint32_t next = slotValue(state, index) + length + 2u;
  state.strBufFill += length + 2u;
  // With 65267 usable bytes and records up to 134, a fill of 65131 or more moves on, so a reader
  // that keeps to maxRecLen cannot reach the guard.
  if (state.strBufFill + params.maxRecLen + 2u >=
      state.strBufSize[state.curStrBuf]) {
    ++state.curStrBuf;
    state.strBufFill = 0;
    next = packPointer(state.curStrBuf, 0);
  }
  setSlot(state, static_cast<uint16_t>(index + 1), next);
}

int formRuns(SortState& state, SortParams& params) {
  platform::FileReader input =
      platform::FileReader::open(params.inName, state.mode);
  if (!input.isOpen()) {
    return sortFailure(state, params, errno, "Unable to open %s\n",
                       params.inName);
  }
  resetRun(state);
  state.fileNo = 0;
  std::string name = makeTmpName(state, state.fileNo);
  // A length of 0 ends the input, so a reader must return more than 0 for an empty record.
  while (uint16_t length = params.readRec(
             input, recordAt(state, state.runRecords), params.maxRecLen)) {
    if (state.runRecords == 0 && state.fileNo >= kMostRuns) {
      tooManyMergeFiles(state.console);
    }
    storeRecord(state, params, state.runRecords, length);
    ++state.runRecords;
    if (!runIsFull(state, params)) continue;
    if (int rc = flushRun(state, params, name)) return rc;
    ++state.fileNo;
    resetRun(state);
    name = makeTmpName(state, state.fileNo);
  }
  if (state.runRecords != 0) {
    if (int rc = flushRun(state, params, name)) return rc;
    resetRun(state);
  } else if (state.fileNo != 0) {
    // 400 records in runs of 200 leave fileNo at 2 with files 0 and 1 written; it must name the
    // last run, as mergeAll counts on from it.
    --state.fileNo;  // no empty work file behind the last full run
  }
  return 0;
}

int writeRun(SortState& state, const SortParams& params,
             const std::string& name) {
  platform::FileWriter out = createWorkFile(state, name);
  if (!out.isOpen()) {
    return sortFailure(state, params, errno, "Unable to open %s\n",
                       name.c_str());
  }
  const char* previous = nullptr;
  for (uint16_t i = 0; i < state.runRecords; ++i) {
    const char* record = recordAt(state, i);
    if (!params.unique || i == 0 ||
        params.dupCompare(&record, &previous) != 0) {
      params.writeRec(out, record);
    }
    // Set for dropped records too, so each record is compared with its direct neighbour in the
    // sorted order.
    previous = record;
  }
  if (int rc = closeOutput(state, params, out, name)) return rc;
  if (state.verbose) {
    state.console.errf("Sort pass with file %s %d records\n", name.c_str(),
                       state.runRecords);
  }
  return 0;
}

void checkAfterRuns(SortState& state) {
  if (state.strPtrs.data() != state.checkPtr) {
    state.console.err("strPtrs modified 1\n");
  }
  if (state.checkPtr[state.ptrBufSize - 1] != kGuard) {
    state.console.err("failed sanity test 1\n");
  }
}

int finishSort(SortState& state) {
  if (state.strPtrs) {
    if (state.strPtrs.data() != state.checkPtr) {
      state.console.err("strPtrs modified 2\n");
    }
    if (state.checkPtr[state.ptrBufSize - 1] != kGuard) {
      state.console.err("failed sanity test 3\n");
    }
  }
  state.readBuf1.reset();
  state.readBuf2.reset();
  state.strPtrs.reset();
  state.checkPtr = nullptr;
  for (int i = 0; i < state.nStrBufs; ++i) {
    // The guard must be read before the reset below gives the block back.
    if (state.strBufs[i].data()[state.strBufSize[i]] != kGuard) {
      state.console.errf("failed sanity test 4 in buf %d\n", i);
      platform::fatal(-1);
    }
    state.strBufs[i].reset();
  }
  state.nStrBufs = 0;
  return 0;
}

// Also called when setup stopped halfway, so it resets the whole array of string buffers without
// relying on nStrBufs. It checks no guards.
void releaseBuffers(SortState& state) {
  state.readBuf1.reset();
  state.readBuf2.reset();
  state.strPtrs.reset();
  state.checkPtr = nullptr;
  for (auto& buffer : state.strBufs) buffer.reset();
  state.nStrBufs = 0;
  state.curStrBuf = 0;
  state.strBufFill = 0;
}

}  // namespace fsort
