/*
 * Decides when the field objects do their work: the gathers in the 10 and 20 ms groups, the
 * monitors at the start, and the network settings and CAN check in a loop on a thread of its own.
 */
#include "field/field.h"

namespace kest::field {
namespace {

constexpr uint32_t kFreerunStackBytes = 8192;
constexpr int kFreerunPriority = 39;
constexpr uint32_t kFreerunDelayMs = 3000;
constexpr uint32_t kFreerunPeriodMs = 5;

}  // namespace

Field::Field(platform::Platform& services, ValueMemory& memory, const ApplicationTables& application,
             executive::SystemState& system, persistence::EventLogMemory& eventLogMemory)
    : platform(services), values(memory), tables(application), state(system), eventLog(services, eventLogMemory) {}

void Field::_R10_iogather() {
  channels.gatherContactsAndCurrents();
  can.produceSync();
  channels.gatherRelays();
}

void Field::_R20_iogather() {
  channels.gatherAnalogInputs();
  chassis.gatherConverterFault();
}

void Field::startHardwareMonitors() {
  for (int probe = 0; probe < drivers::kProbeInputs; ++probe) {
    speeds.init(probe);
    probes[probe].start(state);
  }
  chassis.start(state);
}

void Field::_RGStartsFreerunThread() {
  // The thread works on this object through the captured pointer, so it must be stopped before the
  // object goes. The id is kept for that.
  freerunThread_ = platform.os.HVOS_CreateProcess([this] { freeRun(); }, kFreerunStackBytes, kFreerunPriority,
                                                  "__MASTER_CHASS_K9T_7985");
}

void Field::freeRun() {
  platform.os.HVOS_WaitSemaphore(state.app_inited);
  platform.os.HVOS_SleepMillisec(kFreerunDelayMs);
  ethernet.FreeRunTaskInit();
  for (;;) {
    // The sleep is added to the time the work takes, so a round grows longer when a network call
    // is slow.
    platform.os.HVOS_SleepMillisec(kFreerunPeriodMs);
    ethernet.FreeRunTask();
    can.check();
  }
}

}  // namespace kest::field
