// One processor: tasks as fibers under strict priorities, which switch only at kernel calls.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "host/kernel/event_queue.h"
#include "host/kernel/fiber.h"
#include "host/kernel/worker.h"
#include "platform/target/kernel.h"

namespace kest::host {

class FiberKernel final : public platform::Kernel, private EventQueue::Processor {
 public:
  using TaskId = platform::TaskId;
  using SemaphoreId = platform::SemaphoreId;

  static constexpr uint32_t kTicksPerSecond = 200;
  static constexpr Time kTickPeriod = Time(std::chrono::seconds(1)) / kTicksPerSecond;
  static constexpr std::chrono::seconds kDefaultEpoch{1'767'225'600};  // 1 January 2026
  static constexpr int kCallerPriority = 100;                          // of the task in which the module is called
  static constexpr int kSlowestFramePriority = 15;

  // `epoch` is the time of day at the queue's time 0. The queue must outlive the kernel.
  explicit FiberKernel(EventQueue& queue, Time epoch = kDefaultEpoch);
  ~FiberKernel() override;

  EventQueue& queue() const { return queue_; }

  // From outside all tasks: runs `body` as a task and lets time pass until it has returned. False, with the task
  // deleted, when `limit` passed first. False too once `stopWaiting` holds, but then the task goes on: a body that may
  // be left so must own all that it uses.
  bool call(std::function<void()> body, Time limit = std::chrono::minutes(10), int priority = kCallerPriority,
            const std::function<bool()>& stopWaiting = {});

  // Unwinds every task but "tNet0", newest first. Do this before the objects that tasks work on go.
  void deleteAllTasks();

  // Parks the calling task until one of the descriptors has one of its poll events or an error. False on time-out.
  bool waitForDescriptors(std::span<const pollfd> descriptors, int32_t ticks = platform::kWaitForever);
  bool waitForDescriptor(int fd, short events, int32_t ticks = platform::kWaitForever);
  // Lets a tick that is due come first. Every socket and file call begins with this, so no peer can starve a frame.
  void deliverDueTick();
  // For work on the disk, which it returns the result of. Under the paced clock it runs on the kernel's file worker
  // while the calling task waits, so it must not touch the kernel, and must carry errno back itself. The pieces run one
  // at a time, in the order in which they were asked for, so that what a stalled disk holds, it holds for all that
  // comes after. That thread is never waited for at the end, since a disk that does not answer can hold it for good: a
  // task that is deleted meanwhile leaves its piece to end on its own, so the work must own all that it uses. `writes`
  // names the files that the piece changes, for one who must say what is left unwritten.
  template <class Work>
  std::invoke_result_t<Work&> offload(Work work, std::vector<std::filesystem::path> writes = {});
  // The same for a long computation that touches no file that the module writes, such as a password's hash: it has a
  // worker of its own, so that it neither waits behind a stalled disk nor holds the disk's work back.
  template <class Work>
  std::invoke_result_t<Work&> offloadComputation(Work work);
  // While a piece is queued or under way, also one whose task has been deleted.
  bool isOffloading() const { return !files_.pending.empty() || !computation_.pending.empty(); }
  // For one who waits for such work: when the piece under way began, and how many pieces have ended.
  std::optional<Time> oldestOffload() const;
  uint64_t offloadsEnded() const { return offloadsEnded_; }
  // What the pieces that are queued or under way change, in the order in which they were asked for.
  std::vector<std::filesystem::path> filesOffloaded() const;

  // Runs a device's interrupt handler at interrupt level; then the most urgent task goes on.
  void interrupt(const std::function<void()>& handler);
  // For a device that moves with the clock: runs at interrupt level on every tick, before the module's hook.
  void onTick(std::function<void()> handler) { deviceTick_ = std::move(handler); }
  // Moves the next tick, and with it all later ones.
  void delayNextTick(Time delay) { nextTick_ += delay; }
  Time sinceTick() const { return queue_.now() - lastTick_; }
  uint64_t tickCount() const { return ticks_; }

  // Keeps the processor from a task, as if it computed without end, or gives it back. For tests.
  bool withhold(TaskId task, bool withheld);

  TaskId taskSpawn(std::string_view name, int priority, uint32_t stackBytes, std::function<void()> body) override;
  bool taskDelete(TaskId task) override;
  bool taskSuspend(TaskId task) override;
  bool taskResume(TaskId task) override;
  bool taskIsSuspended(TaskId task) const override;
  bool taskIdVerify(TaskId task) const override;
  TaskId taskIdSelf() const override;
  TaskId taskNameToId(std::string_view name) const override;
  std::string_view taskName(TaskId task) const override;
  bool taskPrioritySet(TaskId task, int priority) override;
  std::optional<int> taskPriorityGet(TaskId task) const override;
  void taskDelay(uint32_t ticks) override;

  bool taskLock() override;
  bool taskUnlock() override;
  void intLock() override;
  void intUnlock() override;
  bool intLocked() const override { return running_ == nullptr || running_->interruptLocks > 0; }

  SemaphoreId semCCreate(int32_t initialCount) override;
  bool semTake(SemaphoreId semaphore, int32_t ticks) override;
  bool semGive(SemaphoreId semaphore) override;
  bool semFlush(SemaphoreId semaphore) override;
  bool semDelete(SemaphoreId semaphore) override;
  size_t semaphoreCount() const { return semaphores_.size(); }

  uint32_t sysClkRateGet() const override { return kTicksPerSecond; }
  void HVClkConnect(std::function<void()> hook) override;
  void HVClkDisconnect() override;
  uint32_t HVGetTimer() const override;

  platform::TimeOfDay clockGetTime() const override;
  void clockSetTime(platform::TimeOfDay time) override;

 private:
  struct Semaphore;

  struct Task {
    Task(TaskId taskId, std::string_view taskName, int taskPriority, std::function<void()> body)
        : id(taskId), name(taskName), priority(taskPriority), fiber(std::move(body)) {}

    TaskId id;
    std::string name;
    int priority;
    Fiber fiber;
    bool waiting = false;  // for time, a semaphore or a descriptor
    bool suspended = false;
    bool withheld = false;
    bool queued = false;     // stands in ready_
    bool satisfied = false;  // the last wait did not fail
    bool deleted = false;
    bool unwinding = false;
    int taskLocks = 0;
    int interruptLocks = 0;
    uint64_t wakeTick = 0;  // 0 when the wait has no time-out
    Semaphore* pendingOn = nullptr;
  };

  struct Semaphore {
    int32_t count;
    std::vector<Task*> waiters;  // in order of arrival
  };

  struct Offload {
    uint64_t number;  // the worker's
    std::vector<std::filesystem::path> writes;
    Task* waiter = nullptr;  // none once it has been deleted
  };

  struct Lane {
    Worker worker;
    std::deque<Offload> pending;  // in order: the first is under way
    Time firstBegan{};
    std::optional<EventQueue::WatchId> watch;  // of the worker's endings, while any are pending
  };

  enum class Place { First, Last };  // among the ready tasks of the same priority

  bool runOneTask() override;
  Time nextTick() const override { return nextTick_; }
  void tick() override;
  bool holdsEventsBack() const override;

  Task* find(TaskId task);
  const Task* find(TaskId task) const;
  Semaphore* find(SemaphoreId semaphore);

  void enter(Task& task);
  void updateReadiness(Task& task, Place place = Place::Last);
  void preemptIfOutranked();
  void giveWay();
  bool mayWait();
  bool wait(int64_t ticks, Semaphore* semaphore = nullptr);
  void endWait(Task& task, bool satisfied);
  void releaseWaiters(Semaphore& semaphore, bool satisfied);
  void offloadOwned(Lane& lane, std::function<void()> work, std::vector<std::filesystem::path> writes);
  void collectEnded(Lane& lane);
  template <class Work>
  std::invoke_result_t<Work&> offloadTo(Lane& lane, Work work, std::vector<std::filesystem::path> writes);

  EventQueue& queue_;
  Time epoch_;
  Time nextTick_;
  Time lastTick_{};
  uint64_t ticks_ = 0;
  int32_t lastId_ = 0;
  // Made with the kernel, so that a host that cannot have their threads learns it at once, and so that they outlive
  // every module.
  Lane files_;
  Lane computation_;
  uint64_t offloadsEnded_ = 0;
  std::map<TaskId, Task> tasks_;
  std::map<SemaphoreId, Semaphore> semaphores_;
  std::vector<Task*> ready_;  // the next to run stands last; the running task is not in it
  std::vector<Task*> timed_;  // waiting with a time-out, in order of arrival
  Task* running_ = nullptr;   // null at interrupt level
  TaskId networkTask_;
  std::function<void()> deviceTick_;
  std::function<void()> clockHook_;
  std::optional<std::function<void()>> nextClockHook_;  // a hook may replace itself, so that waits for the next tick
};

template <class Work>
std::invoke_result_t<Work&> FiberKernel::offload(Work work, std::vector<std::filesystem::path> writes) {
  return offloadTo(files_, std::move(work), std::move(writes));
}

template <class Work>
std::invoke_result_t<Work&> FiberKernel::offloadComputation(Work work) {
  return offloadTo(computation_, std::move(work), {});
}

template <class Work>
std::invoke_result_t<Work&> FiberKernel::offloadTo(Lane& lane, Work work, std::vector<std::filesystem::path> writes) {
  using Result = std::invoke_result_t<Work&>;
  if constexpr (std::is_void_v<Result>) {
    offloadOwned(lane, std::move(work), std::move(writes));
  } else {
    // Shared, since the worker may end the piece after the task that waits for it.
    const auto result = std::make_shared<std::optional<Result>>();
    offloadOwned(
        lane, [work = std::move(work), result] { result->emplace(work()); }, std::move(writes));
    return std::move(**result);
  }
}

}  // namespace kest::host
