/*
 * Polls the request flags in the shared system state and carries them out one after another in a
 * single task, so that slow saves and the wait before an output lock hold up only this task. The
 * task first waits for the application's initialisation and a further 4 s. Both kinds of save
 * request end in save(), whose saving_ mark lets stop() tell, after killing the task, whether a
 * save was left undone.
 */
#include "module/housekeeping.h"

#include <utility>

namespace kest::module {
namespace {

constexpr uint32_t kStackBytes = 8192;
constexpr int kPriority = 40;
constexpr uint32_t kStartDelayMs = 4000;
constexpr uint32_t kPassMs = 400;
constexpr uint32_t kPartnerLockDelayMs = 500;

}  // namespace

void Housekeeping::start() {
  TTYTaskPid = platform_.os.HVOS_CreateProcess([this] { ttytask(); }, kStackBytes, kPriority, "ttytask");
}

bool Housekeeping::stop() {
  if (TTYTaskPid == platform::TaskId::None) return false;
  // The task must not take the bus with it.
  platform_.library.QZ_WaitSpi5Sem();
  platform_.os.HVOS_KillProcess(TTYTaskPid);
  platform_.library.QZ_SignalSpi5Sem();
  // A task killed inside save() leaves saving_ set. The other two terms find requests that it had
  // not yet taken up.
  return saving_ || state_._QKCommandUpdateEE || (state_._SYS_INFO_UPDATE_EE && !saved_);
}

void Housekeeping::ttytask() {
  platform::Os& os = platform_.os;
  os.HVOS_WaitSemaphore(state_.app_inited);
  os.HVOS_SleepMillisec(kStartDelayMs);
  bool* const permissive = os.HVOS_FindSymbol(&platform::Symbols::ApplicationShutdownPermissive);
  if (!permissive) os.print("Error finding Task Entry point for ApplicationShutdownPermissive\n");

  for (;;) {
    os.HVOS_SleepMillisec(kPassMs);
    serial_.CheckTTYControlPrams();
    if (permissive) passStopPermissive(*permissive);
    // Each value is set after its step, so a task held up in saveOnRequest still shows
    // RelayedSave.
    ttyStatus = Progress::Permissive;
    // The flag is cleared before the save, so a request that arrives during it is kept for the
    // next pass.
    if (std::exchange(state_._QKCommandUpdateEE, false)) save();
    ttyStatus = Progress::RelayedSave;
    saveOnRequest();
    ttyStatus = Progress::Save;
    followLockRequests();
    ttyStatus = Progress::Lock;
    if (std::exchange(platform_.clock.I2C_ClockNeedsUpdated, 0) > 0) platform_.clock.SetI2C_Clock();
    ttyStatus = Progress::Clock;
  }
}

void Housekeeping::passStopPermissive(bool& toPlatform) {
  const bool permitted = state_._SYS_INFO_STOP_PER;
  // passedPermissive_ starts empty and so differs from either value: the first pass always writes.
  // Later passes write only on a change.
  if (std::exchange(passedPermissive_, permitted) != permitted) toPlatform = permitted;
  if (!state_.ApplicationRunning) toPlatform = true;
}

void Housekeeping::saveOnRequest() {
  if (state_._SYS_INFO_UPDATE_EE) {
    // A request that stays set for several passes is saved once. saved_ is cleared only when both
    // the request and the busy flag are off.
    if (!std::exchange(saved_, true)) save();
  } else if (!state_._SYS_INFO_EE_BUSY) {
    saved_ = false;
  }
}

void Housekeeping::save() {
  saving_ = true;
  services_.saveTunables();
  saving_ = false;
}

void Housekeeping::followLockRequests() {
  if (state_._SYS_INFO_LOCK_IO) {
    lockOutputs(heldByApplication_, heldByTool_);
  } else if (std::exchange(heldByApplication_, false)) {
    services_.restartControl();
  }

  if (state_.IoLockRequested) {
    lockOutputs(heldByTool_, heldByApplication_);
  } else if (state_.IoLockRequestedReset && std::exchange(heldByTool_, false)) {
    services_.restartControl();
  }
}

// A request is looked at once: one that comes without the permissive has no effect later.
void Housekeeping::lockOutputs(bool& held, bool heldByOther) {
  // The exchange has to stand first: behind the other tests it could be skipped, and the request
  // would be looked at again on the next pass.
  if (std::exchange(held, true) || heldByOther || !platform_.outputLock._SYS_INFO_LOCK_PER) return;
  state_.IoLockAsserted = true;
  services_.announceOutputLock();
  // Gives the partner CPU half a second to act on the announcement before the outputs lock.
  platform_.os.HVOS_SleepMillisec(kPartnerLockDelayMs);
  platform_.outputLock.Assert_IOLOCK();
}

}  // namespace kest::module
