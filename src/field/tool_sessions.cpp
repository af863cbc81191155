#include "field/tool_sessions.h"

namespace kest::field {

void ToolSessions::show(const Fields& b) const {
  static constexpr service::QkTcpPortEntry kFree;
  for (size_t slot = 0; slot < QKTcpPorts.size(); ++slot) {
    const service::QkTcpPortEntry& port = QKTcpPorts[slot].session.isOpen() ? QKTcpPorts[slot] : kFree;
    b.IP_ADDR[slot] = static_cast<int32_t>(port.peerAddress);
    b.IP_STS[slot] = static_cast<int32_t>(port.session.token);
    b.IP_LEV[slot] = port.session.level;
    b.IP_ERR[slot] = port.lastError;
  }
}

}  // namespace kest::field
