/*
 * Moves time forward for all attached processors. runUntil first lets their tasks run until none
 * is ready, then asks the caller's condition, then moves now_ to the next event or tick and
 * delivers what is due there. Unpaced, now_ jumps straight to that time. After pace() the loop
 * sleeps in ppoll instead, so a descriptor can cut the wait short.
 */
#include "host/kernel/event_queue.h"

#include <algorithm>

namespace kest::host {

using std::chrono::steady_clock;

// Keeps the time reached so far: with now_ at 5 s, origin_ lies 5 s in the past and timer() goes
// on from 5 s.
void EventQueue::pace() { origin_ = steady_clock::now() - timer(); }

Time EventQueue::timer() const { return origin_ ? steady_clock::now() - *origin_ : now_; }

EventQueue::EventId EventQueue::post(Time delay, std::function<void()> action) {
  const EventId id{now_ + delay, ++lastId_};
  events_.emplace(id, std::move(action));
  return id;
}

EventQueue::WatchId EventQueue::watch(int fd, short events, std::function<void()> action) {
  polled_.push_back({fd, events, 0});
  watches_.push_back({++lastId_, std::move(action)});
  return lastId_;
}

void EventQueue::unwatch(WatchId watch) {
  const auto found = std::ranges::find(watches_, watch, &Watch::id);
  if (found == watches_.end()) return;
  // The shared index links the two vectors, so both entries must go, and this one first, while
  // `found` is still valid.
  polled_.erase(polled_.begin() + (found - watches_.begin()));
  watches_.erase(found);
}

bool EventQueue::runUntil(const std::function<bool()>& done, Time limit) {
  // Saturates, since adding kNever to a now_ above zero would overflow.
  const Time end = limit >= kNever - now_ ? kNever : now_ + limit;
  for (;;) {
    runTasks();
    if (done()) return true;
    const Time next = nextEventTime();
    // What is due exactly at `end` is still delivered, and the tasks that it wakes still run,
    // before this gives up.
    if (next > end && now_ >= end) return false;
    if (next == kNever && end == kNever && !paced()) return false;  // nothing can happen any more
    if (advanceTo(std::min(next, end))) deliverEvents();
  }
}

void EventQueue::runFor(Time duration) {
  runUntil([] { return false; }, duration);
}

bool EventQueue::claimDueEvent() {
  eventClaimed_ =
      paced() && nextEventTime() <= timer() && std::ranges::none_of(processors_, &Processor::holdsEventsBack);
  return eventClaimed_;
}

void EventQueue::runTasks() {
  eventClaimed_ = false;
  for (bool anyRan = true; anyRan;) {
    anyRan = false;
    for (Processor* processor : processors_) {
      while (processor->runOneTask()) {
        if (eventClaimed_) return;
        // With one processor the inner loop has already drained it, so a second round is needed
        // only when there are several.
        anyRan = processors_.size() > 1;  // its tasks may have woken those of another
      }
    }
  }
}

Time EventQueue::nextEventTime() const {
  Time next = events_.empty() ? kNever : events_.begin()->first.first;
  for (const Processor* processor : processors_) next = std::min(next, processor->nextTick());
  return next;
}

// False when a descriptor came first.
bool EventQueue::advanceTo(Time time) {
  if (!paced()) {
    if (!watches_.empty() && !outsideShut_) pollDescriptors(Time::zero());
    now_ = std::min(time, nextEventTime());
    return true;
  }
  pollDescriptors(std::max(time - timer(), Time::zero()));
  // Asked anew, since a descriptor's action may have posted an earlier event.
  const Time next = std::min(time, nextEventTime());
  // Late events keep their own time: with one due at 5 ms and the timer at 9 ms, now_ becomes 5
  // ms.
  now_ = std::min(next, timer());
  return now_ == next;
}

void EventQueue::pollDescriptors(Time timeout) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(timeout);
  const timespec wait{seconds.count(), (timeout - seconds).count()};
  if (::ppoll(polled_.data(), outsideShut_ ? 0 : polled_.size(), &wait, nullptr) <= 0) return;

  // An action may add and remove watches, its own included.
  for (;;) {
    // The search starts over after each action, since positions may have shifted.
    const auto ready = std::ranges::find_if(polled_, [](const pollfd& entry) { return entry.revents != 0; });
    if (ready == polled_.end()) return;
    ready->revents = 0;
    // A copy, so that an action that removes its own watch does not destroy the function being
    // run.
    const auto action = watches_[ready - polled_.begin()].action;
    action();
  }
}

void EventQueue::deliverEvents() {
  while (!events_.empty() && events_.begin()->first.first <= now_) events_.extract(events_.begin()).mapped()();
  for (Processor* processor : processors_) {
    // One tick per round, so tasks run between ticks that are being caught up.
    if (processor->nextTick() <= now_) processor->tick();
  }
}

}  // namespace kest::host
