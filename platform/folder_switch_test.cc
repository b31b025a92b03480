/*
 * Runs FolderSwitch on a real folder and checks that it ends up with one whole set of files.
 * FaultyFileCalls passes calls on to the real ones, except that a chosen one fails or ends the
 * process. The two sweeps aim at the first eight calls of each kind, with and without the
 * exchange. After each of these cases recover() runs with the real calls, and tree() is compared
 * with expected(), which knows just two states, old and new.
 */
#include "platform/folder_switch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/private_dir.h"

namespace platform {
namespace {

namespace stdfs = std::filesystem;

// nameOf() uses the value of an enumerator as an index into its table, so the order of both must
// agree; the sweeps try just the kinds listed in kCalls.
enum class Call { kOpen, kWrite, kFsync, kClose, kRename, kExchange, kLink,
                  kMkdir };
constexpr Call kCalls[] = {Call::kOpen,     Call::kWrite, Call::kFsync,
                           Call::kClose,    Call::kRename, Call::kExchange,
                           Call::kLink,     Call::kMkdir};

const char* nameOf(Call call) {
  static const char* const names[] = {"open",     "write", "fsync", "close",
                                      "rename",   "exchange", "link", "mkdir"};
  return names[static_cast<int>(call)];
}

// The real calls, but the nth call of one kind fails with `error`, or ends
// the process there as a kill would (no cleanup of any kind).
class FaultyFileCalls : public SystemFileCalls {
 public:
  // nth counts from 1. With 0 no call is hit, since the count is already 1 at the first
  // comparison, so the object then acts as the real calls do, apart from noExchange.
  FaultyFileCalls(Call call, int nth, int error, bool kill = false)
      : call_(call), nth_(nth), error_(error), kill_(kill) {}
  // With no swap at all: every exchange says the file system cannot.
  bool noExchange = false;

  int createFile(const std::string& path) override {
    return fault(Call::kOpen) ? -1 : SystemFileCalls::createFile(path);
  }
  ssize_t write(int fd, const void* data, size_t size) override {
    return fault(Call::kWrite) ? -1 : SystemFileCalls::write(fd, data, size);
  }
  int fsync(int fd) override {
    return fault(Call::kFsync) ? -1 : SystemFileCalls::fsync(fd);
  }
  // Shares the count of fsync(), so with kFsync the nth sync is hit whether it is of a file or of
  // a folder.
  int syncFolder(const std::string& dir) override {
    return fault(Call::kFsync) ? -1 : SystemFileCalls::syncFolder(dir);
  }
  int close(int fd) override {
    const bool fails = fault(Call::kClose);
    SystemFileCalls::close(fd);  // a failed close still releases the handle
    return fails ? -1 : 0;
  }
  int rename(const std::string& from, const std::string& to) override {
    return fault(Call::kRename) ? -1 : SystemFileCalls::rename(from, to);
  }
  int exchange(const std::string& a, const std::string& b) override {
    // Tested before fault(), so an exchange refused here is not counted and a fault set for
    // kExchange does not fire; those cases run the way without a swap undisturbed.
    if (noExchange) {
      errno = EINVAL;
      return -1;
    }
    return fault(Call::kExchange) ? -1 : SystemFileCalls::exchange(a, b);
  }
  int link(const std::string& from, const std::string& to) override {
    return fault(Call::kLink) ? -1 : SystemFileCalls::link(from, to);
  }
  int makeFolder(const std::string& path) override {
    return fault(Call::kMkdir) ? -1 : SystemFileCalls::makeFolder(path);
  }

 private:
  bool fault(Call call) {
    // The kind is compared first, so calls of other kinds do not advance the count. Just one call
    // is hit: with nth 2 the count goes 1, 2, 3 and matches at the second call only, so later
    // calls, such as those that clean up, work again.
    if (call != call_ || ++seen_ != nth_) return false;
    // _exit runs no destructors, so what is on disk stays as it is. The nonzero status tells this
    // end from the child's own _exit(0).
    if (kill_) ::_exit(137);
    errno = error_;
    return true;
  }

  Call call_;
  int nth_;
  int error_;
  bool kill_;
  int seen_ = 0;
};

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Everything below a folder: files with their bytes, folders as "/".
std::map<std::string, std::string> tree(const std::string& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& entry :
       stdfs::recursive_directory_iterator(folder, ec)) {
    const std::string name =
        entry.path().lexically_relative(folder).string();
    if (entry.is_directory()) {
      out[name] = "/";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      out[name] = bytes.str();
    }
  }
  return out;
}

const std::vector<std::string> kSet = {"a.dat", "b.dat", "c.dat"};

std::vector<NewFile> newFiles() {
  std::vector<NewFile> files;
  for (const std::string& name : kSet) {
    files.push_back({name, [name] { return "new " + name; }});
  }
  return files;
}

class FolderSwitchTest : public ::testing::Test {
 protected:
  FolderSwitchTest() : folder_(parent_.file("db")) {}

  // An old database with a file and a folder of the user's beside it.
  void makeOld() {
    ::mkdir(folder_.c_str(), 0755);
    for (const std::string& name : kSet) write(folder_ + "/" + name, "old");
    write(folder_ + "/mine.txt", "mine");
    ::mkdir((folder_ + "/letters").c_str(), 0755);
    write(folder_ + "/letters/1.txt", "dear");
  }

  // The user's entries are the same on both sides; just the set differs, so a mixture such as a
  // new a.dat beside an old b.dat equals neither result.
  std::map<std::string, std::string> expected(bool fresh) const {
    std::map<std::string, std::string> files;
    for (const std::string& name : kSet) {
      files[name] = fresh ? "new " + name : "old";
    }
    files["mine.txt"] = "mine";
    files["letters"] = "/";
    files["letters/1.txt"] = "dear";
    return files;
  }

  // Only the folder itself stands in the parent: no leftovers.
  void expectNoLeftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(parent_.path())) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::vector<std::string>{"db"}, names);
  }

  // Must be declared before folder_, whose initializer asks it for a path.
  PrivateDir parent_{"switch-test"};
  std::string folder_;
};

// The folder does not exist yet, and its name is given with a slash at the end, which must not
// change where anything is put.
TEST_F(FolderSwitchTest, MakesANewFolderWhole) {
  FolderSwitch change(folder_ + "/", kSet, "test");
  const SwitchOutcome outcome = change.put(newFiles());
  EXPECT_TRUE(outcome.written) << outcome.failure;
  EXPECT_EQ((std::map<std::string, std::string>{{"a.dat", "new a.dat"},
                                                {"b.dat", "new b.dat"},
                                                {"c.dat", "new c.dat"}}),
            tree(folder_));
  expectNoLeftovers();
}

TEST_F(FolderSwitchTest, ReplacesTheSetAndKeepsTheRest) {
  makeOld();
  struct stat before;
  ::stat((folder_ + "/mine.txt").c_str(), &before);
  // The second pass starts from the folder the first one left, so the inode compared at the end
  // has come through a switch by exchange and one by renames.
  for (bool noExchange : {false, true}) {
    SCOPED_TRACE(noExchange);
    FaultyFileCalls fs(Call::kOpen, 0, 0);
    fs.noExchange = noExchange;
    const SwitchOutcome outcome =
        FolderSwitch(folder_, kSet, "test", fs).put(newFiles());
    EXPECT_TRUE(outcome.written) << outcome.failure;
    EXPECT_TRUE(outcome.warnings.empty());
    EXPECT_EQ(expected(true), tree(folder_));
    expectNoLeftovers();
  }
  struct stat after;
  ::stat((folder_ + "/mine.txt").c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);  // the user's file, not a copy
}

// A failure at any call leaves the old files or puts all the new ones, and
// the outcome says which.
TEST_F(FolderSwitchTest, AFailureAtAnyCallLeavesOneSide) {
  for (bool noExchange : {false, true}) {
    for (Call call : kCalls) {
      // A switch that makes fewer than nth calls of the kind meets no fault; the checks below hold
      // for it too.
      for (int nth = 1; nth <= 8; ++nth) {
        SCOPED_TRACE(std::string(nameOf(call)) + " " + std::to_string(nth) +
                     (noExchange ? " without exchange" : ""));
        stdfs::remove_all(folder_);
        makeOld();
        FaultyFileCalls fs(call, nth, EIO);
        fs.noExchange = noExchange;
        const SwitchOutcome outcome =
            FolderSwitch(folder_, kSet, "test", fs).put(newFiles());
        EXPECT_EQ(outcome.written, outcome.failure.empty());
        // A folder of the user's that could not be moved over is left
        // beside, with a warning, for the next command to bring in.
        FolderSwitch(folder_, kSet, "test").recover();
        // The side is taken from the outcome, not from the disk, so an outcome that says the
        // opposite of what the folder holds is caught here.
        EXPECT_EQ(expected(outcome.written), tree(folder_));
        expectNoLeftovers();
      }
    }
  }
}

// Killed at any call, then recovered by the next command: one side whole.
TEST_F(FolderSwitchTest, AKillAtAnyCallIsRecoveredToOneSide) {
  for (bool noExchange : {false, true}) {
    for (Call call : kCalls) {
      for (int nth = 1; nth <= 8; ++nth) {
        SCOPED_TRACE(std::string(nameOf(call)) + " " + std::to_string(nth) +
                     (noExchange ? " without exchange" : ""));
        stdfs::remove_all(folder_);
        makeOld();
        // The kill needs a process of its own. The child works on the same folder on disk and ends
        // by _exit either way, so it does not go on into the tests that follow.
        const pid_t pid = ::fork();
        if (pid == 0) {
          FaultyFileCalls fs(call, nth, 0, true);
          fs.noExchange = noExchange;
          FolderSwitch(folder_, kSet, "test", fs).put(newFiles());
          ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        FolderSwitch(folder_, kSet, "test").recover();
        const auto now = tree(folder_);
        // A killed child reports nothing, so the side is read off one file and the whole tree is
        // then held to it: a new a.dat beside an old b.dat fails against expected(true).
        const bool fresh = now.at("a.dat") != "old";
        EXPECT_EQ(expected(fresh), now);
        if (finished) {
          EXPECT_TRUE(fresh);
        }
        expectNoLeftovers();
      }
    }
  }
}

// The descriptors this process holds open.
long openDescriptors() {
  // The iterator's own descriptor is among those counted, the same in each call, so it drops out
  // when two counts are compared.
  const auto all = stdfs::directory_iterator("/proc/self/fd");
  return std::distance(stdfs::begin(all), stdfs::end(all));
}

TEST_F(FolderSwitchTest, AWriterThatThrowsLeavesNoDescriptorAndNoBuildFolder) {
  makeOld();
  std::vector<NewFile> files = newFiles();
  files[2].bytes = []() -> std::string {
    throw std::runtime_error("cannot read");
  };
  const long before = openDescriptors();
  EXPECT_THROW(FolderSwitch(folder_, kSet, "test").put(files),
               std::runtime_error);
  EXPECT_EQ(before, openDescriptors());
  EXPECT_EQ(expected(false), tree(folder_));
  expectNoLeftovers();
}

TEST_F(FolderSwitchTest, RecoverySaysWhatItFound) {
  makeOld();
  // Killed between the two renames of a switch without exchange.
  stdfs::rename(folder_, parent_.file(".db.test-old"));
  ::mkdir(parent_.file(".db.test-ready").c_str(), 0755);
  for (const std::string& name : kSet) {
    write(parent_.file(".db.test-ready/") + name, "new " + name);
  }
  // The letters folder is left in the old folder alone, so the tree expected below comes about
  // only if recover() also carries it over before the old folder goes.
  write(parent_.file(".db.test-ready/mine.txt"), "mine");
  const std::vector<std::string> lines =
      FolderSwitch(folder_, kSet, "test").recover();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("was completed")) << lines[0];
  EXPECT_EQ(expected(true), tree(folder_));
  expectNoLeftovers();
  EXPECT_TRUE(FolderSwitch(folder_, kSet, "test").recover().empty());
}

}  // namespace
}  // namespace platform
