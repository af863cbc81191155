/*
 * Times each frame on a clock that advances by ticks and is refined by the board's timer, and
 * subtracts what faster frames took from it. The start and end calls stamp a frame, the next tick
 * accounts it, and closing a window turns the sums into percentages. The passedOn fields carry
 * time from faster to slower groups, and taking an amount clears it, so it is not subtracted
 * twice.
 */
#include "executive/task_times.h"

#include <utility>

namespace kest::executive {
namespace {

constexpr uint32_t kTickMicroseconds = kTickMs * 1000;
constexpr uint32_t kTimerMask = 0xFFFFFF;  // the board's timer has 24 bits

}  // namespace

void TaskTimes::InitTaskTimes() {
  SystemClockTime = 0;
  TaskTimesRG = {};
  LoadintervalStartTime = GetClockTime();
}

void TaskTimes::UpdateClockTime() {
  SystemClockTime += kTickMicroseconds;
  CurTime = kernel_.HVGetTimer();
}

// The mask carries the difference over the timer's wrap: from 0xFFFFF0 to 0x10 it is 32.
uint32_t TaskTimes::GetClockTime() const { return SystemClockTime + ((kernel_.HVGetTimer() - CurTime) & kTimerMask); }

void TaskTimes::StartTaskTimeForRG(RateGroup group) {
  Record& record = TaskTimesRG[indexOf(group)];
  // What faster groups ran before this frame took nothing from it, but may have from a slower one.
  record.passedOn += takeFromFasterThan(group);
  record.frameStart = GetClockTime();
}

void TaskTimes::EndTaskTimeForRG(RateGroup group) {
  Record& record = TaskTimesRG[indexOf(group)];
  record.frameEnd = GetClockTime();
  record.ended = true;
}

void TaskTimes::UpdateTaskTimes() {
  UpdateClockTime();
  for (const RateGroup group : kRateGroups) {
    Record& record = TaskTimesRG[indexOf(group)];
    if (!std::exchange(record.ended, false)) continue;
    const uint32_t wallTime = record.frameEnd - record.frameStart;
    // A frame of 900 us that lost 300 to faster ones adds 600 here, yet passes on all 900, since a
    // slower frame lost that much. Faster groups must therefore be accounted first.
    record.computed += wallTime - takeFromFasterThan(group);
    record.passedOn += wallTime;
  }
}

void TaskTimes::UpdateTaskTimesLoadPercentages() {
  const uint32_t now = GetClockTime();
  const auto task_load_interval = static_cast<int32_t>(now - std::exchange(LoadintervalStartTime, now));
  for (Record& record : TaskTimesRG) {
    // Cleared even if the window has no length. A load outside 0 to 100 leaves the last one
    // standing.
    const int64_t computed = static_cast<int32_t>(std::exchange(record.computed, 0));
    if (task_load_interval == 0) continue;
    const int64_t load = computed * kFullLoad / task_load_interval;
    if (isPercentage(load)) record.load = static_cast<int32_t>(load);
  }
}

uint32_t TaskTimes::takeFromFasterThan(RateGroup group) {
  uint32_t sum = 0;
  for (size_t faster = 0; faster < indexOf(group); ++faster) sum += std::exchange(TaskTimesRG[faster].passedOn, 0);
  return sum;
}

}  // namespace kest::executive
