// The Modbus service of one module: its slaves, its masters and the TCP listener, each with a task of its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "modbus/context.h"
#include "modbus/master.h"
#include "modbus/slave.h"
#include "modbus/tcp_connections.h"
#include "modbus/tcp_listener.h"

namespace kest::modbus {

// Its tasks must be gone before it is.
class Modbus {
 public:
  explicit Modbus(Context context) : context_(context), connections_(context), listener_(context, connections_) {}
  Modbus(const Modbus&) = delete;
  Modbus& operator=(const Modbus&) = delete;

  void startListener();
  // Each starts one instance. A refusal is reported as an application event and leaves the others running.
  void modbus(const ModbusSlaveInstance& instance);
  void modmstr(ModbusMasterInstance instance);

  void stopListener();
  // Their connections are closed with the devices.
  void stopSlavesAndMasters();

  // Counts the good replies of masters 0 to 5, so that the application can tell that a link is alive.
  std::array<int32_t, 6> ModbusLooper{};

 private:
  template <class Instance, class... Arguments>
  Instance* create(std::vector<std::unique_ptr<Instance>>& list, std::string_view kind, int32_t index,
                   Arguments&&... arguments);

  Context context_;
  TcpConnections connections_;
  TcpListener listener_;
  std::vector<std::unique_ptr<Slave>> slaves_;
  std::vector<std::unique_ptr<Master>> masters_;

  platform::TaskId _scan_tcpPid = platform::TaskId::None;
  std::vector<platform::TaskId> _modSPid;
  std::vector<platform::TaskId> _modMPid;
};

}  // namespace kest::modbus
