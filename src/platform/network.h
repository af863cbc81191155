// The module's way of closing a socket. Everything else goes straight to the target's sockets.
#pragma once

#include "platform/app_events.h"
#include "platform/os.h"
#include "platform/target/sockets.h"

namespace kest::platform {

class Network {
 public:
  Network(Sockets& sockets, Os& os, AppEvents& events) : sockets_(sockets), os_(os), events_(events) {}

  // Ends the connection both ways, resets it and closes the socket. None gives false; any other invalid descriptor is
  // also reported.
  bool HVOS_CloseSocket(SocketId socket);
  // As HVOS_CloseSocket, but with no end of stream before the reset, so that the peer cannot take the connection for
  // one that was served and closed.
  bool resetSocket(SocketId socket);

 private:
  bool dropLinger(SocketId socket, std::string_view operation);

  Sockets& sockets_;
  Os& os_;
  AppEvents& events_;
};

}  // namespace kest::platform
