#pragma once

// Shared set-up of the file sort's tests: a temporary directory with an
// input file, a work directory asked for, a capturing console and one
// sort state with chosen heap capacities.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fsort/sort_file.h"
#include "fsort/sort_state.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "tests/support/temp_dir.h"

namespace fsort {

// A near heap that holds the smallest pointer array: 201 slots.
constexpr size_t kNearFor201Lines = 4 * 201 + 3;
// A far heap with room for the read buffers and one string buffer only.
constexpr size_t kFarForOneBuffer = 2 * 135 + 65403 + 100;

inline std::string joinLines(const std::vector<std::string>& lines,
                             const char* end) {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

class SortTest : public ::testing::Test {
 protected:
  SortTest() {
    work_ = dir_.path() + "/work";
    ::mkdir(work_.c_str(), 0700);
    initSortParams(params_);
    setName(params_.inName, dir_.file("in.txt"));
    setName(params_.outName, dir_.file("out.txt"));
  }

  static void setName(char (&field)[kNameSize], const std::string& name) {
    ASSERT_LT(name.size(), sizeof field);
    std::memcpy(field, name.c_str(), name.size() + 1);
  }

  SortState& state(HeapCapacities caps = {}) {
    if (!state_) {
      state_ = std::make_unique<SortState>(console_, caps);
      state_->askedTmpDir = work_;
    }
    return *state_;
  }

  // Input lines, each ended by "\n" (which a text file reads back as is).
  void writeInput(const std::vector<std::string>& lines) {
    dir_.write("in.txt", joinLines(lines, "\n"));
  }

  // Sorts and returns the result; a fatal end is kept in fatalStatus_.
  int16_t sort(HeapCapacities caps = {}) {
    SortState& s = state(caps);
    try {
      return sortFile(s, params_);
    } catch (const platform::FatalError& e) {
      fatalStatus_ = e.status;
      return -1;
    }
  }

  std::string output() const { return dir_.read("out.txt"); }
  std::string workFile(const std::string& name) const {
    return testing_support::readFile(work_ + "/" + name);
  }
  std::vector<std::string> workFileNames() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : testing_support::filesIn(work_)) {
      names.push_back(name);
    }
    return names;
  }

  testing_support::TempDir dir_;
  std::string work_;
  platform::Console console_ = platform::Console::capturing();
  SortParams params_;
  std::unique_ptr<SortState> state_;
  std::optional<int> fatalStatus_;
};

}  // namespace fsort
