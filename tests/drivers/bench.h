// The drivers on a model of the board, started and with the outputs released.
#pragma once

#include <gmock/gmock.h>

#include "host/board/io_board.h"
#include "support/rig.h"

namespace kest::drivers {

class Bench : public testing::Test {
 protected:
  Bench() {
    board.HVCpuRqstConnect([this] { drivers.interrupts.CpuIntrHandler(); });
    board.HVCpuRqstInit();
    drivers.init_local();
    drivers.control.io_lock(0x8000);
  }

  support::Rig rig{{.board = &board}};
  host::IoBoard board{rig.kernel};
  Drivers drivers{rig.platform()};
};

}  // namespace kest::drivers
