// The controller's counters and its calendar pass their limits while the turbine runs, and it goes on as before.
#include <gtest/gtest.h>

#include <sstream>

#include "host/console/console.h"
#include "support/unit.h"

namespace kest {
namespace {

using namespace std::chrono_literals;

// The first count that a signed 32-bit word cannot hold, and the first that an unsigned one cannot.
constexpr int64_t kSignedWrap = int64_t{1} << 31;
constexpr int64_t kUnsignedWrap = int64_t{1} << 32;

class CounterWrap : public testing::Test {
 protected:
  CounterWrap() {
    EXPECT_TRUE(unit_.controller.start());
    console_.runScript(KEST_SCENARIOS "/include/simulated_at_rated.kest");
    unit_.takeReports();
  }

  void run(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) EXPECT_NO_THROW(console_.execute(line)) << line;
  }

  // A stalled controller would hold its speed too, so the turbine must also follow its setpoint down and up again.
  void expectUndisturbed() {
    run({"expect SHUTDOWNS.ANY.LATCH_AE == 0", "expect _MASTER._SYS_INFO.RG_SLIP == 0",
         "expect _MASTER._SYS_INFO.SYS_FLT == 0", "expect MPU.TURB_SPD.A_NAME == 3000 10"});
    run({"set IFACE_IN_SPEED.RSE_LWR.IN_2 1", "until MPU.TURB_SPD.A_NAME < 2980 30",
         "set IFACE_IN_SPEED.RSE_LWR.IN_2 0", "run 1"});
    run({"set IFACE_IN_SPEED.RSE_LWR.IN_1 1", "until MPU.TURB_SPD.A_NAME > 2995 30",
         "set IFACE_IN_SPEED.RSE_LWR.IN_1 0", "run 1"});
    EXPECT_EQ(unit_.takeReports(), std::vector<std::string>{});
  }

  support::Unit unit_;
  std::ostringstream answers_;
  host::Console console_{unit_.controller, answers_, [] { return false; }};
};

// The platform's timer counts from power-up and the executive's from the start, both in microseconds.
TEST_F(CounterWrap, MicrosecondTimersPass36And72Minutes) {
  const host::Time sincePowerUp = unit_.queue.now();
  for (const int64_t wrap : {kSignedWrap, kUnsignedWrap}) {
    SCOPED_TRACE(wrap);
    unit_.queue.runFor(std::chrono::microseconds(wrap) + sincePowerUp - unit_.queue.now());
    expectUndisturbed();
  }
}

// Taken as milliseconds the ticks pass their limits after 24.8 and 49.7 days; as they are, after 124 and 249.
TEST_F(CounterWrap, TickCountersPassTheirLimits) {
  constexpr int64_t kTicksBefore = host::FiberKernel::kTicksPerSecond;
  executive::SystemState& state = unit_.controller.module().state();
  for (const int64_t wrap :
       {kSignedWrap / executive::kTickMs, kUnsignedWrap / executive::kTickMs, kSignedWrap, kUnsignedWrap}) {
    SCOPED_TRACE(wrap);
    state.sysclock_ticks = state.hvspl_sysclock_ticks = state.ll_tick_count =
        static_cast<uint32_t>(wrap - kTicksBefore);
    unit_.queue.runFor(20s);
    EXPECT_EQ(state.sysclock_ticks, static_cast<uint32_t>(wrap + 19 * kTicksBefore));
    expectUndisturbed();
  }
}

// The seconds since 1970 outgrow a signed word on 19 January 2038 at 03:14:08.
TEST_F(CounterWrap, CalendarPasses2038) {
  unit_.controller.kernel.clockSetTime({.seconds = static_cast<uint32_t>(kSignedWrap - 10)});
  unit_.queue.runFor(20500ms);
  run({"expect KESTK9T_IO.RTC.YEARS == 2038", "expect KESTK9T_IO.RTC.MONTHS == 1", "expect KESTK9T_IO.RTC.DAYS == 19",
       "expect KESTK9T_IO.RTC.HOURS == 3", "expect KESTK9T_IO.RTC.MINUTES == 14", "expect KESTK9T_IO.RTC.SECONDS == 18",
       "expect KESTK9T_IO.RTC.FAULT == 0"});
  expectUndisturbed();

  run({"set board.estop 1", "until SHUTDOWNS.ANY.LATCH_AE == 1 1", "until IFACE_OUT_VLV.LSS_OUT.A_NAME < 0.01 5",
       "expect BI_MUX.BI_TRIP_TS04.T_SW > 2147483648"});
}

}  // namespace
}  // namespace kest
