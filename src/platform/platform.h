// The platform services of one module, as the other layers are handed them.
#pragma once

#include "platform/app_events.h"
#include "platform/bus.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/exception_report.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/network.h"
#include "platform/os.h"
#include "platform/output_lock.h"
#include "platform/target/target.h"

namespace kest::platform {

// Making one starts no task and opens nothing. Its tasks must be gone before it is.
struct Platform {
  explicit Platform(const Target& under) : target(under) {}
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  const Target target;
  Kernel& kernel = target.kernel;
  Library& library = target.library;
  Sockets& sockets = target.sockets;
  Board& board = target.board;

  Os os{kernel, library};
  AppEvents events{os};
  Files files{target.fileSystem, os, events};
  Network network{sockets, os, events};
  Bus bus{board, os};
  OutputLock outputLock;
  Clock clock{kernel, library};
  Devices devices{target, os, events, network, bus};
  ExceptionReport exceptions;
};

}  // namespace kest::platform
