// The timers that watch a CAN link for silence.
#include <gtest/gtest.h>

#include "field/can_network.h"

namespace kest::field {
namespace {

// A timer that wrapped would, after 25 days, make a dead link look alive.
TEST(LinkTimers, ALongSilenceSaturates) {
  int32_t age = INT32_MAX - 15;
  float interval = 0;
  for (int pass = 0; pass < 3; ++pass) trackArrival(false, 10, age, interval);
  EXPECT_EQ(age, INT32_MAX);

  trackArrival(true, 10, age, interval);
  EXPECT_EQ(age, 0);
}

}  // namespace
}  // namespace kest::field
