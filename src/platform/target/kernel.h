// What the module needs of a real-time kernel: one processor, strict priorities (0 is the most urgent), a clock tick.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace kest::platform {

// Ids are never reused. A call with a stale one, or with None, fails and changes nothing.
enum class TaskId : int32_t { None = 0 };
enum class SemaphoreId : int32_t { None = 0 };

inline constexpr int32_t kWaitForever = -1;

// The real-time clock, without a zone.
struct TimeOfDay {
  uint32_t seconds = 0;  // since 1970
  uint32_t nanoseconds = 0;
};

class Kernel {
 public:
  virtual ~Kernel() = default;

  // The task is ready at once, and ends when its body returns. None when it cannot be made.
  virtual TaskId taskSpawn(std::string_view name, int priority, uint32_t stackBytes, std::function<void()> body) = 0;
  virtual bool taskDelete(TaskId task) = 0;
  virtual bool taskSuspend(TaskId task) = 0;
  virtual bool taskResume(TaskId task) = 0;
  // A task that sleeps, or waits for a semaphore, is not suspended.
  virtual bool taskIsSuspended(TaskId task) const = 0;
  virtual bool taskIdVerify(TaskId task) const = 0;
  // None at interrupt level.
  virtual TaskId taskIdSelf() const = 0;
  virtual TaskId taskNameToId(std::string_view name) const = 0;
  // Empty when there is no such task.
  virtual std::string_view taskName(TaskId task) const = 0;
  virtual bool taskPrioritySet(TaskId task, int priority) = 0;
  virtual std::optional<int> taskPriorityGet(TaskId task) const = 0;
  virtual void taskDelay(uint32_t ticks) = 0;

  // Both locks nest and belong to the calling task, which may wait while it holds them.
  // The unlocks run in destructors: they may switch tasks, but must never unwind the caller.
  virtual bool taskLock() = 0;
  virtual bool taskUnlock() = 0;
  virtual void intLock() = 0;
  virtual void intUnlock() = 0;
  // Whether the caller holds the interrupt lock, or is an interrupt handler.
  virtual bool intLocked() const = 0;

  // Counting semaphores. The most urgent waiter is served first.
  virtual SemaphoreId semCCreate(int32_t initialCount) = 0;
  // 0 ticks polls, and kWaitForever has no time-out.
  virtual bool semTake(SemaphoreId semaphore, int32_t ticks) = 0;
  virtual bool semGive(SemaphoreId semaphore) = 0;
  // Releases the present waiters, whose takes succeed, and leaves the count alone.
  virtual bool semFlush(SemaphoreId semaphore) = 0;
  // The takes of the present waiters fail.
  virtual bool semDelete(SemaphoreId semaphore) = 0;

  // Ticks per second.
  virtual uint32_t sysClkRateGet() const = 0;
  // The hook runs at interrupt level on every tick. A new one replaces the old.
  virtual void HVClkConnect(std::function<void()> hook) = 0;
  virtual void HVClkDisconnect() = 0;
  // Free-running microseconds.
  virtual uint32_t HVGetTimer() const = 0;

  virtual TimeOfDay clockGetTime() const = 0;
  virtual void clockSetTime(TimeOfDay time) = 0;
};

}  // namespace kest::platform
