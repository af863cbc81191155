// How long a stopped turbine still counts as hot, and until it is cold, for the start page and the start sequence.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr float kSecondsPerHour = 3600;

// Shows seconds as a date that long after the epoch, and gives its day of the month, which is 1 on the first day.
Real showRemaining(const Sheet& page, const std::string& state, const Real& seconds, Where call = Where::caller()) {
  const CalledFrom scope(call);
  page.A_NAME(state + "_TIME_REMAINING", seconds);
  auto time = page.T_NAME("RST_" + state + "_DISP", page.A_TO_T("RST_" + state, seconds));
  return page.T_BREAKDOWN(state + "_DAY", time).DAY;
}

// After a stop the hot time runs out first, while the cooling ramp waits at 0 %. Then the ramp runs through the warm
// time.
void timeRemaining(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto timer = page.sheet("TURB_TIME");
  const Real hotTime = timer["SECONDS_HOT.MULTIPLY"];
  const Bool stillHot = timer["WARMSDTMR_P_LIM_1.ZMINUS1_B"];

  auto countingDown = timer.AND("HOT_ACTIVE", {stillHot, timer["COUNT_UP.AND"]});
  auto whileHot = timer.A_SW("HOT_ACTIVE_SW", countingDown,
                             {.on = timer.I_TO_AN("HOT_REM", {timer["RAMP_COLD.R_TIME"]}), .off = hotTime});
  auto hotLeft = timer.A_SW("HOT_SEC_REM", stillHot, {.on = whileHot, .off = 0});

  auto warmTime = timer.MULTIPLY("SECONDS_WARM", {timer["MS_DV.A_MAX"], kSecondsPerHour});
  auto warmElapsed = timer.MULTIPLY("WARM_ELAP", {0.01f, timer["WARMSDTMR.RAMP"], warmTime});
  auto elapsed = timer.ADD("TOTAL_ELAP", {warmElapsed, timer.SUBTRACT("HOT_ELAP", hotTime, hotLeft)});
  auto untilCold = timer.SUBTRACT("COLD_SEC_REM", timer.ADD("TOTAL_SECONDS", {warmTime, hotTime}), elapsed);

  auto days = page.A_TO_INT("A_TO_INT", {showRemaining(page, "COLD", untilCold), showRemaining(page, "HOT", hotLeft)});
  page.I_NAME("COLD_DAYS_REM", page.I_SUBTRACT("COLD_LESS_1_DAY", days[1], 1));
}

// The hold at idle 3 lies between its hot and cold settings, by how far the turbine has cooled.
void idle3Hold(const Sheet& rates, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real coldShare = "TURB_TIME.COLD_TIMER.A_MAX";
  auto hotShare = rates.sheet("TURB_TIME").SUBTRACT("HOT_TIMER", 1, coldShare);
  auto whenCold = rates.A_NAME("HHDLY_COLD", "IFACE_IN_START.IDLE3_DLY_COLD.A_NAME");
  auto whenHot = rates.A_NAME("HH_DLY_HOT", "IFACE_IN_START.IDLE3_DLY_HOT.A_NAME");

  auto blend = rates.when("TIMER.ENABLED.NAND");
  auto coldPart = blend.MULTIPLY("MLT_HHDLY1", {whenCold, coldShare});
  blend.ADD("DLY_HH", {blend.MULTIPLY("MLT_HHDLY2", {hotShare, whenHot}), coldPart});
}

// Two votes for a hot start. A contact that is not assigned agrees, and a faulted temperature does not.
void hotStartVotes(const Sheet& temperature, Where call = Where::caller()) {
  const CalledFrom scope(call);
  temperature.B_SW("USE_HOT_CONT", "BI_MUX.SEL_HOT_USED.B_NAME",
                   {.on = "IFACE_IN_START.SEL_HOT_CONT.B_NAME", .off = True});
  auto hot =
      temperature.A_COMPARE("HOT_1", "IFACE_IN_START.TEMP1.A_NAME",
                            {.atLeast = "IFACE_IN_START.TT1_HOT_SP.A_NAME", .hysteresis = tunable(0.0f, -10, 10)});
  temperature.B_SW("HOT_1_FLT", "IFACE_IN_START.TEMP1_FLT.B_NAME", {.on = False, .off = hot});
}

}  // namespace

void displayStartOutputs(Diagram& diagram) {
  auto page = diagram.sheet("IFACE_OUT_START").in(R160, 75);
  page.A_NAME("AT_IDL_DISP_MRGN", tunable(5.0f, 0, 50));
  timeRemaining(page);
  idle3Hold(page.sheet("RATE_TIME"));
  hotStartVotes(page.sheet("TURB_TEMP"));
}

}  // namespace kest::application
