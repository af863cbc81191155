/*
 * Converts float seconds into a time of seconds and microseconds, and spreads such a time over
 * float calendar outputs.
 */
#include "blocks/arithmetic.h"

#include "platform/calendar.h"

namespace kest::blocks {

// The milliseconds are worked out in 64 bits: 32 would overflow after 596 hours.
HVTime durationOf(float seconds) {
  // The remainder keeps just the fraction of a second: 2.5 gives 2500 ms, so 500 here and 500000
  // microseconds beside 2 whole seconds.
  const int64_t milliseconds = saturate<int64_t>(seconds * 1000.0f) % 1000;
  return {static_cast<uint32_t>(saturate(seconds)), static_cast<uint32_t>(milliseconds * 1000)};
}

void timeBreakdown(const TimeBreakdown& b) {
  const platform::TimeFields fields = platform::tohms(b.in.seconds);
  b.YEAR = static_cast<float>(fields.year);
  b.MONTH = static_cast<float>(fields.month);
  b.DAY = static_cast<float>(fields.day);
  b.HOUR = static_cast<float>(fields.hour);
  b.MIN = static_cast<float>(fields.minute);
  b.SEC = static_cast<float>(fields.second);
  b.MICROSEC = static_cast<float>(b.in.microseconds);
}

}  // namespace kest::blocks
