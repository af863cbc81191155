// A slave's answer to one request: the function codes, their checks and their exceptions.
#pragma once

#include <cstdint>

#include "modbus/frame.h"
#include "modbus/images.h"
#include "modbus/pair_writer.h"
#include "values/value_memory.h"

namespace kest::modbus {

// The handles are read at every use, so a changed setting needs no restart.
struct ModbusSlaveInstance {
  uint32_t index = 0;  // 0..199: the instance's key in pair messages

  Handle<int32_t> port;     // a device number
  Handle<int32_t> address;  // its low byte is the slave address
  Handle<int32_t> mode;     // on a serial port: 2 RTU, anything else ASCII
  Handle<float> timeout;    // s of silence after which a TCP connection is dropped

  Image<bool> coils;
  Image<const bool> discreteInputs;
  Image<const int16_t> inputRegisters;
  Image<int16_t> holdingRegisters;
  Handle<bool> coilWriteEnable;
  Handle<bool> registerWriteEnable;

  Handle<int32_t> errorCount;        // receive errors and exception replies
  Handle<int32_t> transactionCount;  // requests addressed to this slave
  Handle<int32_t> exception;         // the last ModbusLinkStatus that was not good
};

class Responder {
 public:
  Responder(const ModbusSlaveInstance& instance, const ValueMemory& values, PairWriter& writer)
      : instance_(instance), values_(values), writer_(writer) {}

  // Carries out a request and turns the frame into the reply. False for a frame with no function, which gets none.
  bool answer(ModbusFrame& frame, FrameLimits limits);

 private:
  // Each gives the exception, or Good once the frame is the reply.
  ModbusLinkStatus carryOut(ModbusFrame& frame, FrameLimits limits);
  ModbusLinkStatus writeCoil(const ModbusFrame& frame);
  ModbusLinkStatus writeRegister(const ModbusFrame& frame);
  ModbusLinkStatus writeCoils(ModbusFrame& frame);
  ModbusLinkStatus writeRegisters(ModbusFrame& frame);

  const ModbusSlaveInstance& instance_;
  const ValueMemory& values_;
  PairWriter& writer_;
};

}  // namespace kest::modbus
