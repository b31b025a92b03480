#include "platform/run_command.h"

#include "platform/fatal.h"
#include "platform/stop_flag.h"

namespace platform {

int runCommand(Console& console, const std::function<int()>& body) {
  int status = 0;
  try {
    status = body();
  } catch (const FatalError& e) {
    if (!e.message.empty()) console.err(e.message);
    status = e.status;
  } catch (const Stopped& stop) {
    // The user stopped the work; nothing more is said.
    status = stop.status();
  }
  console.flush();
  return exitStatus(status);
}

}  // namespace platform
