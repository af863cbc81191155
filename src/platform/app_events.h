// The application's reports to the platform: queued by anyone, forwarded by one task.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/os.h"

namespace kest::platform {

enum class AppEventCode : int32_t {
  StateReport = 2,  // marks a slot that holds a state
  Information = 3,
  Reset = 4,
  Error = 6,
  BlockInit = 12,
  AddressSet = 21,
  MaskSet = 22,
  GatewaySet = 23,
  TimeServerStarted = 24,
  TimeServerRate = 25,
  TimeServerStopped = 26,
};

enum class AppStateCode : int32_t {
  None = 0,
  EventReport = 2,  // marks a slot that holds an event
  Status = 3,       // a line that changes no state
  Starting = 7,     // never sent
  Initializing = 8,
  Running = 9,
  Stopped = 10,
  Stopping = 17,
  NotRunning = 18,
};

class AppEvents {
 public:
  static constexpr uint32_t kMonitorStackBytes = 8192;
  static constexpr int kMonitorPriority = 40;

  explicit AppEvents(Os& os) : os_(os) {}

  // For any task, and for interrupt level: they never wait. The text is cut to 80 characters. False when the ring is
  // full, which drops this report, or when the monitor does not run.
  bool SendAppEvent(AppEventCode code, std::string_view text);
  bool SendAppState(AppStateCode state, std::string_view text);

  // True when every report has been forwarded. Otherwise `kick` wakes the monitor.
  bool AppEventEmpty(bool kick);

  // Spawns the task "AppEventMonitor". Reports that are queued before it first runs are discarded.
  TaskId startMonitor();
  // Deletes the monitor's semaphore, once the task is gone.
  void AppEventCleanup();

  // Goes to the platform with every report.
  AppStateCode CurrentAppState = AppStateCode::None;

 private:
  static constexpr size_t kRingSlots = 60;

  bool queue(AppEventCode code, AppStateCode state, std::string_view text);
  void AppEventMonitor();
  bool GetMemorySymbols();
  void forwardOne();

  Os& os_;
  std::array<AppEventSlot, kRingSlots> EventSharedMem{};
  size_t HeadEvent = 0;  // the next slot to write
  size_t TailEvent = 0;  // the next slot to forward
  SemaphoreId hAppEvent = SemaphoreId::None;

  EventBlock* block_ = nullptr;
  const SemaphoreId* blockMutex_ = nullptr;
  const SemaphoreId* blockChanged_ = nullptr;
};

}  // namespace kest::platform
