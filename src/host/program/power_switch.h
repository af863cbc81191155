// SIGINT and SIGTERM, held back until the program asks for them.
#pragma once

#include <csignal>

namespace kest::host {

// Make it before any thread, so that all threads hold the signals back.
class PowerSwitch {
 public:
  PowerSwitch() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    // Neither a reader that goes away nor a console in the background may halt the controller.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTTIN, SIG_IGN);
  }

  bool isOff() const {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGINT) || sigismember(&pending, SIGTERM);
  }
};

}  // namespace kest::host
