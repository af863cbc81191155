// All that the Modbus tasks need to know of the controller that they run in.
#pragma once

#include <cstdint>

namespace kest::modbus {

// The changes that a Modbus task reports to the partner CPU of a redundant pair.
enum class PairMessageKind : int32_t {
  TransactionStep = 0x2201,  // slot of the count
  ImageWrite = 0x2208,       // instance, tagged value, element
  LooperStep = 0x2211,       // instance
  RowError = 0x2221,         // instance, error value, element
  IntegerWrite = 0x9000,     // slot, value
};

class Controller {
 public:
  virtual ~Controller() = default;

  // Waits on the start barrier.
  virtual void awaitStart() = 0;
  virtual bool ApplicationRunning() const = 0;

  virtual bool RedundantCpusExpected() const = 0;
  // 0 while the partner is in step.
  virtual int32_t BackupCpuStatus() const = 0;
  // True when the change may be made on this CPU too, which on a single CPU is always.
  virtual bool SendSysMessage(PairMessageKind kind, int32_t index, int32_t value1, int32_t value2) = 0;
};

}  // namespace kest::modbus
