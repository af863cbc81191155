// A master's task: works through a table of requests again and again, with retries and hold-offs for silent slaves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "modbus/context.h"
#include "modbus/hold_off_queue.h"
#include "modbus/pair_writer.h"
#include "modbus/port.h"
#include "modbus/transactions.h"

namespace kest::modbus {

// The handles are read at every use.
struct ModbusRequestEntry {
  Transfer transfer;                        // split into as many frames as it needs
  Handle<int32_t> slaveAddress;             // rows that share this handle share their hold-off
  Handle<int32_t> timeoutMs;                // for each reply, and the pause after a failure
  std::array<Handle<int32_t>, 4> ipOctets;  // most significant first
  std::optional<Handle<int32_t>> udpPort;   // TCP always dials port 502
  Handle<int32_t> errorValue;               // gets the row's ModbusLinkStatus
  size_t element = 0;                       // names the error value in pair messages
};

struct ModbusMasterInstance {
  uint32_t index = 0;  // 0..199: the instance's key in pair messages, and its counter in ModbusLooper

  Handle<int32_t> port;  // a device number
  Handle<int32_t> mode;  // on a serial port: 2 RTU, anything else ASCII
  MasterImages images;
  std::vector<ModbusRequestEntry> requests;

  Handle<int32_t> elapsedMs;     // advanced by the application, and cleared by the master after each pass
  Handle<int32_t> scanPeriodMs;  // a pass lasts at least this long
};

class Master {
 public:
  Master(Context context, TcpConnections& connections, std::span<uint32_t> loopers, ModbusMasterInstance instance);

  [[noreturn]] void do_modmstr();

 private:
  void poll(const ModbusRequestEntry& row);
  void prepareForRow();
  bool portIsReady();
  bool setUp();
  bool release(ModbusHoldOffQueue::Key key);

  // Gives the row's first failure.
  ModbusLinkStatus sendFrames(const ModbusRequestEntry& row);
  ModbusLinkStatus exchange(const Transfer& asked);
  void ModMstr_SetIp(const ModbusRequestEntry& row);

  // True when that was all for this row, false when it has failed.
  bool conclude(const ModbusRequestEntry& row);
  void giveUp(const ModbusRequestEntry& row);
  void MOD_SetErrorValue(const ModbusRequestEntry& row, ModbusLinkStatus status);
  void closeConnection();
  void endPass();

  Context context_;
  TcpConnections& connections_;
  std::span<uint32_t> loopers_;
  const ModbusMasterInstance instance_;
  PairWriter writer_;

  std::optional<Port> port_;  // empty while the port value names no usable device
  int32_t modeValue_ = 0;     // the one that port_ was set up with
  ModbusFrame request_;
  ModbusFrame reply_;
  ModbusHoldOffQueue holdOffs_;

  ModbusLinkStatus status_ = ModbusLinkStatus::Good;  // of the last row that was polled
  bool suppressLooper_ = false;                       // the next step would show life where there is none
  bool waiting_ = false;                              // the port is set up again once its fault value is clear
  bool answered_ = false;                             // some row of this pass was
  bool lastPassSilent_ = false;
  bool mayRelease_ = false;     // one hold-off can end in each pass
  bool multipleWrites_ = true;  // until a slave refuses one
};

}  // namespace kest::modbus
