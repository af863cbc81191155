// What tasks wait for: time, semaphores, descriptors and the helper thread.
#include <sys/eventfd.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#include "host/kernel/descriptor.h"
#include "host/kernel/fiber_kernel.h"

namespace kest::host {
namespace {

// Runs when its scope is left, also by a task that is being unwound.
template <class Action>
class OnExit {
 public:
  explicit OnExit(Action action) : action_(std::move(action)) {}
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;
  ~OnExit() { action_(); }

 private:
  Action action_;
};

// Between a task and the helper thread that does its blocking work: it lasts as long as either needs it.
struct Handover {
  Descriptor done{::eventfd(0, EFD_CLOEXEC)};  // readable once the work has ended
  std::atomic<bool> ended = false;
};

}  // namespace

platform::SemaphoreId FiberKernel::semCCreate(int32_t initialCount) {
  if (initialCount < 0) return SemaphoreId::None;
  return semaphores_.try_emplace(static_cast<SemaphoreId>(++lastId_), Semaphore{initialCount, {}}).first->first;
}

bool FiberKernel::semTake(SemaphoreId id, int32_t ticks) {
  mayWait();
  Semaphore* semaphore = find(id);
  if (!semaphore) return false;
  if (semaphore->count == 0) return ticks != 0 && wait(ticks, semaphore);
  --semaphore->count;
  return true;
}

bool FiberKernel::semGive(SemaphoreId id) {
  Semaphore* semaphore = find(id);
  if (!semaphore) return false;
  if (semaphore->waiters.empty()) {
    if (semaphore->count == std::numeric_limits<int32_t>::max()) return false;
    ++semaphore->count;
    return true;
  }
  endWait(**std::ranges::min_element(semaphore->waiters, {}, &Task::priority), true);
  preemptIfOutranked();
  return true;
}

bool FiberKernel::semFlush(SemaphoreId id) {
  Semaphore* semaphore = find(id);
  if (!semaphore) return false;
  releaseWaiters(*semaphore, true);
  preemptIfOutranked();
  return true;
}

bool FiberKernel::semDelete(SemaphoreId id) {
  Semaphore* semaphore = find(id);
  if (!semaphore) return false;
  releaseWaiters(*semaphore, false);
  semaphores_.erase(id);
  preemptIfOutranked();
  return true;
}

bool FiberKernel::waitForDescriptors(std::span<const pollfd> descriptors, int32_t ticks) {
  if (!mayWait() || ticks == 0) return false;
  std::vector<EventQueue::WatchId> watches;
  const auto stopWatching = [&] {
    for (const auto watch : std::exchange(watches, {})) queue_.unwatch(watch);
  };
  const OnExit atTheLatest(stopWatching);
  for (const pollfd& descriptor : descriptors) {
    watches.push_back(queue_.watch(descriptor.fd, descriptor.events, [&, task = running_] {
      stopWatching();
      if (task->waiting) endWait(*task, true);
    }));
  }
  return wait(ticks);
}

bool FiberKernel::waitForDescriptor(int fd, short events, int32_t ticks) {
  const pollfd descriptor{fd, events, 0};
  return waitForDescriptors({&descriptor, 1}, ticks);
}

std::optional<Time> FiberKernel::oldestOffload() const {
  return offloadsBegun_.empty() ? std::nullopt : std::optional(*offloadsBegun_.begin());
}

void FiberKernel::deliverDueTick() {
  if (running_ && !running_->deleted && queue_.claimDueEvent()) giveWay();
}

void FiberKernel::offloadOwned(std::function<void()> work) {
  // A frame or a locked section must not be interleaved with other tasks: the ticks wait for it instead.
  const bool parks = queue_.paced() && !queue_.outsideShut() && mayWait() && !holdsEventsBack();
  const OnExit count([this] { ++offloadsEnded_; });
  if (!parks) return work();
  const auto handover = std::make_shared<Handover>();
  if (!handover->done) return work();

  const auto begun = offloadsBegun_.insert(queue_.now());
  const OnExit end([this, begun] { offloadsBegun_.erase(begun); });
  std::thread([handover, work = std::move(work)]() mutable {
    work();
    work = nullptr;  // and with it what it holds, such as a file, before the task goes on
    handover->ended.store(true, std::memory_order_release);
    ::eventfd_write(handover->done.get(), 1);
  }).detach();
  // The task gives way at least once, also when the work has ended already: a step that may block lets the others run.
  do {
    waitForDescriptor(handover->done.get(), POLLIN);
  } while (!handover->ended.load(std::memory_order_acquire));
}

FiberKernel::Semaphore* FiberKernel::find(SemaphoreId id) {
  const auto found = semaphores_.find(id);
  return found != semaphores_.end() ? &found->second : nullptr;
}

// Negative ticks are no time-out. False when the wait timed out or failed.
bool FiberKernel::wait(int64_t ticks, Semaphore* semaphore) {
  if (!mayWait()) return false;
  Task& task = *running_;
  task.waiting = true;
  if (ticks > 0) {
    task.wakeTick = ticks_ + static_cast<uint64_t>(ticks);
    timed_.push_back(&task);
  }
  task.pendingOn = semaphore;
  if (semaphore) semaphore->waiters.push_back(&task);
  task.fiber.leave();
  return mayWait() && task.satisfied;
}

void FiberKernel::endWait(Task& task, bool satisfied) {
  if (std::exchange(task.wakeTick, 0) != 0) std::erase(timed_, &task);
  if (Semaphore* semaphore = std::exchange(task.pendingOn, nullptr)) std::erase(semaphore->waiters, &task);
  task.waiting = false;
  task.satisfied = satisfied;
  updateReadiness(task);
}

void FiberKernel::releaseWaiters(Semaphore& semaphore, bool satisfied) {
  while (!semaphore.waiters.empty()) endWait(*semaphore.waiters.front(), satisfied);
}

}  // namespace kest::host
