// Tasks, semaphores, sleeps, memory and the console: the layer between the module and the kernel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/format.h"
#include "platform/target/kernel.h"
#include "platform/target/library.h"

namespace kest::platform {

class Os {
 public:
  Os(Kernel& kernel, Library& library) : kernel_(kernel), library_(library) {}

  // None, after two console lines, when the task cannot be made.
  TaskId HVOS_CreateProcess(std::function<void()> entry, uint32_t stackBytes, int priority, std::string_view name);
  bool HVOS_KillProcess(TaskId task);
  // Both are true only when this call changed the task's state. A resume is not remembered.
  bool HVOS_SuspendProcess(TaskId task);
  bool HVOS_ResumeProcess(TaskId task);
  bool HVOS_SetProcessPriority(TaskId task, int priority) { return kernel_.taskPrioritySet(task, priority); }
  std::optional<int> HVOS_GetProcessPriority(TaskId task) const { return kernel_.taskPriorityGet(task); }
  // True while the task exists.
  bool HVOS_GetProcessStatus(TaskId task) const { return kernel_.taskIdVerify(task); }
  TaskId HVOS_GetCurrentProcessid() const { return kernel_.taskIdSelf(); }
  TaskId HVOS_GetProcessId(std::string_view name) const { return kernel_.taskNameToId(name); }
  bool HVOS_TaskLock() { return kernel_.taskLock(); }
  bool HVOS_TaskUnlock() { return kernel_.taskUnlock(); }

  // The name only documents the call.
  SemaphoreId HVOS_CreateSemaphore(std::string_view /*name*/, int32_t initialCount) {
    return kernel_.semCCreate(initialCount);
  }
  // True when taken. A time-out shorter than a tick polls.
  bool HVOS_WaitSemaphore(SemaphoreId semaphore, int32_t timeoutMs = kWaitForever);
  bool HVOS_SignalSemaphore(SemaphoreId semaphore) { return kernel_.semGive(semaphore); }
  bool HVOS_SignalnSemaphore(SemaphoreId semaphore, int times);
  bool HVOS_FlushSemaphore(SemaphoreId semaphore) { return kernel_.semFlush(semaphore); }
  void HVOS_CloseSemaphore(SemaphoreId semaphore) { kernel_.semDelete(semaphore); }

  // Sleeps at least one tick.
  void HVOS_SleepMillisec(uint32_t ms);
  void HVOS_SleepSeconds(uint64_t seconds);
  void HVOS_SleepMinutes(uint64_t minutes) { HVOS_SleepSeconds(minutes * 60); }
  void HVOS_SleepHours(uint64_t hours) { HVOS_SleepMinutes(hours * 60); }

  // A cleared block that frees itself, or null.
  std::unique_ptr<uint8_t[]> HVOS_GetMem(size_t bytes);
  std::optional<size_t> HVOS_memAvail() const { return library_.memFreeBytes(); }
  size_t HVOS_FindMaxMemChunk() const { return library_.memFindMax(); }

  // `if (const auto& log = os.HVOS_FindSymbol(&Symbols::HVLogOLCMsg)) log(line);`
  template <class T>
  const T& HVOS_FindSymbol(T Symbols::*symbol) const {
    return library_.symbols().*symbol;
  }

  // To the console: a text as it stands, and one formatted by HVIO_sprintf.
  void print(std::string_view text) { library_.print(text); }
  template <class... Arguments>
  void printf(std::string_view format, const Arguments&... arguments) {
    print(HVIO_sprintf(format, arguments...));
  }

  // Ends a report with the calling task's id and name.
  FormattedText withCaller(std::string_view report) const;

  // The interrupt lock. InterruptLock pairs the two.
  void disableTMR() { kernel_.intLock(); }
  void restoreTMR() { kernel_.intUnlock(); }

 private:
  Kernel& kernel_;
  Library& library_;
};

// Keeps interrupts, and with them every other task, out of a scope.
class [[nodiscard]] InterruptLock {
 public:
  explicit InterruptLock(Os& os) : os_(os) { os_.disableTMR(); }
  ~InterruptLock() { os_.restoreTMR(); }
  InterruptLock(const InterruptLock&) = delete;
  InterruptLock& operator=(const InterruptLock&) = delete;

 private:
  Os& os_;
};

}  // namespace kest::platform
