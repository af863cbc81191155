/*
 * Converts between seconds since 1970 and calendar fields, does checked arithmetic on HVTime, and
 * decides whether a time falls in daylight saving. Both directions of the conversion rest on one
 * table of days before each month and one leap-year rule, so they stay each other's inverse only
 * if they change together. The daylight code takes its weekdays and month lengths from the same
 * day count that tontp scales to seconds. Nothing here keeps state.
 */
#include "platform/calendar.h"

#include <algorithm>
#include <array>
#include <limits>
#include <tuple>

namespace kest::platform {
namespace {

constexpr uint32_t kSecondsPerMinute = 60;
constexpr uint32_t kSecondsPerHour = 3600;
constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kMicrosecondsPerSecond = 1'000'000;
constexpr int kDaysPerWeek = 7;
constexpr int kMonthsPerYear = 12;
constexpr int kDaysPerYear = 365;
constexpr int kDaysPerFourYears = 4 * kDaysPerYear + 1;
constexpr int kFirstDayOfWeek = 4;  // 1 January 1970 was four days after a Sunday

// `month` runs to 13.
int daysBeforeMonth(int year, int month) {
  // The thirteenth entry is the length of the year, which ends the month search in tohms at
  // December.
  constexpr std::array kDaysBefore{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  return kDaysBefore[static_cast<size_t>(month - 1)] + (month > 2 && year % 4 == 0 ? 1 : 0);
}

int daysSince1970(int year, int month, int day) {
  // Brings any month into 1..12: month 13 becomes January of the next year, and month 0 December
  // of the year before.
  const int carry = month > 0 ? (month - 1) / kMonthsPerYear : month / kMonthsPerYear - 1;
  year += carry;
  month -= carry * kMonthsPerYear;
  // Counts the leap days of the years already over: 0 for 1972, 1 for 1973. The current year's own
  // leap day comes from daysBeforeMonth.
  const int leapDays = (year - 1969) / 4;
  return (year - 1970) * kDaysPerYear + leapDays + daysBeforeMonth(year, month) + day - 1;
}

int dayOfChange(const DaylightChange& change, int year) {
  const auto weekdayOf = [&](int month, int day) {
    // 1 January 2000 was a Saturday, so 0 is Saturday. The year must be 2000 or later, or the
    // remainder could be negative; dst_check sees to that.
    return (daysSince1970(year, month, day) - daysSince1970(2000, 1, 1)) % kDaysPerWeek;
  };
  if (change.week > 0) {
    // For the second Sunday of March 2024, the 1st is a Friday (6), so the first Sunday is 1 + (1
    // - 6 + 7) % 7 = 3 and the result is 10.
    const int first = 1 + (change.weekday - weekdayOf(change.month, 1) + kDaysPerWeek) % kDaysPerWeek;
    return first + kDaysPerWeek * (change.week - 1);
  }
  const int length = daysSince1970(year, change.month + 1, 1) - daysSince1970(year, change.month, 1);
  // Steps back from the month's last day. October 2024 ends on a Thursday (5), so its last Sunday
  // is 31 - 4 = 27, and week -2 gives 20.
  const int last = length - (weekdayOf(change.month, length) - change.weekday + kDaysPerWeek) % kDaysPerWeek;
  return last + kDaysPerWeek * (change.week + 1);
}

}  // namespace

TimeFields tohms(uint32_t seconds) {
  const auto days = static_cast<int>(seconds / kSecondsPerDay);
  // Counted from 1969, every four years end with the leap year.
  const int daysSince1969 = days + kDaysPerYear;
  const int dayOfCycle = daysSince1969 % kDaysPerFourYears;
  // The cycle's last day, 1460, would divide to 4; the limit keeps it as 31 December of the leap
  // year.
  const int yearOfCycle = std::min(dayOfCycle / kDaysPerYear, 3);
  const int year = 1969 + 4 * (daysSince1969 / kDaysPerFourYears) + yearOfCycle;
  const int dayOfYear = dayOfCycle - yearOfCycle * kDaysPerYear;

  int month = 1;
  while (dayOfYear >= daysBeforeMonth(year, month + 1)) ++month;

  return {.year = static_cast<int16_t>(year),
          .month = static_cast<int16_t>(month),
          .day = static_cast<int16_t>(dayOfYear - daysBeforeMonth(year, month) + 1),
          .hour = static_cast<int16_t>(seconds % kSecondsPerDay / kSecondsPerHour),
          .minute = static_cast<int16_t>(seconds % kSecondsPerHour / kSecondsPerMinute),
          .second = static_cast<int16_t>(seconds % kSecondsPerMinute),
          .dayOfWeek = (days + kFirstDayOfWeek) % kDaysPerWeek + 1};
}

uint32_t tontp(const TimeFields& fields) {
  return static_cast<uint32_t>(daysSince1970(fields.year, fields.month, fields.day)) * kSecondsPerDay +
         static_cast<uint32_t>(fields.hour) * kSecondsPerHour +
         static_cast<uint32_t>(fields.minute) * kSecondsPerMinute + static_cast<uint32_t>(fields.second);
}

std::optional<HVTime> timer_add(HVTime first, HVTime second) {
  const uint64_t microseconds = uint64_t{first.microseconds} + second.microseconds;
  const uint64_t seconds = uint64_t{first.seconds} + second.seconds + microseconds / kMicrosecondsPerSecond;
  // Two valid fractions add up to at most 1,999,998. The sums are 64 bits wide, so an overflow
  // shows here instead of wrapping.
  if (microseconds > 2 * (kMicrosecondsPerSecond - 1) || seconds > std::numeric_limits<uint32_t>::max()) {
    return std::nullopt;
  }
  return HVTime{static_cast<uint32_t>(seconds), static_cast<uint32_t>(microseconds % kMicrosecondsPerSecond)};
}

std::optional<HVTime> timer_sub(HVTime first, HVTime second) {
  if (std::max(first.microseconds, second.microseconds) >= kMicrosecondsPerSecond) return std::nullopt;
  if (std::tie(first.seconds, first.microseconds) < std::tie(second.seconds, second.microseconds)) return std::nullopt;
  // 5.2 s less 3.7 s borrows one second and gives 1 s and 500,000 us. The comparison above ensures
  // that the borrow cannot take the seconds below zero.
  const uint32_t borrow = first.microseconds < second.microseconds ? 1 : 0;
  return HVTime{first.seconds - second.seconds - borrow,
                first.microseconds + borrow * kMicrosecondsPerSecond - second.microseconds};
}

HVTime TC(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t milliseconds) {
  return {hours * kSecondsPerHour + minutes * kSecondsPerMinute + seconds + milliseconds / 1000,
          milliseconds % 1000 * 1000};
}

bool dst_check(const DaylightRule& rule, const TimeFields& time) {
  if (!rule.inUse || time.year < 2000 || time.year > 2099) return false;
  // Month, day and hour compare in that order. The starting hour is inside the period, the ending
  // hour outside.
  const std::array start{rule.start.month, dayOfChange(rule.start, time.year), rule.start.hour};
  const std::array end{rule.end.month, dayOfChange(rule.end, time.year), rule.end.hour};
  const std::array<int, 3> now{time.month, time.day, time.hour};
  // In the southern hemisphere it spans the new year.
  return start <= end ? now >= start && now < end : now >= start || now < end;
}

}  // namespace kest::platform
