// The words that tell every task of a module how the application stands.
#pragma once

#include <cstdint>

#include "platform/target/kernel.h"
#include "values/types.h"

namespace kest::executive {

struct SystemState {
  static constexpr int32_t kBackupHealthy = 0;
  static constexpr int32_t kNoBackup = -1;
  static constexpr uint32_t kAlive = 0x12345678;
  static constexpr uint32_t kEnded = 0x98765432;

  // The start barrier. It is flushed once, so only a task that already waits on it gets through.
  platform::SemaphoreId app_inited = platform::SemaphoreId::None;

  bool ApplicationRunning = false;    // the rate groups are being released
  bool AllRgExecuted = false;         // every group has run its first, unclocked frame
  bool AllRgExecutedwMMM = false;     // and a clocked one; cleared after a slip
  uint32_t ApplicationIsRunning = 0;  // kAlive while the slip monitor runs, kEnded after the stop

  bool VmeMasterController = true;      // this CPU drives the outputs
  int32_t BackupCpuStatus = kNoBackup;  // of the partner in a redundant pair

  uint32_t sysclock_ticks = 0;        // 5 ms each, also while nothing is released
  uint32_t hvspl_sysclock_ticks = 0;  // master ticks
  uint32_t ll_tick_count = 0;         // master ticks
  bool _MajorTickComming = false;     // the next tick releases the 160 ms group

  // Mirrored into the application at every tick.
  bool _SYS_INFO_FAULT = false;
  bool _SYS_INFO_ALARM = false;
  bool _SYS_INFO_S_PWD = false;
  bool _SYS_INFO_EE_BUSY = false;  // the tunables or the value log are being written
  bool _SYS_INFO_RG_SLIP = false;
  bool _SYS_INFO_ENABLE_TUNELOG = false;

  // Mirrored out of it. The lock's own two words are in platform::OutputLock.
  bool _SYS_INFO_STOP_PER = true;
  bool _SYS_INFO_UPDATE_EE = false;  // asks for a save
  bool _SYS_INFO_LOCK_IO = false;    // asks for the output lock
  bool _SYS_INFO_ALM_RST = false;
  HVTime _SYS_INFO_TS_CLOCK;  // the application's time of day at the last 160 ms release

  // Between the housekeeping task, the service protocol and the pair layer.
  bool _QKCommandUpdateEE = false;  // the partner CPU asks for a save
  bool IoLockRequested = false;     // a tool asks for the output lock
  bool IoLockRequestedReset = false;
  bool IoLockAsserted = false;
  bool _SYS_INFO_A_STEP_PER = false;  // waives the step rule for tools; only a debugger sets it
};

}  // namespace kest::executive
