/*
 * Runs an endless task that turns a slip noted by the master tick into an event and status words,
 * and locks the outputs once this CPU has gone long enough with neither mastership nor a partner.
 * noteSlip() leaves the group's period in SlipSent; the next pass reports it and sets it back to
 * zero, which lets a later slip in.
 */
#include "executive/slip_monitor.h"

#include <utility>

namespace kest::executive {
namespace {

using platform::AppEventCode;
using platform::AppStateCode;

constexpr uint32_t kStartDelayMs = 1000;
constexpr uint32_t kPassMs = 100;
constexpr int32_t kPassesBeforeLock = 11;

}  // namespace

void SlipMonitor::run() {
  platform_.os.HVOS_SleepMillisec(kStartDelayMs);
  state_._SYS_INFO_RG_SLIP = false;
  for (;;) {
    if (SlipSent != 0) report();
    state_.ApplicationIsRunning = SystemState::kAlive;
    if (!state_.VmeMasterController) superviseOutputs();
    platform_.os.HVOS_SleepMillisec(kPassMs);
  }
}

void SlipMonitor::report() {
  platform_.events.SendAppEvent(AppEventCode::Error,
                                platform::HVIO_sprintf("RateGroup%d Slip detected, all I/O is disabled", SlipSent));
  platform_.os.printf("\n\nRateGroup Slip #%d\n\n\n", SlipSent);
  SlipSent = 0;
  state_._SYS_INFO_RG_SLIP = true;
  // Also holds back CanNetwork::COpenNtwCheck(), which does nothing while this is false.
  state_.AllRgExecutedwMMM = false;
}

void SlipMonitor::superviseOutputs() {
  int32_t& delay = memory_._BackupCorvalinStopDelay;
  if (state_.BackupCpuStatus != SystemState::kNoBackup) {
    delay = 0;  // the partner drives them
    return;
  }
  // Eleven passes count and the twelfth locks, about 1.1 s after the first. The count stays at 11,
  // so later passes lock again.
  if (delay < kPassesBeforeLock) {
    ++delay;
    return;
  }
  if (const auto& io_lock = platform_.outputLock.io_lock) io_lock(platform::OutputLock::kOutputsOff);
  hooks_.closeServiceProtocol();  // takes half a second, which the outputs must not wait for
  if (std::exchange(memory_.announced, true)) return;
  platform_.events.CurrentAppState = AppStateCode::NotRunning;
  platform_.events.SendAppState(AppStateCode::NotRunning, kNotRunningText);
}

}  // namespace kest::executive
