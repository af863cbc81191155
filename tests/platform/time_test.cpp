/*
 * Checks the calendar functions against the C library and fixed dates, then the Clock that is
 * built on them. The calendar functions need no state; the clock tests set the kernel's time or
 * single fields through a Rig and read them back with get_time().
 */
#include <ctime>

#include "support/rig.h"

namespace kest::platform {
namespace {

using namespace std::chrono_literals;

TEST(Calendar, AgreesWithTheCLibraryUntil2099) {
  // The step is a day less one second, so both the date and the time of day change each time. The
  // loop ends with 2099 because the two calendars part in 2100.
  for (uint32_t seconds = 0; seconds < 4102444800; seconds += 86399) {
    const std::time_t time = seconds;
    const std::tm expected = *std::gmtime(&time);
    const TimeFields got = tohms(seconds);
    ASSERT_EQ((std::array<int, 7>{got.year, got.month, got.day, got.hour, got.minute, got.second, got.dayOfWeek}),
              (std::array{expected.tm_year + 1900, expected.tm_mon + 1, expected.tm_mday, expected.tm_hour,
                          expected.tm_min, expected.tm_sec, expected.tm_wday + 1}));
    ASSERT_EQ(tontp(got), seconds);
  }
}

TEST(Calendar, Takes2100ForALeapYearAndCarriesFieldsOutOfRange) {
  // 4107542400 is 1 March 2100 in the Gregorian calendar, but 29 February here.
  EXPECT_EQ(tohms(4107542400).day, 29);
  EXPECT_EQ(tontp({2023, 14, 30}), tontp({2024, 3, 1}));
  // Month 0 is December 2023, and day 0 is the day before its first: 30 November.
  EXPECT_EQ(tontp({2024, 0, 0}), tontp({2023, 11, 30}));
}

TEST(Calendar, AddsAndSubtractsTimes) {
  // 3661.6 s + 1.5 s: the microseconds add up to 1'100'000 and carry one second. A sum above 32
  // bits of seconds, or a difference below zero, gives no value.
  EXPECT_EQ(timer_add(TC(1, 1, 1, 600), {1, 500'000}), (HVTime{3663, 100'000}));
  EXPECT_EQ(timer_add({0xFFFFFFFF, 999'999}, {0, 1}), std::nullopt);
  EXPECT_EQ(timer_sub({3, 100}, {1, 200}), (HVTime{1, 999'900}));
  EXPECT_EQ(timer_sub({1, 100}, {1, 200}), std::nullopt);
}

TEST(Calendar, DaylightSavingInBothHemispheres) {
  const DaylightChange secondSundayOfMarch{3, 2, 1, 2};
  const DaylightChange lastSundayOfOctober{10, -1, 1, 3};
  const std::pair<TimeFields, bool> summer[] = {
      {{2024, 3, 10, 1}, false}, {{2024, 3, 10, 2}, true}, {{2024, 10, 27, 2}, true}, {{2024, 10, 27, 3}, false}};
  // A change holds from its hour on: on 10 March hour 2 is summer, on 27 October hour 3 no longer
  // is. Swapping start and end turns all four answers round, and an equal start and end means no
  // summer time.
  for (const auto& [time, north] : summer) {
    EXPECT_EQ(dst_check({true, secondSundayOfMarch, lastSundayOfOctober}, time), north);
    EXPECT_EQ(dst_check({true, lastSundayOfOctober, secondSundayOfMarch}, time), !north);
    EXPECT_FALSE(dst_check({true, secondSundayOfMarch, secondSundayOfMarch}, time));
  }
}

struct ClockTest : testing::Test {
  support::Rig rig;
  Clock& clock = rig.platform().clock;
};

TEST_F(ClockTest, LocalTimeIsTheKernelsPlusTheZone) {
  rig.kernel.clockSetTime({});
  clock.set_zone(2.5f);
  rig.runFor(15ms);
  EXPECT_EQ(clock.get_time(), (TimeFields{1970, 1, 1, 2, 30, 0, 15'000, 5}));

  clock.set_zone(-5.0f);
  clock.setTimeOfDay(1'000'000);
  EXPECT_EQ(clock.get_time_posix(), (HVTime{1'000'000, 0}));
  clock.SetI2C_Clock();
  // The zone of -5 hours is taken off again for the battery clock: 1'000'000 + 5 * 3600 =
  // 1'018'000.
  EXPECT_EQ(rig.library.batteryClock()->seconds, 1'018'000);
}

TEST_F(ClockTest, YearsHaveTwoDigits) {
  clock.set_years(79);
  EXPECT_EQ(clock.get_time().year, 2079);
  clock.set_years(80);
  EXPECT_EQ(clock.get_time().year, 1980);
}

TEST_F(ClockTest, SeveralFieldsAreSetAtOnce) {
  clock.set_all(25, 1, 31, 12, 34, 56);
  // Month and day change in one call, so the date never passes through 31 February. Fields that
  // are not given keep their values.
  clock.change({.month = 2, .day = 10});
  EXPECT_EQ(clock.get_time(), (TimeFields{2025, 2, 10, 12, 34, 56, 0, 2}));
  EXPECT_EQ(clock.I2C_ClockNeedsUpdated, 2);
}

}  // namespace
}  // namespace kest::platform
