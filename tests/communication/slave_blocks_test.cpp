/*
 * Checks the rounding of values into 16-bit registers, and a port watch whose state carries over
 * from pass to pass.
 */
#include <gtest/gtest.h>

#include "field/modbus_slave_blocks.h"

namespace kest::field {
namespace {

TEST(InputRegister, RoundsHalfAwayFromZeroAndWraps) {
  // 70000 wraps to 70000 - 65536 = 4464; ±1e34 give the low halves of the largest and smallest
  // 32-bit integers.
  const std::pair<float, uint16_t> cases[] = {{2.5f, 3},      {-2.5f, 65533}, {2.4999f, 2},   {40000.0f, 40000},
                                              {70000.0f, 4464}, {-1.0f, 65535}, {1e34f, 65535}, {-1e34f, 0}};
  for (const auto& [value, served] : cases) EXPECT_EQ(static_cast<uint16_t>(toRegister(value)), served) << value;
}

struct PortWatchTest : testing::Test {
  void pass(int32_t transactions, int32_t errors, bool reset = false) {
    watchPort({linkError, anyError, percent, lastError, errors, transactions, errorTotal, messageTotal, silence, 10.0f,
               reset, 0.16f});
  }

  bool linkError = false, anyError = false;
  float percent = 0, silence = 0;
  // Starts non-zero so that the later check for 0 proves a write.
  int32_t lastError = 9, errorTotal = 0, messageTotal = 0;
};

TEST_F(PortWatchTest, OnlyTransactionsKeepTheLinkUp) {
  // 62 passes of 0.16 make 9.92, short of 10; the 63rd makes 10.08, errors notwithstanding.
  for (int k = 1; k <= 63; ++k) {
    pass(0, 1);
    EXPECT_EQ(linkError, k == 63);
  }
  pass(1, 0);
  EXPECT_FALSE(linkError);
}

TEST_F(PortWatchTest, OldMessagesFadeAndAResetClearsOnlyTheFlags) {
  pass(1021, 2);
  EXPECT_TRUE(anyError);
  pass(1, 1, true);
  EXPECT_FALSE(anyError);
  EXPECT_EQ(lastError, 0);
  // About 3 errors in 1024 messages; the reset leaves the totals alone.
  EXPECT_NEAR(percent, 0.293f, 0.001f);
  pass(0, 0);
  EXPECT_NEAR(percent, 0.195f, 0.001f);
}

}  // namespace
}  // namespace kest::field
