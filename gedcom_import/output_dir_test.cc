/*
 * Tries the folder switch on real directories: a refused second import, a replacement that spares
 * a foreign file, and the completion of a switch that stopped halfway. The content of each import
 * file is just the word "old" or "new", so a mixture of two imports would show in the bytes.
 */
#include "gedcom_import/output_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/fatal.h"
#include "tests/support/temp_dir.h"

namespace gedcom_import {
namespace {

using testing_support::TempDir;

std::vector<OutputFile> database(const std::string& side) {
  std::vector<OutputFile> files;
  for (const std::string& name : importFileNames()) {
    // The word is captured by value because the function is called later, when the file is written
    // and database() has returned.
    files.push_back({name, [side] { return side; }});
  }
  return files;
}

TEST(OutputDir, ReplacesTheWholeDatabaseAndKeepsTheRest) {
  TempDir parent;
  const std::string dir = parent.file("tree");
  EXPECT_TRUE(writeAll(dir, database("old"), false).empty());
  testing_support::writeFile(dir + "/letters.txt", "mine");
  try {
    writeAll(dir, database("new"), false);
    ADD_FAILURE() << "a second import without --replace was not refused";
  } catch (const platform::FatalError& refused) {
    EXPECT_EQ(1, refused.status);
    EXPECT_NE(std::string::npos,
              refused.message.find("already holds a PAF database (name2.dat); "
                                   "give --replace"));
  }
  EXPECT_TRUE(writeAll(dir, database("new"), true).empty());
  const auto files = testing_support::filesIn(dir);
  // The one file more is letters.txt, which is not the import's.
  EXPECT_EQ(importFileNames().size() + 1, files.size());
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(name == "letters.txt" ? "mine" : "new", bytes) << name;
  }
  // Nothing of the switch is left beside the folder.
  std::vector<std::string> beside;
  for (const auto& entry : std::filesystem::directory_iterator(parent.path())) {
    beside.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(std::vector<std::string>{"tree"}, beside);
}

// Killed between its two renames where no swap in one step was to be had:
// the next import finds the ready folder, puts it in place and says so.
TEST(OutputDir, AnInterruptedSwitchIsCompletedBeforeAnythingElse) {
  TempDir parent;
  // The hidden name is made of the target's name and the tag in output_dir.cc, so changing that
  // tag breaks this test.
  const std::string ready = parent.file(".tree.paf-import-ready");
  ::mkdir(ready.c_str(), 0755);
  for (const std::string& name : importFileNames()) {
    testing_support::writeFile(ready + "/" + name, "new");
  }
  // The folder tree does not exist at this point; only the ready folder does.
  const std::vector<std::string> lines = recoverTarget(parent.file("tree"));
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("was completed")) << lines[0];
  EXPECT_EQ("new", testing_support::readFile(parent.file("tree/xrefs.txt")));
  EXPECT_FALSE(parent.exists(".tree.paf-import-ready"));
}

}  // namespace
}  // namespace gedcom_import
