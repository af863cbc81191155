/*
 * Passes reports and states of the application to a memory block found through the platform's
 * symbols. Senders put them into a ring under the interrupt lock and signal a semaphore; the
 * monitor task wakes on it, copies one entry into the block under the block's mutex and signals
 * that the block has changed. Senders move HeadEvent and the monitor moves TailEvent, apart from
 * the monitor's reset of both at its start, which drops what was queued before.
 */
#include "platform/app_events.h"

namespace kest::platform {
namespace {

constexpr uint32_t kMonitorStartDelayMs = 500;

}  // namespace

bool AppEvents::SendAppEvent(AppEventCode code, std::string_view text) {
  return queue(code, AppStateCode::EventReport, text);
}

bool AppEvents::SendAppState(AppStateCode state, std::string_view text) {
  return queue(AppEventCode::StateReport, state, text);
}

bool AppEvents::queue(AppEventCode code, AppStateCode state, std::string_view text) {
  {
    const InterruptLock lock(os_);
    const size_t next = (HeadEvent + 1) % kRingSlots;
    // One slot stays free, so that a full ring can be told from an empty one: a ring of 8 slots
    // would hold 7 reports.
    if (next == TailEvent) return false;
    AppEventSlot& slot = EventSharedMem[HeadEvent];
    slot = {.code = static_cast<int32_t>(code), .state = static_cast<int32_t>(state)};
    text.copy(slot.text.data(), slot.text.size());
    HeadEvent = next;
  }
  return os_.HVOS_SignalSemaphore(hAppEvent);
}

bool AppEvents::AppEventEmpty(bool kick) {
  if (HeadEvent == TailEvent) return true;
  if (kick) os_.HVOS_SignalSemaphore(hAppEvent);
  return false;
}

TaskId AppEvents::startMonitor() {
  return os_.HVOS_CreateProcess([this] { AppEventMonitor(); }, kMonitorStackBytes, kMonitorPriority, "AppEventMonitor");
}

void AppEvents::AppEventCleanup() {
  os_.HVOS_CloseSemaphore(hAppEvent);
  hAppEvent = SemaphoreId::None;
}

bool AppEvents::GetMemorySymbols() {
  blockMutex_ = os_.HVOS_FindSymbol(&Symbols::_hVxServiceMutex);
  blockChanged_ = os_.HVOS_FindSymbol(&Symbols::_hVxServiceEvent);
  block_ = os_.HVOS_FindSymbol(&Symbols::_VxSharedMem);
  if (blockMutex_ && blockChanged_ && block_) return true;
  os_.print("Error finding Task Entry point\n");
  return false;
}

void AppEvents::AppEventMonitor() {
  hAppEvent = os_.HVOS_CreateSemaphore("hAppEvent", 0);
  HeadEvent = 0;
  TailEvent = 0;
  if (!GetMemorySymbols()) {
    os_.print("AppEventMonitorProcess - GetMemorySymbols failed\n");
    AppEventCleanup();
    return;
  }

  os_.HVOS_SleepMillisec(kMonitorStartDelayMs);
  while (os_.HVOS_WaitSemaphore(hAppEvent)) {
    // AppEventEmpty can signal without a new report, so a wake-up may find the ring empty.
    if (HeadEvent == TailEvent) continue;
    forwardOne();
    os_.HVOS_SignalSemaphore(*blockChanged_);
  }
}

// A full block drops the report.
void AppEvents::forwardOne() {
  if (!os_.HVOS_WaitSemaphore(*blockMutex_)) return;
  if (block_->count < EventBlock::kCapacity) {
    block_->entries[static_cast<size_t>(block_->count)] = EventSharedMem[TailEvent];
    block_->applicationState = static_cast<int32_t>(CurrentAppState);
    ++block_->count;
  }
  os_.HVOS_SignalSemaphore(*blockMutex_);
  // Moved only after the copy, so no sender can reuse the slot too early.
  TailEvent = (TailEvent + 1) % kRingSlots;
}

}  // namespace kest::platform
