// The one timeline that all kernels and device models of a process share, and the loop that drives them.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kest::host {

using Time = std::chrono::nanoseconds;

// Begins on the virtual clock, on which time jumps to the next event as soon as no task is ready. Callbacks run outside
// all tasks, as interrupt handlers do.
class EventQueue {
 public:
  // What the queue needs of a kernel.
  class Processor {
   public:
    // Runs the most urgent ready task until it gives way. False when none is ready.
    virtual bool runOneTask() = 0;
    virtual Time nextTick() const = 0;
    virtual void tick() = 0;
    // A frame is under way or a lock is held, so no event may come between.
    virtual bool holdsEventsBack() const = 0;

   protected:
    ~Processor() = default;
  };

  using EventId = std::pair<Time, uint64_t>;
  using WatchId = uint64_t;
  static constexpr Time kNever = Time::max();

  EventQueue() = default;
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // From now on events wait for the monotonic clock. Late ones are caught up one by one.
  void pace();
  bool paced() const { return origin_.has_value(); }

  // The time of the event being handled. It stands still while tasks compute.
  Time now() const { return now_; }
  // The same, but under the paced clock it runs on: for measuring how long something takes.
  Time timer() const;

  // Events of the same time come in the order in which they were posted, and before that time's ticks.
  EventId post(Time delay, std::function<void()> action);
  void cancel(EventId event) { events_.erase(event); }

  // Calls `action` whenever the descriptor has one of the poll events, or an error.
  WatchId watch(int fd, short events, std::function<void()> action);
  void unwatch(WatchId watch);
  // While the outside is shut out no descriptor is polled, so that nothing can disturb a script.
  void shutOutside(bool shut) { outsideShut_ = shut; }
  bool outsideShut() const { return outsideShut_; }

  // Lets time pass until `done`, which is asked whenever the tasks have come to rest. False if `limit` passed first.
  bool runUntil(const std::function<bool()>& done, Time limit = kNever);
  void runFor(Time duration);

  // For kernels.
  void attach(Processor& processor) { processors_.push_back(&processor); }
  void detach(Processor& processor) { std::erase(processors_, &processor); }
  // Asked by a running task. When true, it must give way: the event is delivered before any task runs again.
  bool claimDueEvent();

 private:
  struct Watch {
    WatchId id;
    std::function<void()> action;
  };

  void runTasks();
  Time nextEventTime() const;
  bool advanceTo(Time time);
  void pollDescriptors(Time timeout);
  void deliverEvents();

  Time now_{};
  std::optional<std::chrono::steady_clock::time_point> origin_;  // when time 0 was, once paced
  std::vector<Processor*> processors_;
  std::map<EventId, std::function<void()>> events_;
  std::vector<pollfd> polled_;  // in step with watches_
  std::vector<Watch> watches_;
  uint64_t lastId_ = 0;
  bool outsideShut_ = false;
  bool eventClaimed_ = false;
};

}  // namespace kest::host
