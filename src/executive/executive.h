// The 5 ms master tick, which releases the five rate groups and stops them all when one falls behind.
#pragma once

#include "executive/load_meter.h"
#include "executive/rate_group_task.h"
#include "executive/slip_monitor.h"
#include "executive/system_info.h"
#include "platform/platform.h"

namespace kest::executive {

class Executive {
 public:
  // The slip monitor's memory outlives the executive: see SlipMonitorMemory.
  Executive(platform::Platform& platform, const Application& application, const SystemInfo& info, Site site,
            SlipMonitorMemory& slipMemory);
  Executive(const Executive&) = delete;
  Executive& operator=(const Executive&) = delete;

  // The steps of a start, in their order.
  void connectIdleHook();  // serves the watchdog and releases nothing; also for a CPU that gives up
  void startIdleCounter();
  void CreateAllRgTasks();
  void startSupervision();  // the slip monitor, the master clock and the network watch
  void connectRunningHook();

  // The steps of a stop, once the clock hook is gone.
  void _DeleteRateGroups();
  void KillTaskTimes() { times_.KillTaskTimes(); }
  void stopIdleCounter() { os_.HVOS_KillProcess(FRTimeTaskPid); }
  void stopSupervision();

  // For the pair layer's timer interrupt.
  void wakeNetworkWatch() { os_.HVOS_ResumeProcess(Manage_tNet0Priority); }
  uint32_t HVDB_tNet0TimeoutError = 0;  // passes of the network watch

  // For the shell. A group that is between frames is suspended already.
  void _SuspendRateGroups();
  uint32_t SuspendLogTime = 0;  // µs
  std::array<bool, kRateGroupCount> RGSuspendValues{};

  const RateGroupTask& task(RateGroup group) const { return groups_[indexOf(group)]; }

 private:
  void RgSchedDoNotRun();
  void RgSchedDoRun();
  void RunMasterClockProcess();
  void Manage_tNet0Process();
  void FRTimeTask();

  void MasterClockSched();
  void mirrorSystemInfo();
  void release(RateGroupTask& task);
  void _Slip_Error(RateGroup group);
  void broadcast_io();
  void ServiceWatchdog();

  platform::Platform& platform_;
  platform::Os& os_ = platform_.os;
  ValueMemory& values_;
  SystemState& state_;
  Hooks& hooks_;
  SystemInfo info_;

  TaskTimes times_{platform_.kernel};
  LoadMeter load_;
  std::array<RateGroupTask, kRateGroupCount> groups_;
  SlipMonitor slipMonitor_;

  platform::TaskId MThread = platform::TaskId::None;  // the slip monitor
  platform::TaskId RunMasterClockSched = platform::TaskId::None;
  platform::TaskId Manage_tNet0Priority = platform::TaskId::None;
  platform::TaskId FRTimeTaskPid = platform::TaskId::None;
};

}  // namespace kest::executive
