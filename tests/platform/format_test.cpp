/*
 * Formats numbers, texts and times and compares the result with literal text. check() gives
 * _xdoprnt a single argument per case, while the HVIO_sprintf lines show how several arguments are
 * used up in order, a width or precision among them.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kest::platform {
namespace {

struct Case {
  const char* format;
  FormatArgument argument;
  const char* expected;
};

// An integer argument goes in as an unsigned word, so a negative number is given as its two's
// complement: -1 becomes 4294967295 under %u.
constexpr uint32_t negative(int32_t value) { return static_cast<uint32_t>(value); }

void check(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(_xdoprnt(c.format, {&c.argument, 1}).view(), c.expected) << c.format;
}

TEST(Format, IntegersTextsAndFlags) {
  check({{"%x", 255u, "ff"},
         {"%#X", 255u, "0XFF"},
         {"%#o", 8u, "010"},
         {"%#x", 0u, "0"},
         {"%-6d|", 42u, "42    |"},
         {"%06ld", negative(-42), "-00042"},
         {"%-04d", 7u, "7000"},
         {"%+ d", 7u, "+7"},
         {"% 4.3i", 7u, "   7"},
         {"%d", 0x80000000u, "-2147483648"},
         {"%u", negative(-1), "4294967295"},
         {"%81d", 1u, "1"},
         {"%03c", 0x141u, "  A"},
         {"%B", 0u, "FALSE"},
         {"%k", 7u, "on"},
         {"%3.1b", 1u, "  t"},
         {"%.3s", "abcdef", "abc"},
         {"%3s", "abcdef", "abcdef"},
         {"%q 100%% %", 0u, "q 100% %"},
         {"[%s|%d]", 1.5f, "[|0]"}});
  EXPECT_EQ(HVIO_sprintf("%d-%s-%02d %02d:%02d:%02d.%03d,%s\n", 2024, "Jan", 5, 7, 8, 9, 45, TextSlot("X")).view(),
            "2024-Jan-05 07:08:09.045,X\n");
  EXPECT_EQ(HVIO_sprintf("%*d|%.*f", -3, 1, 1, 0.75).view(), "1  |0.8");
}

TEST(Format, Reals) {
  check({{"%f", 1.5f, "1.50000"},
         {"%.0f", 2.5f, "3"},
         {"%.2f", -0.25f, "-0.25"},
         {"%.1f", 10203.0f, "10203.0"},
         {"%f", 123456.0f, "1.234560e+5"},
         {"%e", 1234.5f, "1.234500e+3"},
         {"%.1E", 0.0999f, "1.0E-1"},
         {"%.0e", 0.0f, "0e+0"},
         {"%e", 3e38f, "9.999999e+37"},
         {"%f", -std::numeric_limits<float>::infinity(), "-9.999999e+37"},
         {"%f", std::numeric_limits<float>::quiet_NaN(), "NaN"}});
}

TEST(Format, ANumberIsSqueezedIntoItsWidth) {
  // When a number is too long, digits after the point go first: 1234.57 becomes 1234.5 in a width
  // of 6 and loses its point too in 5. Whole digits go from the left, with a star in their place:
  // 1234567 in 5 keeps its last four.
  check({{"%5d", 1234567u, "*4567"},
         {"%6.2f", 1234.567f, "1234.5"},
         {"%5.2f", 1234.567f, " 1234"},
         {"%4.2f", 1234.567f, "1234"},
         {"%3.2f", 1234.567f, "*34"},
         {"%6.2f", -1234.567f, " -1234"},
         {"%4d", negative(-12345), "-*45"},
         {"%1d", negative(-12), "-*"},
         {"%7e", 1234.5f, "1.23e+3"}});
}

TEST(Format, Times) {
  // 951782400 is the start of 29 February 2000. The 999'999 µs are cut to .999, not rounded up.
  const HVTime leapDay{951782400 + 9 * 3600 + 5 * 60 + 3, 999'999};
  check({{"%t", HVTime{0, 45'000}, "0:0:0.045"},
         {"%0.1t", HVTime{0, 45'000}, "00:00:00.0"},
         {"%.0t", leapDay, "00/2/29 9:5:3"},
         {"%0.6t", leapDay, "00/02/29 09:05:03.999"}});
}

TEST(Format, OutputEndsAt256CharactersOrWhereAConversionLacksRoom) {
  EXPECT_EQ(HVIO_sprintf(std::string(300, 'a')).view(), std::string(256, 'a'));
  EXPECT_EQ(HVIO_sprintf("<%s>", std::string(300, 'a')).view(), "<" + std::string(255, 'a'));
  // A number is converted only where 80 characters are left: 256 - 176 = 80 is enough. With 79 the
  // output ends there, and the b is lost as well.
  EXPECT_EQ(HVIO_sprintf(std::string(176, 'a') + "%db", 1).size(), 178);
  EXPECT_EQ(HVIO_sprintf(std::string(177, 'a') + "%db", 1).size(), 177);
}

}  // namespace
}  // namespace kest::platform
