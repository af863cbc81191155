#include "platform/network.h"

#include "platform/descriptors.h"

namespace kest::platform {

bool Network::HVOS_CloseSocket(SocketId socket) {
  if (!dropLinger(socket, "HVOS_CloseSocket")) return false;
  sockets_.shutdown(socket);
  return sockets_.close(socket);
}

bool Network::resetSocket(SocketId socket) { return dropLinger(socket, "resetSocket") && sockets_.close(socket); }

// With no linger time the close resets the connection.
bool Network::dropLinger(SocketId socket, std::string_view operation) {
  if (socket == SocketId::None) return false;
  if (!checkDescriptor(os_, events_, operation, static_cast<int32_t>(socket))) return false;
  sockets_.setOption(socket, SocketOption::LingerSeconds, 0);
  return true;
}

}  // namespace kest::platform
