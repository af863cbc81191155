// What tasks wait for: time, semaphores, descriptors and the workers.
#include <algorithm>
#include <limits>

#include "host/kernel/fiber_kernel.h"

namespace kest::host {
namespace {

// Runs when its scope is left, also by a task that is being unwound.
template <class Action>
class OnExit {
 public:
  explicit OnExit(Action action) : action_(std::move(action)) {}
  // A copy would run the action a second time.
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;
  ~OnExit() { action_(); }

 private:
  Action action_;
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
  // Zero ticks give up at once. After a successful wait the count is not lowered, since semGive
  // hands its unit straight to a waiter: with a count of 0, one waiting take and one give leave 0.
  if (semaphore->count == 0) return ticks != 0 && wait(ticks, semaphore);
  --semaphore->count;
  return true;
}

bool FiberKernel::semGive(SemaphoreId id) {
  Semaphore* semaphore = find(id);
  if (!semaphore) return false;
  if (semaphore->waiters.empty()) {
    // One more would overflow the count, so the give is refused.
    if (semaphore->count == std::numeric_limits<int32_t>::max()) return false;
    ++semaphore->count;
    return true;
  }
  // The lowest priority value goes first, and among equals the one that came first, since wait
  // appends and min_element gives the first of the smallest. Of waiters with 20, 10 and 10, the
  // second is woken.
  endWait(**std::ranges::min_element(semaphore->waiters, {}, &Task::priority), true);
  preemptIfOutranked();
  return true;
}

bool FiberKernel::semFlush(SemaphoreId id) {
  Semaphore* semaphore = find(id);
  if (!semaphore) return false;
  // The waiters are released as if each had been given a unit, but the count stays as it was.
  releaseWaiters(*semaphore, true);
  preemptIfOutranked();
  return true;
}

bool FiberKernel::semDelete(SemaphoreId id) {
  Semaphore* semaphore = find(id);
  if (!semaphore) return false;
  // This must come before the erase, since each waiter's pendingOn points to the semaphore and
  // endWait still uses it.
  releaseWaiters(*semaphore, false);
  semaphores_.erase(id);
  preemptIfOutranked();
  return true;
}

bool FiberKernel::waitForDescriptors(std::span<const pollfd> descriptors, int32_t ticks) {
  if (!mayWait() || ticks == 0) return false;
  std::vector<EventQueue::WatchId> watches;
  const auto stopWatching = [&] {
    // The list is emptied before the watches go, so a second call finds nothing to remove.
    for (const auto watch : std::exchange(watches, {})) queue_.unwatch(watch);
  };
  // The callbacks refer to locals of this call, so no watch may outlive it, whether it ends by an
  // event, a time-out or unwinding.
  const OnExit atTheLatest(stopWatching);
  for (const pollfd& descriptor : descriptors) {
    watches.push_back(queue_.watch(descriptor.fd, descriptor.events, [&, task = running_] {
      stopWatching();
      // A time-out may have ended the wait already, while the task has not yet run again to remove
      // its watches.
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
  std::optional<Time> oldest;
  // An idle lane has no say, since its firstBegan is left over from earlier work.
  for (const Lane* lane : {&files_, &computation_}) {
    if (!lane->pending.empty() && (!oldest || lane->firstBegan < *oldest)) oldest = lane->firstBegan;
  }
  return oldest;
}

std::vector<std::filesystem::path> FiberKernel::filesOffloaded() const {
  std::vector<std::filesystem::path> files;
  for (const Offload& piece : files_.pending) files.insert(files.end(), piece.writes.begin(), piece.writes.end());
  return files;
}

void FiberKernel::deliverDueTick() {
  // The queue is asked last, so that no event is claimed where there is no task that could give
  // way.
  if (running_ && !running_->deleted && queue_.claimDueEvent()) giveWay();
}

void FiberKernel::offloadOwned(Lane& lane, std::function<void()> work, std::vector<std::filesystem::path> writes) {
  // A frame or a locked section must not be interleaved with other tasks: the ticks wait for it instead.
  const bool parks = queue_.paced() && !queue_.outsideShut() && mayWait() && !holdsEventsBack();
  // With nothing queued, work that cannot park runs right here. Otherwise it is posted behind the
  // rest: with 1 and 2 pending it becomes 3, and collecting it also wakes the tasks that wait for
  // 1 and 2.
  if (!parks && lane.pending.empty()) {
    work();
    ++offloadsEnded_;
    return;
  }
  if (lane.pending.empty()) {
    // Only the step from empty to busy sets the time and the watch, and collectEnded drops the
    // watch when the lane is empty again.
    lane.firstBegan = queue_.now();
    lane.watch = queue_.watch(lane.worker.endings(), POLLIN, [this, &lane] { collectEnded(lane); });
  }
  const uint64_t number = lane.worker.post(std::move(work));
  lane.pending.push_back({.number = number, .writes = std::move(writes)});
  if (!parks) {
    // Nothing may overtake what is queued, so this waits for it in place, with the other tasks held.
    lane.worker.awaitEnd(number);
    collectEnded(lane);
    return;
  }

  lane.pending.back().waiter = running_;
  // A task that is unwound here leaves its piece in the queue, because the worker still runs it.
  // Without its waiter cleared, collectEnded would later reach for a task that may be gone.
  const OnExit forget([&lane, number] {
    const auto piece = std::ranges::find(lane.pending, number, &Offload::number);
    if (piece != lane.pending.end()) piece->waiter = nullptr;
  });
  // The task gives way at least once, also when the work has ended already: a step that may block lets the others run.
  do {
    wait(platform::kWaitForever);
  } while (lane.worker.ended() < number);
}

// Outside all tasks, or in the one that waited in place.
void FiberKernel::collectEnded(Lane& lane) {
  // Clearing comes before reading the count. A piece that ends in between is counted now or
  // signals again, while the other order could swallow the signal of a piece not yet counted.
  lane.worker.clearEndings();
  const uint64_t ended = lane.worker.ended();
  // The worker raises its count before it signals, so a signal may arrive for a piece that was
  // collected already. Then firstBegan must stay as it is.
  if (lane.pending.empty() || lane.pending.front().number > ended) return;
  while (!lane.pending.empty() && lane.pending.front().number <= ended) {
    if (Task* const waiter = lane.pending.front().waiter; waiter && waiter->waiting) endWait(*waiter, true);
    lane.pending.pop_front();
    ++offloadsEnded_;
  }
  // The worker takes one piece at a time, so the next one counts as begun when those before it are
  // collected.
  lane.firstBegan = queue_.now();
  if (lane.pending.empty()) queue_.unwatch(*std::exchange(lane.watch, std::nullopt));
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
  // At tick 100, a wait of 5 gets wakeTick 105. A wakeTick of 0 stands for no time-out, and zero
  // ticks would wait without end too, so callers turn them away first.
  if (ticks > 0) {
    task.wakeTick = ticks_ + static_cast<uint64_t>(ticks);
    timed_.push_back(&task);
  }
  task.pendingOn = semaphore;
  if (semaphore) semaphore->waiters.push_back(&task);
  // The task stops here until it is resumed, and endWait has by then stored the outcome in
  // satisfied.
  task.fiber.leave();
  return mayWait() && task.satisfied;
}

void FiberKernel::endWait(Task& task, bool satisfied) {
  if (std::exchange(task.wakeTick, 0) != 0) std::erase(timed_, &task);
  // The task leaves both lists whichever of them ended the wait, so that a later tick or give
  // cannot end it again.
  if (Semaphore* semaphore = std::exchange(task.pendingOn, nullptr)) std::erase(semaphore->waiters, &task);
  task.waiting = false;
  task.satisfied = satisfied;
  updateReadiness(task);
}

// Each endWait erases its task from the list, so this takes the front until none is left instead
// of iterating.
void FiberKernel::releaseWaiters(Semaphore& semaphore, bool satisfied) {
  while (!semaphore.waiters.empty()) endWait(*semaphore.waiters.front(), satisfied);
}

}  // namespace kest::host
