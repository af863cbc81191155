/*
 * Runs the 5 ms tick. The clock hook has two forms: the idle one serves the watchdog itself, and
 * the running one stamps the inputs and resumes the master-clock task. That task exchanges system
 * values with the application, counts the rate groups down and releases those that are due. When a
 * group slips, the idle hook comes back and this CPU gives up control. Supervision must start
 * before the running hook is connected, because the hook resumes a task by the id that
 * startSupervision stores.
 */
#include "executive/executive.h"

#include <utility>

#include "platform/pair_registers.h"

namespace kest::executive {
namespace {

using platform::InterruptLock;
using platform::TaskId;

constexpr uint32_t kStackBytes = 4096;
// A lower number is more urgent. The master clock at 6 goes before the rate groups, which run at
// 11 to 15, and the slip monitor at 40 gets the time they leave.
constexpr int kNetworkWatchPriority = 2;
constexpr int kMasterClockPriority = 6;
constexpr int kSlipMonitorPriority = 40;
constexpr int kIdlePriority = 251;

constexpr std::array<uint32_t, 2> kWatchdogRegisters{0x80805554, 0x8080AAAA};
constexpr std::array<uint16_t, 2> kWatchdogKeys{0x5555, 0xAAAA};

// The frame clock that a redundant pair shares.
constexpr uint32_t kMajorFrameSignal = 0x8080F024;

}  // namespace

Executive::Executive(platform::Platform& platform, const Application& application, const SystemInfo& info, Site site,
                     SlipMonitorMemory& slipMemory)
    : platform_(platform),
      values_(application.values),
      state_(application.state),
      hooks_(application.hooks),
      info_(info),
      load_(times_, values_, info.loads, site),
      groups_{{{RateGroup::R10, os_, application, times_},
               {RateGroup::R20, os_, application, times_},
               {RateGroup::R40, os_, application, times_},
               {RateGroup::R80, os_, application, times_},
               {RateGroup::R160, os_, application, times_}}},
      slipMonitor_(platform_, state_, hooks_, slipMemory) {
  platform_.outputLock._SYS_INFO_LOCK_PER = true;  // until the application has its say
}

void Executive::connectIdleHook() {
  platform_.kernel.HVClkConnect([this] { RgSchedDoNotRun(); });
}

// With this hook in place the watchdog is served by the master-clock task and no longer at
// interrupt level, so the service stops if that task hangs.
void Executive::connectRunningHook() {
  platform_.kernel.HVClkConnect([this] { RgSchedDoRun(); });
}

void Executive::startIdleCounter() {
  FRTimeTaskPid = os_.HVOS_CreateProcess([this] { FRTimeTask(); }, kStackBytes, kIdlePriority, "FRTimeTask");
}

void Executive::CreateAllRgTasks() {
  for (RateGroupTask& task : groups_) task.create();
  times_.InitTaskTimes();
}

void Executive::startSupervision() {
  MThread = os_.HVOS_CreateProcess([this] { slipMonitor_.run(); }, kStackBytes, kSlipMonitorPriority, "SlipMonitor");
  RunMasterClockSched = os_.HVOS_CreateProcess([this] { RunMasterClockProcess(); }, kStackBytes, kMasterClockPriority,
                                               "MasterClockProcess");
  Manage_tNet0Priority = os_.HVOS_CreateProcess([this] { Manage_tNet0Process(); }, kStackBytes, kNetworkWatchPriority,
                                                "Manage_tNet0Process");
}

void Executive::_DeleteRateGroups() {
  for (const RateGroupTask& task : groups_) os_.HVOS_KillProcess(task.pid());
}

void Executive::stopSupervision() {
  for (TaskId* task : {&MThread, &RunMasterClockSched, &Manage_tNet0Priority}) {
    // The stored id is cleared before the kill, so a later wakeNetworkWatch cannot name a task
    // that is gone.
    os_.HVOS_KillProcess(std::exchange(*task, TaskId::None));
  }
}

void Executive::_SuspendRateGroups() {
  SuspendLogTime = platform_.kernel.HVGetTimer();
  // Goes from the slowest group to the fastest. Testing before the decrement ends the loop at 0
  // without wrapping the unsigned index.
  for (size_t k = kRateGroupCount; k-- > 0;) RGSuspendValues[k] = os_.HVOS_SuspendProcess(groups_[k].pid());
}

void Executive::RgSchedDoNotRun() {
  ServiceWatchdog();
  times_.UpdateClockTime();
  platform_.bus.HVIO_fpgaWrUint16(platform::pair_register::kFrameBias, 0);
  // This counter goes on without the master tick, while the other two in broadcast_io stand still.
  ++state_.sysclock_ticks;
}

void Executive::RgSchedDoRun() {
  hooks_.stampInputs();
  os_.HVOS_ResumeProcess(RunMasterClockSched);
}

void Executive::RunMasterClockProcess() {
  const TaskId self = os_.HVOS_GetCurrentProcessid();
  for (;;) {
    ServiceWatchdog();
    hooks_.beginTick();
    MasterClockSched();
    os_.HVOS_SuspendProcess(self);
  }
}

void Executive::Manage_tNet0Process() {
  const TaskId self = os_.HVOS_GetCurrentProcessid();
  for (;;) {
    hooks_.endNetworkYield();
    ++HVDB_tNet0TimeoutError;
    os_.HVOS_SuspendProcess(self);
  }
}

void Executive::FRTimeTask() {
  os_.HVOS_WaitSemaphore(state_.app_inited);
  for (;;) {
    load_.countIdleTick();
    os_.HVOS_SleepMillisec(1);
  }
}

void Executive::MasterClockSched() {
  mirrorSystemInfo();
  times_.UpdateTaskTimes();
  load_.tick();

  // Fastest first. At its priority this task finishes the tick before a resumed group runs, so a
  // copy that the release of R20 schedules still reaches the R10 frame resumed a moment earlier.
  for (RateGroupTask& task : groups_) {
    if (task.countDown()) release(task);
  }
  state_._MajorTickComming = groups_.back().isDueNextTick();
  if (state_._MajorTickComming) platform_.bus.HVIO_fpgaWrUint16(kMajorFrameSignal, 1);

  hooks_.endTick();
  broadcast_io();
}

void Executive::mirrorSystemInfo() {
  values_[info_.SYS_FLT] = state_._SYS_INFO_FAULT;
  values_[info_.SYS_ALM] = state_._SYS_INFO_ALARM;
  values_[info_.S_PWD] = state_._SYS_INFO_S_PWD;
  values_[info_.C_PWD] = platform_.outputLock._SYS_INFO_C_PWD;
  values_[info_.EE_BUSY] = state_._SYS_INFO_EE_BUSY;
  values_[info_.RG_SLIP] = state_._SYS_INFO_RG_SLIP;
  values_[info_.A_STEP_EN] = false;
  values_[info_.TUNELOG_ON] = state_._SYS_INFO_ENABLE_TUNELOG = true;

  // Follows the permissive only once R160 has finished two frames; the lock permissive below
  // follows it from the first tick.
  if (state_.AllRgExecutedwMMM) state_._SYS_INFO_STOP_PER = values_[info_.permissive];
  platform_.outputLock._SYS_INFO_LOCK_PER = values_[info_.permissive];
  state_._SYS_INFO_UPDATE_EE = values_[info_.saveRequest];
  state_._SYS_INFO_LOCK_IO = values_[info_.lockRequest];
  state_._SYS_INFO_ALM_RST = values_[info_.ALM_RST];
}

void Executive::release(RateGroupTask& task) {
  const RateGroup group = task.group();
  for (size_t faster = 0; faster < indexOf(group); ++faster) groups_[faster].scheduleCopy(group);
  if (!task.release()) _Slip_Error(group);
  hooks_.gatherIo(group);

  if (group == RateGroup::R160) {
    state_._SYS_INFO_TS_CLOCK = values_[info_.timeOfDay];
    // stampInputs runs at interrupt level and must not come in while the time base changes.
    const InterruptLock lock(os_);
    hooks_.rebaseTimeStamps(state_._SYS_INFO_TS_CLOCK);
  }
}

// The rest of this tick still runs, but no other follows.
void Executive::_Slip_Error(RateGroup group) {
  // Held to the end of the function, so that no clock interrupt sees the change half made.
  const InterruptLock lock(os_);
  slipMonitor_.noteSlip(group);
  state_.ApplicationRunning = false;
  connectIdleHook();
  platform_.bus.HVIO_fpgaWrUint16(platform::pair_register::kCpuDisable, platform::pair_register::kCpuDisabled);
  state_.VmeMasterController = false;
  platform_.events.SendAppState(platform::AppStateCode::NotRunning, kNotRunningText);
  // Written straight to the value memory, because with the idle hook back no further tick mirrors
  // it.
  values_[info_.RG_SLIP] = true;
}

void Executive::broadcast_io() {
  ++state_.ll_tick_count;
  ++state_.sysclock_ticks;
  ++state_.hvspl_sysclock_ticks;
}

void Executive::ServiceWatchdog() {
  for (const uint32_t address : kWatchdogRegisters) {
    // Both keys go to the first register and then both to the second, so the last write is 0xAAAA
    // to 0x8080AAAA, which ends the service. Reordering either table would break that.
    for (const uint16_t key : kWatchdogKeys) platform_.bus.HVIO_fpgaWrUint16(address, key);
  }
}

}  // namespace kest::executive
