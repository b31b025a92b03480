/*
 * Checks that runCommand gives the body's status or that of the error which ended it, with the
 * message after the output already written.
 */
#include "platform/run_command.h"

#include <gtest/gtest.h>

#include "platform/fatal.h"

namespace platform {
namespace {

TEST(RunCommand, TheBodysStatusOrTheErrorsAfterItsMessage) {
  Console console = Console::capturing();
  EXPECT_EQ(3, runCommand(console, [&] {
              console.out("done\n");
              return 3;
            }));
  // A status of -1 must come out as 255.
  EXPECT_EQ(255, runCommand(console, [&]() -> int {
              console.out("so far\n");
              fail(-1, "Cannot open x.\n");
            }));
  EXPECT_EQ(1, runCommand(console, []() -> int { fatal(1); }));
  EXPECT_EQ("done\nso far\nCannot open x.\n", console.capturedAll());
}

}  // namespace
}  // namespace platform
