// A long list of events is spread over several tasks, so that no task carries all of it.
#pragma once

#include <span>

namespace kest::application {

// A task takes the events after those of the share before, up to and with the number `upTo`.
struct TaskShare {
  int task;
  int upTo;
};

inline int taskOf(std::span<const TaskShare> shares, int number) {
  for (const TaskShare& share : shares) {
    if (number <= share.upTo) return share.task;
  }
  return shares.back().task;
}

}  // namespace kest::application
