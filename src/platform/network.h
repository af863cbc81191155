// The module's way of closing a socket. Everything else goes straight to the target's sockets.
#pragma once

#include "platform/app_events.h"
#include "platform/os.h"
#include "platform/target/sockets.h"

namespace kest::platform {

class Network {
 public:
  Network(Sockets& sockets, Os& os, AppEvents& events) : sockets_(sockets), os_(os), events_(events) {}

  // Resets the connection and closes the socket. None gives false; any other invalid descriptor is also reported.
  bool HVOS_CloseSocket(SocketId socket);

 private:
  Sockets& sockets_;
  Os& os_;
  AppEvents& events_;
};

}  // namespace kest::platform
