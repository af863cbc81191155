/*
 * These tests drive single blocks of the field layer directly, with no controller around them.
 * Each fixture or lambda named pass runs its block once on variables the test keeps, so timers and
 * counters carry over from pass to pass as they would between cycles. Time is therefore counted in
 * passes rather than waited for.
 */
#include <gmock/gmock.h>

#include "field/load_control_link.h"
#include "field/modbus_slave_blocks.h"

namespace kest::field {
namespace {

TEST(InputRegister, RoundsHalfAwayFromZeroAndWraps) {
  // 70000 wraps to 70000 - 65536 = 4464. The two huge values come out as the low 16 bits of the
  // largest and smallest 32-bit integers, 65535 and 0.
  const std::pair<float, uint16_t> cases[] = {{2.5f, 3},        {-2.5f, 65533}, {2.4999f, 2},   {40000.0f, 40000},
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
  // Starts at 9 so that a later 0 shows that the block wrote it.
  int32_t lastError = 9, errorTotal = 0, messageTotal = 0;
};

TEST_F(PortWatchTest, OnlyTransactionsKeepTheLinkUp) {
  // 62 passes of 0.16 s make 9.92 s, short of the limit of 10; the 63rd makes 10.08.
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
  // Three errors in about 1024 messages are 0.293 %. The 0.195 % after the next pass matches both
  // counts halved as integers, 1 in 512.
  EXPECT_NEAR(percent, 0.293f, 0.001f);
  pass(0, 0);
  EXPECT_NEAR(percent, 0.195f, 0.001f);
}

TEST(LoadControlLink, FailsWhenTheMasterMakesNoProgressForFourTimeOuts) {
  uint32_t looper = 0;
  const LoadControlLink link(looper);
  bool failed = false, error = false;
  int32_t code = 0, elapsedMs = 0, timeoutMs = 0, status = 0, lastLooper = 0;
  float timer = 0;
  const auto pass = [&] {
    link.supervise({failed, error, code, elapsedMs, timeoutMs, status, timer, lastLooper, 2.0f, false, 20});
    return failed;
  };
  // Four time-outs of 2 s are 8 s, or 400 passes of 20 ms. The bound of 1000 ends the loop if the
  // link does not fail.
  int passes = 1;
  while (!pass() && passes < 1000) ++passes;
  EXPECT_NEAR(passes, 401, 1);
  ++looper;
  EXPECT_FALSE(pass());
}

TEST(LoadControlLink, WithoutTheLinkTheImageFollowsTheHeldValuesEvenWithNoScale) {
  const uint32_t looper = 0;
  LoadControlLink link(looper);
  // Filled with 7, so that the zeros expected below must have been written.
  link._AR_IFACE_VRSK2_TCP_LINK_4450.fill(7);
  std::array<float, 4> values{};
  const std::array scales{0.0f, 0.0f, 0.01f, 1.0f}, held{0.0f, 5.0f, -1.25f, 0.0f};
  // -1.25 over a scale of 0.01 gives -125, while 5 over a scale of 0 gives 0 instead of a division
  // by zero.
  link.exchange({.AR_V_1 = values, .ignored = true, .scales = scales, .fallbacks = held});
  EXPECT_EQ(values, held);
  EXPECT_THAT(std::span(link._AR_IFACE_VRSK2_TCP_LINK_4450).first(4), testing::ElementsAre(0, 0, -125, 0));
}

}  // namespace
}  // namespace kest::field
