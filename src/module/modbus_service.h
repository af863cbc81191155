// This application's Modbus instances: three ports for the plant, one for a simulator, and the load-control master.
#pragma once

#include "executive/system_state.h"
#include "field/modbus_links.h"
#include "modbus/modbus.h"
#include "redundancy/pair.h"

namespace kest::module {

class ModbusService final : private modbus::Controller {
 public:
  ModbusService(platform::Platform& platform, ValueMemory& values, const executive::SystemState& state,
                redundancy::Pair& pair, field::ModbusLinks& links);

  // Before the devices are initialised: points their rows at the P_STATUS and FAULT values of the port blocks.
  void bindDevices();
  // Once the blocks have their initial state.
  void start();

  void stopListener() { modbus_.stopListener(); }
  void stopSlavesAndMasters() { modbus_.stopSlavesAndMasters(); }

 private:
  void awaitStart() override { platform_.os.HVOS_WaitSemaphore(state_.app_inited); }
  bool ApplicationRunning() const override { return state_.ApplicationRunning; }
  bool RedundantCpusExpected() const override { return pair_.context.RedundantCpusExpected; }
  int32_t BackupCpuStatus() const override { return state_.BackupCpuStatus; }
  bool SendSysMessage(const platform::PairSysMessage& message) override { return pair_.SendSysMessage(message); }

  platform::Platform& platform_;
  ValueMemory& values_;
  const executive::SystemState& state_;
  redundancy::Pair& pair_;
  field::ModbusLinks& links_;
  modbus::Modbus modbus_;
};

}  // namespace kest::module
