// Every change that a Modbus task makes to the application: offered to the partner CPU first, then made here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "modbus/controller.h"
#include "modbus/frame.h"
#include "values/value_memory.h"

namespace kest::modbus {

class PairWriter {
 public:
  PairWriter(Controller& controller, ValueMemory& values, uint32_t instance)
      : controller_(controller), values_(values), instance_(instance) {}

  // One element, whatever it holds now.
  void setBit(std::span<bool> bits, size_t element, bool value);
  void setRegister(std::span<int16_t> registers, size_t element, uint16_t value);
  // Unpack `quantity` elements into the image from `first` on, as far as it reaches. Only those that change are sent,
  // unless the partner has just returned.
  void storedig(std::span<bool> bits, size_t first, size_t quantity, std::span<const uint8_t> data);
  void storereg(std::span<int16_t> registers, size_t first, size_t quantity, std::span<const uint8_t> data);

  // A slave's statistics.
  void countTransaction(Handle<int32_t> transactionCount);
  void set_error_exception(Handle<int32_t> errorCount, Handle<int32_t> exception, ModbusLinkStatus code);

  // A master's.
  void stepLooper(std::span<uint32_t> loopers);
  void setRowError(int32_t& errorValue, ModbusLinkStatus status, size_t element);

  // When the partner comes back in step, unchanged elements are sent too for ten rounds, so that it gets whole images.
  void CheckRedundantCpusModbusSlave();
  void countRound();

 private:
  static constexpr int32_t kForcedRounds = 10;

  bool offer(platform::PairMessageKind kind, uint32_t index, uint32_t value1 = 0, size_t value2 = 0);
  void setInteger(Handle<int32_t> handle, int32_t value);

  Controller& controller_;
  ValueMemory& values_;
  uint32_t instance_;

  int32_t lastBackupStatus_ = -1;
  bool force_ = false;
  int32_t countdown_ = kForcedRounds;
};

}  // namespace kest::modbus
