// The kernel's scheduler, tasks and clock.
#include "host/kernel/fiber_kernel.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kest::host {
namespace {

using platform::TaskId;

constexpr int kLeastUrgentPriority = 255;
constexpr int kNetworkTaskPriority = 20;

// Thrown where a deleted task waits.
struct TaskDeleted {};

// Lower numbers are more urgent, so 0 comes before 255.
bool isPriority(int priority) { return priority >= 0 && priority <= kLeastUrgentPriority; }

}  // namespace

FiberKernel::FiberKernel(EventQueue& queue, Time epoch)
    : queue_(queue), epoch_(epoch), nextTick_(queue.now() + kTickPeriod) {
  queue_.attach(*this);
  // The machine's own network stack does the work. The task is there to be found and to have its priority set.
  networkTask_ = taskSpawn("tNet0", kNetworkTaskPriority, 0, [this] { wait(platform::kWaitForever); });
}

FiberKernel::~FiberKernel() {
  deleteAllTasks();
  taskDelete(networkTask_);
  for (Lane* lane : {&files_, &computation_}) {
    // The queue outlives the kernel, so no action that belongs to it may stay behind there.
    if (lane->watch) queue_.unwatch(*lane->watch);
  }
  queue_.detach(*this);
}

bool FiberKernel::call(std::function<void()> body, Time limit, int priority, const std::function<bool()>& stopWaiting) {
  // Shared, because a body that is left running may set it after this call has returned.
  const auto returned = std::make_shared<bool>(false);
  const TaskId caller = taskSpawn("tShell", priority, 0, [body = std::move(body), returned] {
    body();
    *returned = true;
  });
  bool leftRunning = false;
  queue_.runUntil(
      [&] {
        // The id is also gone when something else deleted the task; then `returned` is still
        // false. Asked first, so that a finished task does not count as left running.
        if (!taskIdVerify(caller)) return true;
        leftRunning = stopWaiting && stopWaiting();
        return leftRunning;
      },
      limit);
  if (!leftRunning) taskDelete(caller);
  return *returned;
}

void FiberKernel::deleteAllTasks() {
  while (!tasks_.empty() && tasks_.rbegin()->first != networkTask_) taskDelete(tasks_.rbegin()->first);
}

void FiberKernel::interrupt(const std::function<void()>& handler) {
  // A null running_ marks interrupt level: the handler can neither wait nor be preempted by the
  // tasks it readies. They are considered once, after it.
  Task* const interrupted = std::exchange(running_, nullptr);
  handler();
  running_ = interrupted;
  preemptIfOutranked();
}

bool FiberKernel::withhold(TaskId id, bool withheld) {
  Task* task = find(id);
  if (!task || task == running_) return false;
  task->withheld = withheld;
  updateReadiness(*task);
  return true;
}

TaskId FiberKernel::taskSpawn(std::string_view name, int priority, uint32_t, std::function<void()> body) {
  if (!isPriority(priority)) return TaskId::None;
  const auto id = static_cast<TaskId>(++lastId_);
  // The exception that unwinds a deleted task must end here, so that the fiber finishes by an
  // ordinary return.
  auto run = [body = std::move(body)] {
    try {
      body();
    } catch (const TaskDeleted&) {
      return;
    }
  };
  updateReadiness(tasks_.try_emplace(id, id, name, priority, std::move(run)).first->second);
  // A more urgent new task runs before this returns, unless the caller holds a task lock.
  preemptIfOutranked();
  return id;
}

bool FiberKernel::taskDelete(TaskId id) {
  Task* task = find(id);
  if (!task) return false;
  // From here on find() no longer returns the task, so other calls treat its id as unknown.
  task->deleted = true;
  // A task that deletes itself does not come back from this: mayWait throws.
  if (task == running_) return !mayWait();

  if (task->waiting) endWait(*task, false);
  updateReadiness(*task);
  // A stack in use must be unwound before its fiber is destroyed, so the task is entered here and
  // runs until mayWait throws in it. One that has not begun has nothing to unwind.
  if (task->fiber.begun()) {
    enter(*task);
  } else {
    tasks_.erase(id);
  }
  preemptIfOutranked();
  return true;
}

bool FiberKernel::taskSuspend(TaskId id) {
  Task* task = find(id);
  if (!task) return false;
  task->suspended = true;
  if (task != running_) {
    updateReadiness(*task);
  } else if (mayWait()) {
    // The running task is not in ready_, so leaving without queueing it keeps it off the processor
    // until taskResume. The second mayWait unwinds it if it was deleted meanwhile.
    task->fiber.leave();
    mayWait();
  }
  return true;
}

bool FiberKernel::taskResume(TaskId id) {
  Task* task = find(id);
  if (!task || !task->suspended) return false;
  task->suspended = false;
  updateReadiness(*task);
  preemptIfOutranked();
  return true;
}

bool FiberKernel::taskIsSuspended(TaskId id) const {
  const Task* task = find(id);
  return task && task->suspended;
}

bool FiberKernel::taskIdVerify(TaskId id) const { return find(id) != nullptr; }

TaskId FiberKernel::taskIdSelf() const { return running_ ? running_->id : TaskId::None; }

TaskId FiberKernel::taskNameToId(std::string_view name) const {
  // Tasks are visited by ascending id, so of several with the same name the oldest is found.
  for (const auto& [id, task] : tasks_) {
    if (task.name == name && !task.deleted) return id;
  }
  return TaskId::None;
}

std::string_view FiberKernel::taskName(TaskId id) const {
  const Task* task = find(id);
  // The view points into the task's own name, so it is valid only as long as the task exists.
  return task ? std::string_view(task->name) : std::string_view();
}

bool FiberKernel::taskPrioritySet(TaskId id, int priority) {
  Task* task = find(id);
  if (!task || !isPriority(priority)) return false;
  task->priority = priority;
  // ready_ is sorted by priority, so a queued task is taken out and inserted anew, behind its new
  // equals. `queued` must be cleared first, or updateReadiness would see no change and leave it
  // out.
  if (std::exchange(task->queued, false)) {
    std::erase(ready_, task);
    updateReadiness(*task);
  }
  preemptIfOutranked();
  return true;
}

std::optional<int> FiberKernel::taskPriorityGet(TaskId id) const {
  const Task* task = find(id);
  return task ? std::optional(task->priority) : std::nullopt;
}

void FiberKernel::taskDelay(uint32_t ticks) {
  if (ticks > 0) {
    wait(ticks);
  } else if (mayWait()) {
    // A delay of 0 queues the task behind the ready ones of its priority, so they get their turn
    // first.
    updateReadiness(*running_);
    running_->fiber.leave();
    mayWait();
  }
}

bool FiberKernel::taskLock() {
  // Locks nest by count and hold off preemption only: a task that waits still gives way.
  if (running_) ++running_->taskLocks;
  return running_ != nullptr;
}

bool FiberKernel::taskUnlock() {
  if (!running_) return false;
  if (running_->taskLocks > 0) --running_->taskLocks;
  preemptIfOutranked();
  return true;
}

void FiberKernel::intLock() {
  // Only counted: this keeps due events from being claimed, but does not stop a switch to a more
  // urgent task.
  if (running_) ++running_->interruptLocks;
}

void FiberKernel::intUnlock() {
  if (running_ && running_->interruptLocks > 0) --running_->interruptLocks;
}

void FiberKernel::HVClkConnect(std::function<void()> hook) { nextClockHook_ = std::move(hook); }

// The empty hook is stored like any other, so the old one stays in place until the next tick.
void FiberKernel::HVClkDisconnect() { HVClkConnect(nullptr); }

uint32_t FiberKernel::HVGetTimer() const {
  // Wraps after 2^32 microseconds, about 71.6 minutes, so intervals have to be taken as unsigned
  // 32-bit differences.
  return static_cast<uint32_t>(std::chrono::floor<std::chrono::microseconds>(queue_.timer()).count());
}

platform::TimeOfDay FiberKernel::clockGetTime() const {
  const Time time = epoch_ + queue_.now();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  return {static_cast<uint32_t>(seconds.count()), static_cast<uint32_t>((time - seconds).count())};
}

void FiberKernel::clockSetTime(platform::TimeOfDay time) {
  // Only the offset moves, so ticks and waits are unaffected. Setting 1000 s when the queue stands
  // at 40 s gives an epoch of 960 s.
  epoch_ = std::chrono::seconds(time.seconds) + Time(time.nanoseconds) - queue_.now();
}

bool FiberKernel::runOneTask() {
  if (ready_.empty()) return false;
  Task& task = *ready_.back();
  ready_.pop_back();
  task.queued = false;
  enter(task);
  return true;
}

void FiberKernel::tick() {
  lastTick_ = nextTick_;
  // Counted from the planned time and not from the present, so a late tick does not shift those
  // after it.
  nextTick_ += kTickPeriod;
  ++ticks_;
  if (deviceTick_) deviceTick_();
  // The hook is replaced only here, before it is called, so it is not destroyed while it runs.
  if (nextClockHook_) clockHook_ = *std::exchange(nextClockHook_, std::nullopt);
  if (clockHook_) clockHook_();

  for (size_t k = 0; k < timed_.size();) {
    if (timed_[k]->wakeTick <= ticks_) {
      // The index stays, since the ended wait leaves timed_ and the next entry moves into its
      // place.
      endWait(*timed_[k], false);
    } else {
      ++k;
    }
  }
}

bool FiberKernel::holdsEventsBack() const {
  // A frame task that is ready but has yet to run counts as a frame under way.
  if (!ready_.empty() && ready_.back()->priority <= kSlowestFramePriority) return true;
  return running_ &&
         (running_->priority <= kSlowestFramePriority || running_->taskLocks > 0 || running_->interruptLocks > 0);
}

const FiberKernel::Task* FiberKernel::find(TaskId id) const {
  const auto found = tasks_.find(id);
  return found != tasks_.end() && !found->second.deleted ? &found->second : nullptr;
}

FiberKernel::Task* FiberKernel::find(TaskId id) { return const_cast<Task*>(std::as_const(*this).find(id)); }

void FiberKernel::enter(Task& task) {
  // Entries can nest, as when one task deletes another, so the former task is put back afterwards.
  Task* const former = std::exchange(running_, &task);
  task.fiber.enter();
  running_ = former;
  // Erased from the enterer's stack, since a fiber cannot free the stack it stands on.
  if (task.fiber.finished()) tasks_.erase(task.id);
}

void FiberKernel::updateReadiness(Task& task, Place place) {
  const bool ready = !task.waiting && !task.suspended && !task.withheld && !task.deleted;
  if (ready == std::exchange(task.queued, ready)) return;
  if (!ready) {
    std::erase(ready_, &task);
    return;
  }
  // ready_ runs from least to most urgent. With 100, 50, 20 in it, a new 50 placed Last goes
  // before the old 50 and so runs after it; placed First it goes between 50 and 20 and runs
  // sooner.
  const auto runsSooner = [&](const Task* other) {
    return place == Place::First ? other->priority < task.priority : other->priority <= task.priority;
  };
  ready_.insert(std::ranges::find_if(ready_, runsSooner), &task);
}

void FiberKernel::preemptIfOutranked() {
  if (running_ && running_->taskLocks == 0 && !ready_.empty() && ready_.back()->priority < running_->priority) {
    giveWay();
  }
}

// This can be reached from a destructor, so a task that is deleted here is unwound only at its next wait.
void FiberKernel::giveWay() {
  if (running_->deleted) return;
  // A preempted task keeps its turn ahead of its equals.
  updateReadiness(*running_, Place::First);
  running_->fiber.leave();
}

// Unwinds a deleted task. Nothing waits at interrupt level, or while it is being unwound.
bool FiberKernel::mayWait() {
  // Throws once per task: destructors that wait during the unwinding get false, since a second
  // exception there would end the process.
  if (running_ && running_->deleted && !std::exchange(running_->unwinding, true)) throw TaskDeleted{};
  return running_ && !running_->deleted;
}

}  // namespace kest::host
