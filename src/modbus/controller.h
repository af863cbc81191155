// All that the Modbus tasks need to know of the controller that they run in.
#pragma once

#include <cstdint>

#include "platform/pair_message.h"

namespace kest::modbus {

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
  virtual bool SendSysMessage(const platform::PairSysMessage& message) = 0;
};

}  // namespace kest::modbus
