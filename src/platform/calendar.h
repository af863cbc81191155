// Seconds since 1970 and calendar fields, with no zone. Every fourth year is a leap year, 2100 too.
#pragma once

#include <cstdint>
#include <optional>

#include "values/types.h"

namespace kest::platform {

struct TimeFields {
  int16_t year = 1970;
  int16_t month = 1;  // 1..12
  int16_t day = 1;    // 1..31
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int32_t microseconds = 0;
  int32_t dayOfWeek = 0;  // 1 is Sunday

  friend constexpr bool operator==(const TimeFields&, const TimeFields&) = default;
};

// The microseconds are 0.
TimeFields tohms(uint32_t seconds);
// Ignores the microseconds and the day of the week. A field beyond its range carries into the next.
uint32_t tontp(const TimeFields& fields);

// Nothing on an overflow.
std::optional<HVTime> timer_add(HVTime first, HVTime second);
// Nothing when `first` is the earlier.
std::optional<HVTime> timer_sub(HVTime first, HVTime second);
HVTime TC(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t milliseconds);

// When in the year daylight saving begins or ends.
struct DaylightChange {
  int month = 1;
  int week = 1;     // 1 is the weekday's first occurrence in the month, -1 its last
  int weekday = 0;  // 0 is Saturday
  int hour = 0;
};

struct DaylightRule {
  bool inUse = false;
  DaylightChange start;
  DaylightChange end;
};

// True when the time, in 2000..2099, lies in daylight saving. This platform applies none to its clock.
bool dst_check(const DaylightRule& rule, const TimeFields& time);

}  // namespace kest::platform
