// tRGEnd: makes the outputs safe first, then ends everything that the start began.
#include <algorithm>

#include "generated/handles.h"
#include "module/module.h"

namespace kest::module {
namespace {

using platform::AppStateCode;

constexpr std::string_view kStoppedText = "Application is stopped";
constexpr std::string_view kRefusalText = "Can not stop. SYS_INFO->STOP_PER field is FALSE.";

constexpr uint32_t kLastFramesMs = 200;  // longer than the slowest period
constexpr uint32_t kTasksSettleMs = 1000;
constexpr int32_t kLongestSaveMs = 60'000;  // many times the longest that a save takes
constexpr uint32_t kMicrosecondsPerMs = 1000;
constexpr uint32_t kDrainPollMs = 1000;
constexpr int kDrainPolls = 40;
constexpr int kNetworkTaskPriority = 20;

}  // namespace

Result Module::tRGEnd() {
  if (!mayStop()) return Result::Failed;
  stopControl();
  ShutdownApplicationMemory();
  stopServices();
  endLastTasks();

  os_.HVOS_SetProcessPriority(os_.HVOS_GetProcessId("tNet0"), kNetworkTaskPriority);
  ApplicationIsNotStopped = false;
  platform_.kernel.HVClkDisconnect();
  os_.print("tRGEnd Done\n");
  tRGEndLocation = 19;
  return Result::Done;
}

bool Module::mayStop() {
  tRGEndLocation = 1;
  if (!ApplicationIsNotStopped) {
    enterState(AppStateCode::Stopped, kStoppedText);
    return false;
  }
  tRGEndLocation = 2;
  if (state_.ApplicationRunning && !state_._SYS_INFO_STOP_PER) {
    events_.SendAppState(AppStateCode::Status, kRefusalText);
    os_.printf("%s\n", kRefusalText);
    return false;
  }
  return true;
}

void Module::stopControl() {
  tRGEndLocation = 3;
  if (state_.BackupCpuStatus == executive::SystemState::kBackupHealthy) state_.VmeMasterController = false;
  enterState(AppStateCode::Stopping, "Application is stopping");
  tRGEndLocation = 4;

  state_.ApplicationRunning = false;
  platform_.bus.HVIO_fpgaWrUint16(platform::pair_register::kCpuDisable, platform::pair_register::kCpuDisabled);
  os_.print("Begin tRGEnd\n");
  if (state_.VmeMasterController) field_.can.AllRtCanNtwGoPreOperational();

  field_.io.panel.Kest_application_stop_tasks();
  lockOutputs();
  field_.io.interrupts.DisableInterrupts();
  platform_.board.HVCpuRqstConnect(nullptr);
  platform_.kernel.HVClkDisconnect();
  tRGEndLocation = 5;

  os_.HVOS_SleepMillisec(kLastFramesMs);
  executive_._DeleteRateGroups();
  tRGEndLocation = 6;
  pair_.clock.KestMFT_ClockSetOff();
}

void Module::ShutdownApplicationMemory() {
  field_.stopFreerunThread();
  executive_.KillTaskTimes();
  field_.eventLog.stop();

  field_.can.close();

  field_.logs.fast.stop();
  field_.logs.conditions.stop();
  modbus_.stopListener();
  field_.logs.trend.stop();
  executive_.stopIdleCounter();
  tRGEndLocation = 7;
}

void Module::stopServices() {
  field_.can.DisconnectMsCanInt();
  tRGEndLocation = 8;
  endHousekeeping();
  tRGEndLocation = 9;
  pair_.EndRedundant();
  tRGEndLocation = 10;

  os_.HVOS_SleepMillisec(kTasksSettleMs);
  platform_.library.HVCleanup();
  tRGEndLocation = 11;
  modbus_.stopSlavesAndMasters();
  tRGEndLocation = 13;
  closeServiceProtocolHoldingSaves();
  tRGEndLocation = 14;

  platform_.devices.DeleteDevs();
  state_.ApplicationIsRunning = executive::SystemState::kEnded;
  tRGEndLocation = 15;
  enterState(AppStateCode::Stopped, kStoppedText);
}

// The terminal task makes the saves that the application asks for. It must not be ended in the middle of one, and one
// that it has yet to make is made here. After that no save begins. A save that never ends is given up, since the stop
// must end: the stop waits a minute in all for the save under way and the one that it makes.
void Module::endHousekeeping() {
  // The last pass of the slowest group can ask for a save after the last tick has passed requests on, and a save
  // command given since that pass has yet to reach the request.
  state_._SYS_INFO_UPDATE_EE = values_[generated::saveRequest] || values_[generated::saveCommand];
  const uint32_t waitBegan = platform_.kernel.HVGetTimer();
  const bool held = tunables_.holdMutexUnlessStuck(kLongestSaveMs);
  const bool saveOutstanding = housekeeping_.stop();
  if (!held || !saveOutstanding) return;
  const auto waitedMs = static_cast<int32_t>((platform_.kernel.HVGetTimer() - waitBegan) / kMicrosecondsPerMs);
  tunables_.updateHoldingMutexUnlessStuck(std::max(kLongestSaveMs - waitedMs, 0));
}

void Module::endLastTasks() {
  for (int poll = 0; poll < kDrainPolls; ++poll) {
    os_.HVOS_SleepMillisec(kDrainPollMs);
    if (events_.AppEventEmpty(true)) break;
  }
  tRGEndLocation = 16;

  os_.HVOS_CloseSemaphore(state_.app_inited);
  tunables_.closeMutex();
  tRGEndLocation = 17;

  os_.HVOS_KillProcess(AppEventMonitorPID);
  events_.AppEventCleanup();
  executive_.stopSupervision();
  tRGEndLocation = 18;
}

}  // namespace kest::module
