// One rate group: its task, its releases, and the charge for those that it misses.
#pragma once

#include <array>

#include "executive/hooks.h"
#include "executive/system_state.h"
#include "executive/task_times.h"
#include "platform/os.h"
#include "values/program.h"

namespace kest::executive {

// What the rate groups work on. It all outlives the executive.
struct Application {
  const Program& program;
  ValueMemory& values;
  field::Field* field;
  SystemState& state;
  Hooks& hooks;
};

class RateGroupTask {
 public:
  RateGroupTask(RateGroup group, platform::Os& os, const Application& application, TaskTimes& times)
      : group_(group), os_(os), application_(application), times_(times) {}

  // The task waits for the start barrier, and then runs one frame without a release.
  void create();
  platform::TaskId pid() const { return pid_; }
  RateGroup group() const { return group_; }

  // Counts a master tick. True when the group is due.
  bool countDown() { return --frameCount_ <= 0; }
  bool isDueNextTick() const { return frameCount_ == 1; }
  bool wasReleasedThisTick() const { return frameCount_ == periodTicks(); }
  // Begins the next frame, unless the last is still under way. False when that has now happened too often.
  bool release();
  // Makes the next frame begin by exchanging values with a slower group.
  void scheduleCopy(RateGroup slower) { sched_move[indexOf(slower)] = true; }

  // For diagnosis.
  uint32_t framesCompleted() const { return TaskCounter; }
  int32_t slipCharge() const { return slipCount_; }
  uint8_t releases() const { return releases_; }
  uint32_t releasesUnderCharge() const { return _RGSlipCounter; }

 private:
  int32_t periodTicks() const { return periodMs(group_) / static_cast<int32_t>(kTickMs); }
  void run();
  void runFrame();

  RateGroup group_;
  platform::Os& os_;
  Application application_;
  TaskTimes& times_;

  platform::TaskId pid_ = platform::TaskId::None;
  int32_t frameCount_ = 0;  // ticks until the next release
  int32_t slipCount_ = 0;
  uint32_t TaskCounter = 0;   // frames completed
  uint32_t TaskCounterZ = 0;  // frames that should have been
  uint8_t releases_ = 0;
  uint32_t _RGSlipCounter = 0;
  std::array<bool, kRateGroupCount> sched_move{};
};

}  // namespace kest::executive
