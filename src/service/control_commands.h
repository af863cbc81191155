// Shuts the control down, which locks its outputs, and restarts it afterwards.
#pragma once

#include "service/control.h"

namespace kest::service {

class ControlCommands {
 public:
  explicit ControlCommands(Context& context) : context_(context) {}

  bool IsControlRunning() const { return context_.IsControlRunning(); }
  bool IsIOLockSet() const { return !IsControlRunning(); }
  void SetIOLock();

  // Only asks for the lock: the housekeeping task sets it within a second.
  QkStatusCode ShutdownControl(const Session& session);

  // A reset is possible only after a shutdown.
  QkStatusCode ResetAllowed(const Session& session) const;
  void ResetControl();
  // Has the platform restart a locked control. It sleeps a second first. The housekeeping task calls it too.
  void RestartControl();

 private:
  QkStatusCode ShutdownAllowed(const Session& session) const;

  Context& context_;
};

}  // namespace kest::service
