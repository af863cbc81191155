#include "platform/network.h"

#include "platform/descriptors.h"

namespace kest::platform {

bool Network::HVOS_CloseSocket(SocketId socket) {
  if (socket == SocketId::None) return false;
  if (!checkDescriptor(os_, events_, "HVOS_CloseSocket", static_cast<int32_t>(socket))) return false;
  sockets_.setOption(socket, SocketOption::LingerSeconds, 0);
  sockets_.shutdown(socket);
  return sockets_.close(socket);
}

}  // namespace kest::platform
