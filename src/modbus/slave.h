// A slave's task: keeps its port set up as the settings say, and answers what arrives for its address.
#pragma once

#include <cstdint>
#include <optional>

#include "modbus/context.h"
#include "modbus/pair_writer.h"
#include "modbus/port.h"
#include "modbus/responder.h"

namespace kest::modbus {

class Slave {
 public:
  Slave(Context context, TcpConnections& connections, const ModbusSlaveInstance& instance);
  Slave(const Slave&) = delete;
  Slave& operator=(const Slave&) = delete;

  [[noreturn]] void do_modbus();

 private:
  struct Settings {
    int32_t port = 0;
    int32_t mode = 0;
    float timeout = 0.0f;  // s

    friend bool operator==(const Settings&, const Settings&) = default;
  };

  Settings wantedSettings() const;
  void setUp(const Settings& wanted);
  // True when the frame is a request for this slave.
  bool receiveRequest();
  bool mustKeepWaiting();
  bool isOnlyIdle() const;
  void noteError();
  bool checkAddress();

  Context context_;
  TcpConnections& connections_;
  const ModbusSlaveInstance instance_;
  PairWriter writer_;
  Responder responder_;

  std::optional<Port> port_;  // empty when a set-up is due
  Settings settings_;         // those that port_ was set up with
  ModbusFrame frame_;
  bool waiting_ = false;  // after a failure of the port, until its fault value is clear
  int ignoredFrames_ = 0;
};

}  // namespace kest::modbus
