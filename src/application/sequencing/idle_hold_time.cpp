// What the operator sees of the automatic start sequence's holds.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The time left at the selected idle, shown negative while the reference is already above that idle.
void holdTimeLeft(const Sheet& autostart, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Int idle = "AUTOSTART.HOLD_RTIM.I_SW";  // 0 for none
  const Bools notAboveIdle{"SPDC.CP_MINCTRL.A_COMPARE", "SPDC.COMP_L2.A_COMPARE", "SPDC.COMP_L3.A_COMPARE"};

  Bools above;
  for (int k = 1; k <= 3; ++k) {
    auto selected = autostart.I_COMPARE(fmt("CP_L{}", k), idle, k).EQ;
    above.push_back(autostart.B_ACTION(fmt("AND_UP{}", k), {.on = {selected}, .unless = {notAboveIdle[k - 1]}}));
  }

  auto row = autostart.A_TO_INT("CV_A_TO_I", {autostart.ADD("ADD_1", {autostart.I_TO_AN("NB_CV_A", {idle}), 1})});
  auto seconds = autostart.A_MUX_N(
      "HLD_RTIM", row,
      {0, "IFACE_OUT_SPEED.A02_TMR.A_NAME", "IFACE_OUT_SPEED.A04_TMR.A_NAME", "IFACE_OUT_SPEED.A06_TMR.A_NAME"});
  autostart.A_SW("SW_RVTIME", autostart.OR("OR_ANY_REV", above),
                 {.on = autostart.NEGATE("NEG_TIME", seconds), .off = seconds});
}

// The sequence is halted on its way up.
void haltIndication(const Sheet& sequence, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto starting = sequence.NOR("NOR_STEP", {"IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME", "SPDC.A08_STEP.SFC_STEP",
                                            "SPDC.A10_STEP.SFC_STEP", "SPDC.Z01_STEP.SFC_STEP"});
  sequence.AND("BLINK", {starting, "START.RUN_CMD.LATCH_R", "AUTO_SEQ.HALT_LTCH.NOT"});
}

// The start timers rest once the unit has run at rated speed for 10 s and is warmed through.
void timerEnable(const Sheet& timer, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto atRated = timer.DELAY("DLY_OFF", "SPDC.A08_STEP.SFC_STEP", {.on = 10});
  timer.NAND("ENABLED", {atRated, "TURB_TIME.WARMSDTMR_P_LIM_1.ZMINUS1_B"});
}

}  // namespace

void idleHoldTime(Diagram& diagram) {
  constexpr float kMinutesPerSecond = 0.0166667f;
  auto autostart = diagram.sheet("AUTOSTART").in(R160, 13);
  holdTimeLeft(autostart);
  haltIndication(autostart.sheet("AUTO_SEQ"));
  timerEnable(autostart.sheet("TIMER"));
  autostart.sheet("AUTO_START").MULTIPLY("HOLD_TIMEX", {"AUTO_START.MUX_T_LEFT.A_MUX_HSS", kMinutesPerSecond});
}

}  // namespace kest::application
