// The block that shows the service protocol's TCP sessions to the diagrams.
#pragma once

#include <span>

#include "service/tcp_channel.h"

namespace kest::field {

class ToolSessions {
 public:
  // A field for each slot. All four are 0 while the slot is free.
  struct Fields {
    std::span<int32_t> IP_ADDR;
    std::span<int32_t> IP_STS;  // the change token
    std::span<int32_t> IP_LEV;
    std::span<int32_t> IP_ERR;  // the last channel error
  };

  // It takes no lock: a session that changes meanwhile is put right by the next pass.
  void show(const Fields& b) const;

  std::span<const service::QkTcpPortEntry> QKTcpPorts;
};

}  // namespace kest::field
