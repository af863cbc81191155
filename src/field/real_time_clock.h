// The clock block: gives the application the local time in every 10 ms frame, and sets the clock on command.
#pragma once

#include "platform/clock.h"

namespace kest::field {

struct ClockBlock {
  HVTime& TOD;
  int32_t& YEARS;
  int32_t& MONTHS;
  int32_t& DAYS;
  int32_t& DAYOFWEEK;  // 1 is Sunday
  int32_t& HOURS;
  int32_t& MINUTES;
  int32_t& SECONDS;
  int32_t& F_SECS;  // ms
  bool& FAULT;      // the clock stands still
  int32_t& LastMs;
  int32_t& Forgive;  // frames for which it has stood
  bool& dateArmed;   // a command acts once, and only after it has been seen off
  bool& timeArmed;
  bool& resetArmed;
  float zone;  // hours
  bool setDate;
  bool setTime;
  bool RST;         // sets both
  int32_t YEAR_IN;  // two digits
  int32_t MONTH_IN;
  int32_t DAY_IN;
  int32_t HOUR_IN;
  int32_t MIN_IN;
  int32_t SEC_IN;
};

class RealTimeClock {
 public:
  explicit RealTimeClock(platform::Clock& clock) : clock_(clock) {}

  void pass(const ClockBlock& b);

 private:
  void obeyCommands(const ClockBlock& b);

  platform::Clock& clock_;
};

}  // namespace kest::field
