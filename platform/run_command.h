#pragma once

#include <functional>

#include "platform/console.h"

// The body of every command's main, in the one place where a FatalError is
// caught (see platform/fatal.h).
namespace platform {

// Runs `body` and gives the process exit status: the body's status, or, when
// it ended with a FatalError, that error's status once its message (if any)
// has gone to standard error, or when it was stopped (platform::Stopped),
// 128 + the signal's number. Standard output is flushed either way.
int runCommand(Console& console, const std::function<int()>& body);

}  // namespace platform
