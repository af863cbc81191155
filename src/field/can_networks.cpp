// The application's two CANopen networks, as the module starts, runs and stops them.
#include "field/can_networks.h"

#include <algorithm>

#include "generated/handles.h"

namespace kest::field {
namespace {

// These numbers also index CANControllerMemory, which is why it has three records for two
// networks.
constexpr std::array kControllers{0, 2};
constexpr uint32_t kLeaveMs = 100;
constexpr uint32_t kCloseMs = 5;

}  // namespace

// The records are declared ahead of the networks, so they exist before the constructors pick
// theirs and are destroyed after them.
CanNetworks::CanNetworks(const NetworkContext& context)
    : network1(context, CANControllerMemory),
      network3(context, CANControllerMemory),
      os_(context.hardware.platform.os),
      driver_(context.hardware.driver),
      values_(context.values) {}

// Runs before the members are destroyed, so the driver lets go while the records still exist. If
// init_can_protocols() never ran, it was given none.
CanNetworks::~CanNetworks() {
  if (driverHasRecords_) driver_.MSCANShutdown();
}

void CanNetworks::connectInterrupts() {
  for (const int controller : kControllers) driver_.MSCANConnect(controller);
}

void CanNetworks::init_can_protocols() {
  driver_.HVCan4Enable();
  // The driver outlives the module and may still hold records from before, so it is shut down
  // ahead of being given these.
  driver_.MSCANShutdown();
  driver_.MSCANInit(CANControllerMemory);
  driverHasRecords_ = true;
  driver_.HVCanLed1Off();
  driver_.HVCanLed2Off();

  values_[generated::CNFG_CAN1_CAN1_PORT_VERSION] = canopen::CanVersion();
  values_[generated::CNFG_CAN3_CAN3_PORT_VERSION] = canopen::CanVersion();
  // Read this once. Without use() the network's check returns at once, so it never opens and its
  // block shows kNotOpen.
  if (values_[generated::CNFG_CAN1_NETWORK1_CAN_NTW_EN]) network1.use();
  network3.use();
}

void CanNetworks::produceSync() {
  network1.produceSync(periodMs(RateGroup::R10));
  // Read at each call, so a new rate holds from the next frame on.
  network3.produceSync(values_[generated::CNFG_CAN3_NETWORK3_SYNC_RATE]);
}

void CanNetworks::receive() {
  network1.receive();
  network3.receive();
}

void CanNetworks::check() {
  network1.COpenNtwCheck();
  network3.COpenNtwCheck();
}

// The devices are told nothing: they notice the silence.
void CanNetworks::AllRtCanNtwGoPreOperational() { os_.HVOS_SleepMillisec(kLeaveMs); }

// Sleeps twice for 5 ms, so the caller must be a task that may block. Network 1 ends its tasks
// before its port closes.
void CanNetworks::close() {
  network1.endTasks();
  os_.HVOS_SleepMillisec(kCloseMs);
  network1.close();
  driver_.HVCanLed1Off();
  os_.HVOS_SleepMillisec(kCloseMs);
  network3.close();
}

void CanNetworks::DisconnectMsCanInt() {
  for (const int controller : kControllers) driver_.MSCANDisconnect(controller);
}

// A network's node takes its controller as the network opens.
void CanNetworks::CanOpenImageDump(int controller) const {
  // False means that no image answers to this number. Controller 1 then gets the first message
  // below, and controller 2 the second as long as network 3 is unopened.
  if (canopen::CanOpenImageDump(os_, std::array{&network1.image(), &network3.image()}, controller)) return;
  if (std::ranges::find(kControllers, controller) == kControllers.end()) {
    os_.printf("There is no CANopen controller %d: network 1 is on %d and network 3 on %d.\n", controller,
               kControllers[0], kControllers[1]);
  } else {
    os_.printf("The network on CANopen controller %d has not opened.\n", controller);
  }
}

}  // namespace kest::field
