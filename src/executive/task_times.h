// How long each rate group really computes: a frame's wall time less what faster groups took from it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/target/kernel.h"
#include "values/types.h"

namespace kest::executive {

inline constexpr uint32_t kTickMs = 5;
inline constexpr int32_t kFullLoad = 100;  // percent

constexpr bool isPercentage(int64_t figure) { return figure >= 0 && figure <= kFullLoad; }

// All times are microseconds, and wrap.
class TaskTimes {
 public:
  explicit TaskTimes(const platform::Kernel& kernel) : kernel_(kernel) {}

  void InitTaskTimes();
  void KillTaskTimes() { TaskTimesRG = {}; }

  // One tick of the time base.
  void UpdateClockTime();
  uint32_t GetClockTime() const;

  void StartTaskTimeForRG(RateGroup group);
  void EndTaskTimeForRG(RateGroup group);
  // Advances the time base, and accounts the frames that ended since the last tick.
  void UpdateTaskTimes();

  // Closes a load window.
  void UpdateTaskTimesLoadPercentages();
  int32_t GetLoadPercentageForRG(RateGroup group) const { return TaskTimesRG[indexOf(group)].load; }

 private:
  struct Record {
    uint32_t frameStart = 0;
    uint32_t frameEnd = 0;
    bool ended = false;     // frameEnd waits to be accounted
    uint32_t passedOn = 0;  // time of this and of faster groups that no slower one has taken yet
    uint32_t computed = 0;  // in this window
    int32_t load = 0;       // percent, of the last window
  };

  uint32_t takeFromFasterThan(RateGroup group);

  const platform::Kernel& kernel_;
  std::array<Record, kRateGroupCount> TaskTimesRG{};
  uint32_t SystemClockTime = 0;  // at the last tick
  uint32_t CurTime = 0;          // the platform's timer at the last tick
  uint32_t LoadintervalStartTime = 0;
};

}  // namespace kest::executive
