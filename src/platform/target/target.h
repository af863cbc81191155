// Everything that lies under the module. It all outlives the module.
#pragma once

#include "platform/target/board.h"
#include "platform/target/can_driver.h"
#include "platform/target/file_system.h"
#include "platform/target/kernel.h"
#include "platform/target/library.h"
#include "platform/target/serial_port.h"
#include "platform/target/sockets.h"

namespace kest::platform {

struct Target {
  Kernel& kernel;
  Library& library;
  FileSystem& fileSystem;
  Sockets& sockets;
  SerialPort& serialPort;
  Board& board;
  CanDriver& can;
};

}  // namespace kest::platform
