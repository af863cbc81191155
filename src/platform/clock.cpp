/*
 * Keeps local time as the kernel's clock plus a zone: getters add the zone, and setters go through
 * setTimeOfDay, which takes it off again.
 */
#include "platform/clock.h"

#include "values/convert.h"

namespace kest::platform {
namespace {

constexpr float kSecondsPerHour = 3600.0f;
constexpr int32_t kFirstYearOf1900s = 80;
constexpr uint32_t kNanosecondsPerMicrosecond = 1000;

void replace(int16_t& field, std::optional<int32_t> value) {
  if (value) field = static_cast<int16_t>(*value);
}

}  // namespace

// A negative zone wraps as unsigned, so adding it still subtracts: -5 hours takes 18000 seconds
// off.
uint32_t Clock::zoneSeconds() const { return static_cast<uint32_t>(saturate(Global_Time_Zone * kSecondsPerHour)); }

HVTime Clock::get_time_posix() const {
  const TimeOfDay now = kernel_.clockGetTime();
  return {now.seconds + zoneSeconds(), now.nanoseconds / kNanosecondsPerMicrosecond};
}

TimeFields Clock::get_time() const {
  const HVTime now = get_time_posix();
  TimeFields fields = tohms(now.seconds);
  fields.microseconds = static_cast<int32_t>(now.microseconds);
  return fields;
}

void Clock::setTimeOfDay(uint32_t localSeconds) {
  ++I2C_ClockNeedsUpdated;
  kernel_.clockSetTime({.seconds = localSeconds - zoneSeconds()});
}

void Clock::change(const TimeChange& fields) {
  TimeFields time = get_time();
  // 99 becomes 1999 and 24 becomes 2024.
  if (fields.year)
    replace(time.year, static_cast<int16_t>(*fields.year) + (*fields.year >= kFirstYearOf1900s ? 1900 : 2000));
  replace(time.month, fields.month);
  replace(time.day, fields.day);
  replace(time.hour, fields.hour);
  replace(time.minute, fields.minute);
  replace(time.second, fields.second);
  // tontp carries a day that the new month lacks into the next month.
  set_time(time);
}

void Clock::SetI2C_Clock() {
  const TimeOfDay now = kernel_.clockGetTime();
  // One retry, with the same time and no zone added. A second failure goes unreported, and
  // I2C_ClockNeedsUpdated is left as it was.
  if (!library_.HVRTCSetTime(now)) library_.HVRTCSetTime(now);
}

}  // namespace kest::platform
