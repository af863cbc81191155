#include "platform/os.h"

#include <algorithm>
#include <new>
#include <utility>

namespace kest::platform {
namespace {

constexpr int32_t kMsPerSecond = 1000;
// Keeps the ticks of one delay within 32 bits.
constexpr uint64_t kLongestDelaySeconds = 2'000'000;

}  // namespace

TaskId Os::HVOS_CreateProcess(std::function<void()> entry, uint32_t stackBytes, int priority, std::string_view name) {
  const InterruptLock lock(*this);
  const TaskId task = kernel_.taskSpawn(name, priority, stackBytes, std::move(entry));
  if (task == TaskId::None) {
    print("ERROR Detecteed in CreateThread().\n");
    printf("     Could not Create Thread %s.\n", name);
  }
  return task;
}

bool Os::HVOS_KillProcess(TaskId task) {
  const InterruptLock lock(*this);
  return kernel_.taskDelete(task);
}

bool Os::HVOS_SuspendProcess(TaskId task) {
  const InterruptLock lock(*this);
  return !kernel_.taskIsSuspended(task) && kernel_.taskSuspend(task);
}

bool Os::HVOS_ResumeProcess(TaskId task) {
  const InterruptLock lock(*this);
  return kernel_.taskIsSuspended(task) && kernel_.taskResume(task);
}

bool Os::HVOS_WaitSemaphore(SemaphoreId semaphore, int32_t timeoutMs) {
  if (timeoutMs == kWaitForever) return kernel_.semTake(semaphore, kWaitForever);
  const int64_t ticks = int64_t{std::max<int32_t>(timeoutMs, 0)} * kernel_.sysClkRateGet() / kMsPerSecond;
  return kernel_.semTake(semaphore, static_cast<int32_t>(ticks));
}

bool Os::HVOS_SignalnSemaphore(SemaphoreId semaphore, int times) {
  for (int k = 0; k < times; ++k) {
    if (!HVOS_SignalSemaphore(semaphore)) return false;
  }
  return true;
}

void Os::HVOS_SleepMillisec(uint32_t ms) {
  kernel_.taskDelay(std::max<uint32_t>(ms * kernel_.sysClkRateGet() / kMsPerSecond, 1));
}

void Os::HVOS_SleepSeconds(uint64_t seconds) {
  do {
    const uint64_t now = std::min(seconds, kLongestDelaySeconds);
    kernel_.taskDelay(static_cast<uint32_t>(now) * kernel_.sysClkRateGet());
    seconds -= now;
  } while (seconds > 0);
}

std::unique_ptr<uint8_t[]> Os::HVOS_GetMem(size_t bytes) {
  std::unique_ptr<uint8_t[]> block;
  {
    const InterruptLock lock(*this);
    block.reset(new (std::nothrow) uint8_t[bytes]);
  }
  if (block) std::fill_n(block.get(), bytes, 0);
  return block;
}

FormattedText Os::withCaller(std::string_view report) const {
  const TaskId self = kernel_.taskIdSelf();
  return HVIO_sprintf("%s  TaskID 0x%x,-%s\n", report, self, kernel_.taskName(self));
}

}  // namespace kest::platform
