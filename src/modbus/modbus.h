// The Modbus service of one module: its slaves, its masters and the TCP listener, each with a task of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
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
  // Master k counts its good replies in ModbusLooper[k], so that the application can tell that its link is alive.
  Modbus(Context context, std::span<uint32_t> ModbusLooper)
      : context_(context), loopers_(ModbusLooper), connections_(context), listener_(context, connections_) {}
  Modbus(const Modbus&) = delete;
  Modbus& operator=(const Modbus&) = delete;

  void startListener();
  // Each starts one instance. A refusal is reported as an application event and leaves the others running.
  void modbus(const ModbusSlaveInstance& instance);
  void modmstr(ModbusMasterInstance instance);

  void stopListener();
  // Their connections are closed with the devices.
  void stopSlavesAndMasters();

 private:
  template <class Instance, class... Arguments>
  Instance* create(std::vector<std::unique_ptr<Instance>>& list, std::string_view kind, uint32_t index,
                   Arguments&&... arguments);

  Context context_;
  std::span<uint32_t> loopers_;
  TcpConnections connections_;
  TcpListener listener_;
  std::vector<std::unique_ptr<Slave>> slaves_;
  std::vector<std::unique_ptr<Master>> masters_;

  platform::TaskId _scan_tcpPid = platform::TaskId::None;
  std::vector<platform::TaskId> _modSPid;
  std::vector<platform::TaskId> _modMPid;
};

}  // namespace kest::modbus
