/*
 * Tests the sweep for leftovers, first directly on a folder of prepared entries, then through the
 * PrivateDir constructor with TMPDIR pointed at a test folder. Both tests work inside a PrivateDir
 * of another prefix, which removes their entries at the end. The ids in the names come from a
 * child that has ended, from the parent, or from this process.
 */
#include "platform/private_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace platform {
namespace {

// Uses lstat, so that a link counts as present even when its target is missing.
bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The id of a process that has ended (and been waited for).
pid_t goneProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(PrivateDir, TheNextOneRemovesOnlyTheFoldersOfGoneOwners) {
  PrivateDir tmp("gone-test");
  const std::string gone = std::to_string(goneProcess());
  // The parent is running but is not this process, so its folder is spared by processIsGone and
  // not by the comparison with getpid().
  const std::string live = std::to_string(::getppid());
  enum Kind { kFolder, kFile, kLink };
  struct Case {
    std::string name;
    Kind kind;
    bool removed;
  };
  // The near misses include endings of five and seven characters, and "a1B2-3", which has the
  // right length but holds a dash.
  const Case cases[] = {
      {"tool-" + gone + "-a1B2c3", kFolder, true},
      {"tool-" + gone + "-a1B2c3.stopped", kFolder, true},
      {"tool-" + live + "-a1B2c3", kFolder, false},
      {"tool-" + gone + "-L1n2k3", kLink, false},
      {"tool-" + gone + "-x1y2z3", kFile, false},
      {"tool-" + gone + "-a1B2c", kFolder, false},
      {"tool-" + gone + "-a1B2c3x", kFolder, false},
      {"tool-" + gone + "-a1B2-3", kFolder, false},
      {"tool-x" + gone + "-a1B2c3", kFolder, false},
      {"tool-" + gone + "a1B2c3", kFolder, false},
      {"tool-0-a1B2c3", kFolder, false},
      {"tools-" + gone + "-a1B2c3", kFolder, false},
      {"other-" + gone + "-a1B2c3", kFolder, false},
  };
  // A folder that a link could lead the removal into.
  const std::string target = tmp.file("target");
  ::mkdir(target.c_str(), 0700);
  std::ofstream(target + "/kept") << "kept";
  for (const Case& c : cases) {
    const std::string path = tmp.file(c.name);
    if (c.kind == kFolder) {
      ::mkdir(path.c_str(), 0700);
      std::ofstream(path + "/work") << "work";
    } else if (c.kind == kFile) {
      std::ofstream(path) << "file";
    } else {
      ASSERT_EQ(0, ::symlink(target.c_str(), path.c_str()));
    }
  }
  removeFoldersOfGoneOwners(tmp.path(), "tool");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.removed, !exists(tmp.file(c.name)));
  }
  // The link case alone would not show that its target was left untouched.
  EXPECT_TRUE(exists(target + "/kept"));
}

TEST(PrivateDir, NamedForItsOwnerAndClearingTheLeftoversOfItsPrefix) {
  PrivateDir tmp("gone-test");
  const std::string leftover =
      tmp.file("tool-" + std::to_string(goneProcess()) + "-Q1w2E3");
  ::mkdir(leftover.c_str(), 0700);
  const char* old = std::getenv("TMPDIR");
  // Copied, since setenv may invalidate the pointer that getenv gave.
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  {
    PrivateDir dir("tool");
    const std::string mine =
        tmp.file("tool-" + std::to_string(::getpid()) + "-");
    EXPECT_EQ(mine, dir.path().substr(0, mine.size()));
    // The six characters are those that mkdtemp puts in place of XXXXXX.
    EXPECT_EQ(mine.size() + 6, dir.path().size());
    EXPECT_FALSE(exists(leftover));
  }
  if (old) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace platform
