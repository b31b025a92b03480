/*
 * Reduces the runs to a single work file and copies it to the output. mergeAll treats the file
 * numbers as a queue, with j at the oldest file and state.fileNo at the next free number; mergeTwo
 * joins two files and finalCopy writes out the last one. Both read through readBuf1 and readBuf2,
 * so setupSort and formRuns must have run before. mergeTwo keeps duplicates; finalCopy drops them,
 * once the records of different runs stand in one order.
 */
#include "fsort/merge.h"

#include <cerrno>

#include "fsort/work_files.h"

namespace fsort {
namespace {

// Opens the output of the final copy: the named file, or standard output
// (untranslated, like the console) when the name is empty.
int openOutput(SortState& state, const SortParams& params,
               platform::FileWriter& out) {
  if (params.outName[0] == '\0') {
    // Text held by the console must leave before records go to handle 1 directly.
    state.console.flush();
    out = platform::FileWriter::onHandle(1, platform::FileMode::kBinary);
    return 0;
  }
  out = platform::FileWriter::create(params.outName, state.mode);
  if (out.isOpen()) return 0;
  return sortFailure(state, params, errno, "Unable to open %s\n",
                     params.outName);
}

const char* outputName(const SortParams& params) {
  return params.outName[0] ? params.outName : "standard output";
}

// Copies work file `name` to the output; with `unique` a record is written
// only when it differs from the one read before it.
int finalCopy(SortState& state, SortParams& params, const std::string& name) {
  platform::FileReader in = openWorkFile(state, name);
  if (!in.isOpen()) {
    return sortFailure(state, params, errno, "Unable to open %s\n",
                       name.c_str());
  }
  platform::FileWriter out;
  if (int rc = openOutput(state, params, out)) return rc;
  char* buffers[2] = {state.readBuf1.data(), state.readBuf2.data()};
  int current = 0;
  for (long count = 0;
       params.readRec(in, buffers[current], params.maxRecLen) != 0; ++count) {
    // At count 0 the other buffer holds nothing from this file to compare with.
    if (!params.unique || count == 0 ||
        params.dupCompare(&buffers[0], &buffers[1]) != 0) {
      params.writeRec(out, buffers[current]);
    }
    // The next read goes into the other buffer, so the record just read survives for the
    // comparison; without `unique` one buffer is enough.
    if (params.unique) current = 1 - current;
  }
  in.close();
  if (state.deleteTmp) removeTmp(state, name);
  return closeOutput(state, params, out, outputName(params));
}

// An input without records: an empty output file, or nothing on standard
// output.
int writeEmptyOutput(SortState& state, SortParams& params) {
  platform::FileWriter out;
  if (int rc = openOutput(state, params, out)) return rc;
  return closeOutput(state, params, out, outputName(params));
}

}  // namespace

int mergeTwo(SortState& state, SortParams& params, const std::string& first,
             const std::string& second, const std::string& output) {
  platform::FileReader in1 = openWorkFile(state, first);
  if (!in1.isOpen()) {
    return sortFailure(state, params, errno, "Unable to open %s\n",
                       first.c_str());
  }
  platform::FileReader in2 = openWorkFile(state, second);
  if (!in2.isOpen()) {
    return sortFailure(state, params, errno, "Unable to open %s\n",
                       second.c_str());
  }
  platform::FileWriter out = createWorkFile(state, output);
  if (!out.isOpen()) {
    return sortFailure(state, params, errno, "Unable to open %s\n",
                       output.c_str());
  }
  char* rec1 = state.readBuf1.data();
  char* rec2 = state.readBuf2.data();
  const uint16_t len = params.maxRecLen;
  bool has1 = params.readRec(in1, rec1, len) != 0;
  bool has2 = params.readRec(in2, rec2, len) != 0;
  long count = 0;
  while (has1 && has2) {
    if (params.compare(&rec1, &rec2) > 0) {
      // The record must be written before the read that overwrites its buffer.
      params.writeRec(out, rec2);
      has2 = params.readRec(in2, rec2, len) != 0;
    } else {
      params.writeRec(out, rec1);
      has1 = params.readRec(in1, rec1, len) != 0;
    }
    ++count;
  }
  // One input is used up here, so at most one of the two loops copies anything, beginning with the
  // record already in its buffer.
  for (; has1; has1 = params.readRec(in1, rec1, len) != 0, ++count) {
    params.writeRec(out, rec1);
  }
  for (; has2; has2 = params.readRec(in2, rec2, len) != 0, ++count) {
    params.writeRec(out, rec2);
  }
  in1.close();
  in2.close();
  if (int rc = closeOutput(state, params, out, output)) return rc;
  if (state.verbose) {
    state.console.errf("Merge pass with file %s %d records\n", output.c_str(),
                       static_cast<int>(count));
  }
  return 0;
}

int mergeAll(SortState& state, SortParams& params) {
  if (!state.anyRun) return writeEmptyOutput(state, params);
  // formRuns leaves the number of the last run; from here on fileNo is the next free one. Three
  // runs, 0 to 2, give fileNo 3: 0 and 1 merge into 3, then 2 and 3 into 4. Now j is 4 and fileNo
  // 5, the loop ends and file 4 is copied.
  ++state.fileNo;
  uint32_t j = 0;
  while (j + 1 < state.fileNo) {
    std::string first = makeTmpName(state, j);
    std::string second = makeTmpName(state, j + 1);
    std::string output = makeTmpName(state, state.fileNo);
    if (int rc = mergeTwo(state, params, first, second, output)) return rc;
    if (state.deleteTmp) {
      removeTmp(state, first);
      removeTmp(state, second);
    }
    j += 2;
    ++state.fileNo;
  }
  return finalCopy(state, params, makeTmpName(state, j));
}

}  // namespace fsort
