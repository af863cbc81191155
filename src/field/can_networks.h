// The application's two CANopen networks, as the module starts, runs and stops them.
#pragma once

#include "field/positioner_network.h"
#include "field/power_network.h"

namespace kest::field {

class CanNetworks {
  std::array<platform::CanControllerConfig, 3> CANControllerMemory;

 public:
  explicit CanNetworks(const NetworkContext& context);
  // Takes the records back from the driver, which outlives them even if the module never stopped.
  ~CanNetworks();

  // The start, in its order. Network 1 is left out for good unless it is enabled at that moment.
  void connectInterrupts();
  void init_can_protocols();

  // Every 10 ms: in the master tick's gather, and before the group's first task.
  void produceSync();
  void receive();
  // Every 5 ms, in the free-run thread.
  void check();

  // The stop, in its order.
  void AllRtCanNtwGoPreOperational();
  void close();
  void DisconnectMsCanInt();

  // A shell function.
  void CanOpenImageDump(int controller) const;

  PositionerNetwork network1;
  PowerNetwork network3;

 private:
  platform::Os& os_;
  platform::CanDriver& driver_;
  ValueMemory& values_;
  bool driverHasRecords_ = false;
};

}  // namespace kest::field
