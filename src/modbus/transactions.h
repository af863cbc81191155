// One request of a master and its reply: building the one, checking and storing the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "modbus/frame.h"
#include "modbus/pair_writer.h"

namespace kest::modbus {

struct MasterImages {
  std::span<const bool> coilSource;
  std::span<bool> bitTarget;
  std::span<int16_t> registerTarget;
  std::span<const int16_t> registerSource;
};

// A run of elements to read or to write.
struct Transfer {
  Function function = Function::ReadInputRegisters;  // a read, WriteCoils or WriteRegisters
  uint16_t start = 0;                                // the first element's address in the slave
  size_t arrayIndex = 0;                             // and its place in the image
  size_t count = 0;
};

bool isRead(Function function);
bool isMultipleWrite(Function function);

// Fills in all but the address byte, for as much of `rest` as one frame carries, and gives that number of elements.
// A lone element goes as a single write, and so does each of several unless `multipleWrites`.
size_t buildRequest(const Transfer& rest, const MasterImages& images, FrameLimits limits, bool multipleWrites,
                    ModbusFrame& request);

// Good, the slave's exception code, or what else is wrong with the reply.
ModbusLinkStatus ckmoderr(const ModbusFrame& reply, const ModbusFrame& request);

// Stores the data of a good reply to a read: no more than was asked for, is announced, and has arrived.
void storeReply(const Transfer& asked, const ModbusFrame& reply, const MasterImages& images, PairWriter& writer);

}  // namespace kest::modbus
