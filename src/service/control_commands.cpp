#include "service/control_commands.h"

namespace kest::service {

using enum QkStatusCode;
using platform::pairCommand;
using platform::PairCommand;

void ControlCommands::SetIOLock() {
  if (!IsIOLockSet()) context_.platform.outputLock.Assert_IOLOCK();
}

QkStatusCode ControlCommands::ShutdownAllowed(const Session& session) const {
  if (session.level < context_.levels.SecurityServiceUser) return AccessDenied;
  return context_.platform.outputLock._SYS_INFO_LOCK_PER && session.mayChange() ? Success : BadArgument;
}

QkStatusCode ControlCommands::ShutdownControl(const Session& session) {
  const QkStatusCode status = ShutdownAllowed(session);
  if (status == Success && context_.control.SendSysMessage(pairCommand(PairCommand::LockIo))) {
    context_.state.IoLockRequested = true;
  }
  return status;
}

QkStatusCode ControlCommands::ResetAllowed(const Session& session) const {
  if (session.level < context_.levels.SecurityServiceUser) return AccessDenied;
  return IsIOLockSet() && context_.state._SYS_INFO_STOP_PER && session.mayChange() ? Success : BadArgument;
}

void ControlCommands::ResetControl() {
  if (context_.control.SendSysMessage(pairCommand(PairCommand::Reset))) RestartControl();
}

void ControlCommands::RestartControl() {
  constexpr uint32_t kDelayMs = 1000;
  constexpr std::string_view kRefusal = "Can not unlock because SYS_INFO->STOP_PER field is FALSE.";
  platform::Platform& platform = context_.platform;
  if (!IsIOLockSet()) return;

  if (context_.state._SYS_INFO_STOP_PER) {
    platform.os.HVOS_SleepMillisec(kDelayMs);
    platform.events.SendAppEvent(platform::AppEventCode::Reset, "Resetting Control");
  } else {
    platform.events.SendAppState(platform::AppStateCode::Status, kRefusal);
    platform.os.printf("%s\n", kRefusal);
  }
}

}  // namespace kest::service
