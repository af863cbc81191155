// The task "ttytask": every 400 ms it does what the application and the tools have asked for and that may take time.
#pragma once

#include <optional>

#include "executive/system_state.h"
#include "module/serial_settings.h"
#include "platform/platform.h"

namespace kest::module {

class Housekeeping {
 public:
  class Services {
   public:
    virtual void saveTunables() = 0;
    // Tells a partner CPU that the outputs are about to be locked.
    virtual void announceOutputLock() = 0;
    // The only way out of the output lock.
    virtual void restartControl() = 0;

   protected:
    ~Services() = default;
  };

  Housekeeping(platform::Platform& platform, executive::SystemState& state, SerialSettings& serial, Services& services)
      : platform_(platform), state_(state), serial_(serial), services_(services) {}

  void start();
  // The caller holds the tunables' mutex, so that no save is cut short. True when a save that the task was asked for
  // is yet to be made: it has not begun, or the task was waiting for the mutex.
  bool stop();

  // For diagnosis: how far the present pass has come.
  enum class Progress { None = 0, Permissive = 2, RelayedSave, Save, Lock, Clock };
  Progress ttyStatus = Progress::None;

 private:
  void ttytask();
  void passStopPermissive(bool& toPlatform);
  void saveOnRequest();
  void save();
  void followLockRequests();
  void lockOutputs(bool& held, bool heldByOther);

  platform::Platform& platform_;
  executive::SystemState& state_;
  SerialSettings& serial_;
  Services& services_;
  platform::TaskId TTYTaskPid = platform::TaskId::None;
  std::optional<bool> passedPermissive_;
  bool saved_ = false;  // for the present request
  bool saving_ = false;
  bool heldByApplication_ = false;
  bool heldByTool_ = false;
};

}  // namespace kest::module
