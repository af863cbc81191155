/*
 * Every 402 master ticks, about 2 s, publishes the load of each group, the idle time and the total
 * load. The idle time is worked out before the total is renewed, so it uses the total of the
 * window before.
 */
#include "executive/load_meter.h"

#include <algorithm>
#include <utility>

namespace kest::executive {

LoadMeter::LoadMeter(TaskTimes& times, ValueMemory& values, const LoadValues& published, Site site)
    : times_(times), values_(values), published_(published), site_(site) {
  if (site_ == Site::OnTarget) values_[published_.M_TOT_LOAD] = kLeastOnTarget;
}

void LoadMeter::tick() {
  if (++TimeOutTimer < kWindowTicks) return;
  TimeOutTimer = 0;
  times_.UpdateTaskTimesLoadPercentages();
  publishGroupsAndIdleTime();
  publishTotal();
}

void LoadMeter::publishGroupsAndIdleTime() {
  for (const RateGroup group : kRateGroups) {
    values_[published_.groups[indexOf(group)]] = times_.GetLoadPercentageForRG(group);
  }
  const int64_t idleTicks = int64_t{std::exchange(FR_LooperCount, 0)} * kFullLoad / kWindowTicks;  // percent
  // 201 idle ticks of 402 make 50 percent; with a total load of 20 this gives 80 * 50 / 100 = 40.
  const int64_t idle = (kFullLoad - values_[published_.M_TOT_LOAD]) * idleTicks / kFullLoad;
  if (isPercentage(idle)) values_[published_.IDLE_TIME] = static_cast<int32_t>(idle);
}

void LoadMeter::publishTotal() {
  if (site_ == Site::OffTarget) return;
  int32_t sum = 0;
  for (const auto group : published_.groups) sum += values_[group];
  // A sum that is no valid percentage leaves the last total standing.
  int32_t& total = values_[published_.M_TOT_LOAD];
  // A fast processor measures 0, which must not read as a missing turbine.
  total = std::max(isPercentage(sum) ? sum : total, kLeastOnTarget);
}

}  // namespace kest::executive
