// A started controller with a listener on each CAN network, worked through console commands.
#pragma once

#include <gmock/gmock.h>

#include <sstream>

#include "host/console/console.h"
#include "support/can_peer.h"
#include "support/unit.h"

namespace kest::support {

// The first 2 s adopt settings, and the networks open after 3 s.
struct NetworksFixture : testing::Test {
  NetworksFixture() { unit.controller.start(); }

  // In a command, "%" stands for `sheet`.
  void script(std::initializer_list<std::string> commands) {
    for (std::string command : commands) {
      if (const size_t at = command.find('%'); at != std::string::npos) command.replace(at, 1, sheet);
      EXPECT_NO_THROW(console.execute(command)) << command;
    }
  }

  Unit unit;
  std::ostringstream output;
  host::Console console{unit.controller, output, [] { return false; }};
  host::CanBoard& can = unit.controller.can;
  CanPeer network1{can.bus(0)};
  CanPeer network3{can.bus(2)};
  std::string sheet;
};

}  // namespace kest::support
