#pragma once

// Shared set-up of the file sort's tests: a temporary directory with an
// input file, a work directory named by TMP, a capturing console and one
// sort state with chosen heap capacities.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <map>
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

// Sets or removes the four work directory variables and restores them.
class TmpEnvironment {
 public:
  TmpEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      if (value) saved_[name] = value;
      ::unsetenv(name);
    }
  }
  ~TmpEnvironment() {
    for (const char* name : kNames) {
      auto it = saved_.find(name);
      if (it == saved_.end()) {
        ::unsetenv(name);
      } else {
        ::setenv(name, it->second.c_str(), 1);
      }
    }
  }
  void set(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
  }

 private:
  static constexpr const char* kNames[] = {"TMP", "tmp", "TEMP", "temp"};
  std::map<std::string, std::string> saved_;
};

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
    env_.set("TMP", work_);
    initSortParams(params_);
    setName(params_.inName, dir_.file("in.txt"));
    setName(params_.outName, dir_.file("out.txt"));
  }

  static void setName(char (&field)[kNameSize], const std::string& name) {
    ASSERT_LT(name.size(), sizeof field);
    std::memcpy(field, name.c_str(), name.size() + 1);
  }

  SortState& state(HeapCapacities caps = {}) {
    if (!state_) state_ = std::make_unique<SortState>(console_, caps);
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
  TmpEnvironment env_;
  platform::Console console_ = platform::Console::capturing();
  SortParams params_;
  std::unique_ptr<SortState> state_;
  std::optional<int> fatalStatus_;
};

}  // namespace fsort
