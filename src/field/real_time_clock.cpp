#include "field/real_time_clock.h"

#include <utility>

namespace kest::field {
namespace {

constexpr int32_t kUsPerMs = 1000;
constexpr int32_t kBridgedFrames = 401;
constexpr HVTime kFrame{0, periodMs(RateGroup::R10) * kUsPerMs};

// For about 4 s a reading that has not moved is taken to be one frame late.
void bridgeStall(const ClockBlock& b) {
  if (std::exchange(b.LastMs, b.F_SECS) != b.F_SECS) {
    b.Forgive = 0;
    b.FAULT = false;
  } else if (b.Forgive < kBridgedFrames) {
    ++b.Forgive;
    b.TOD = platform::timer_add(b.TOD, kFrame).value_or(b.TOD);
  } else {
    b.FAULT = true;
  }
}

bool fires(bool command, bool& armed) { return std::exchange(armed, !command) && command; }

}  // namespace

void RealTimeClock::pass(const ClockBlock& b) {
  clock_.set_zone(b.zone);
  const platform::TimeFields now = clock_.get_time();
  b.YEARS = now.year;
  b.MONTHS = now.month;
  b.DAYS = now.day;
  b.DAYOFWEEK = now.dayOfWeek;
  b.HOURS = now.hour;
  b.MINUTES = now.minute;
  b.SECONDS = now.second;
  b.F_SECS = now.microseconds / kUsPerMs;
  b.TOD = {platform::tontp(now), static_cast<uint32_t>(now.microseconds)};
  bridgeStall(b);
  obeyCommands(b);
}

// The clock is written once: field by field, a new month could overflow on the old day.
// A new date starts its second afresh, as the reset does: every setter of the clock clears the fraction.
void RealTimeClock::obeyCommands(const ClockBlock& b) {
  const bool reset = fires(b.RST, b.resetArmed);
  const bool date = fires(b.setDate, b.dateArmed) || reset;
  const bool time = fires(b.setTime, b.timeArmed) || reset;
  if (date && time) {
    clock_.set_all(b.YEAR_IN, b.MONTH_IN, b.DAY_IN, b.HOUR_IN, b.MIN_IN, b.SEC_IN);
  } else if (date) {
    clock_.change({.year = b.YEAR_IN, .month = b.MONTH_IN, .day = b.DAY_IN});
  } else if (time) {
    clock_.change({.hour = b.HOUR_IN, .minute = b.MIN_IN, .second = b.SEC_IN});
  }
}

}  // namespace kest::field
