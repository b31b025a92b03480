#include "platform/run_command.h"

#include "platform/fatal.h"

namespace platform {

int runCommand(Console& console, const std::function<int()>& body) {
  int status = 0;
  try {
    status = body();
  } catch (const FatalError& e) {
    if (!e.message.empty()) console.err(e.message);
    status = e.status;
  }
  console.flush();
  return exitStatus(status);
}

}  // namespace platform
