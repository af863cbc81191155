// The local time of day: the kernel's clock and a zone.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/calendar.h"
#include "platform/target/kernel.h"
#include "platform/target/library.h"

namespace kest::platform {

// The fields that one command sets. The others keep running.
struct TimeChange {
  std::optional<int32_t> year;  // two digits: 80..99 are 19xx, the rest 20xx
  std::optional<int32_t> month;
  std::optional<int32_t> day;
  std::optional<int32_t> hour;
  std::optional<int32_t> minute;
  std::optional<int32_t> second;
};

class Clock {
 public:
  Clock(Kernel& kernel, Library& library) : kernel_(kernel), library_(library) {}

  TimeFields get_time() const;
  // The same moment as local seconds and microseconds.
  HVTime get_time_posix() const;

  // Every setter starts the second afresh.
  void setTimeOfDay(uint32_t localSeconds);
  void set_time(const TimeFields& local) { setTimeOfDay(tontp(local)); }
  // Writes the clock once. Set one by one, a new month could overflow on the old day.
  void change(const TimeChange& fields);
  void set_years(int32_t year) { change({.year = year}); }
  void set_months(int32_t month) { change({.month = month}); }
  void set_days(int32_t day) { change({.day = day}); }
  void set_hours(int32_t hour) { change({.hour = hour}); }
  void set_minutes(int32_t minute) { change({.minute = minute}); }
  void set_seconds(int32_t second) { change({.second = second}); }
  void set_all(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
    change({year, month, day, hour, minute, second});
  }
  void set_zone(float hours) { Global_Time_Zone = hours; }

  // Writes the battery-backed clock.
  void SetI2C_Clock();

  float Global_Time_Zone = 0.0f;  // hours that local time is ahead
  // Settings that the battery-backed clock has not had yet. The housekeeping task clears it.
  uint32_t I2C_ClockNeedsUpdated = 0;

 private:
  uint32_t zoneSeconds() const;

  Kernel& kernel_;
  Library& library_;
};

}  // namespace kest::platform
