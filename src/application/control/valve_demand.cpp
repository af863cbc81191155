// Every controller offers a valve demand, and the lowest wins. The winner is compensated for inlet pressure, shared
// with a second actuator, reversed and linearised into the demand of the HP actuator.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kPressurePoints = 5;
constexpr int kLinearisationPoints = 11;

// On equal demands the earlier input wins.
Real lowestDemand(const Sheet& driver, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto in = driver.sheet("IFACE_IN_VLV");
  return driver.LSS_BUS(
      "ACT_LSS",
      {in.A_NAME("SPD_PID", "SPD_CTRL.SPD_PID_SW.A_SW"), in.in(R20, 8).A_NAME("AUX_USE", "AUX_CTRL.AUX_USE_IT.A_SW"),
       in.in(R20, 8).A_NAME("AUX2_USE", "AUX2_CTRL.AUX_USE_IT.A_SW"),
       in.in(R40, 14).A_NAME("V1LMTR_VAL", "HP_LIMTER.RAMP_LAG.LAG"), "IFACE_OUT_ACCEL.ACCEL_PID_LSS.A_NAME",
       "IFACE_OUT_HP_MAN.MAN_OUT.A_NAME", in.A_NAME("LD_REJECT", "LOAD_REJECT.LD_REJECT.A_SW")},
      {.low = 0, .high = 100});
}

// The last three controllers run ahead of the select, and learn a pass late whether they hold the valve.
void reportWinner(const Sheet& driver, const Real& bus, Where call = Where::caller()) {
  const CalledFrom scope(call);
  struct Late {
    int input;
    int task;
  };
  auto out = driver.sheet("IFACE_OUT_VLV");
  for (int input = 1; input <= 4; ++input) {
    out.in(R10, 14).B_NAME(fmt("ACT_LSS_SEL_{}", input), bus[fmt("SEL_{}", input)]);
  }
  for (const auto [input, task] : {Late{5, 1}, Late{6, 9}, Late{7, 21}}) {
    auto won = driver.ZMINUS1_B(fmt("LSS_SEL_{}_Z", input), bus[fmt("SEL_{}", input)]);
    out.in(R10, task).B_NAME(fmt("ACT_LSS_SEL_{}", input), won);
  }
}

// The end points are doubled, which makes the curve flat beyond them.
Real pressureCurve(const Sheet& driver, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kJustBelow = 0.001f;
  std::vector<Point> points;
  for (int k = 1; k <= kPressurePoints; ++k) {
    auto pressure = driver.in(R160, 66).A_NAME(fmt("P_{}", k), tunable(static_cast<float>(k), 0, 20000));
    auto multiplier = driver.in(R160, 65).A_NAME(fmt("MULT_{}", k), tunable(1.0f, 0.5, 1.5));
    if (k == 1 || k == kPressurePoints) points.push_back({pressure - kJustBelow, multiplier});
    points.push_back({pressure, multiplier});
  }
  return driver.CURVES_2("P_COMP_CRV", "AI_MUX.INLET_PRES.A_NAME", points);
}

void pressureCurveAlarm(const Sheet& driver, const Bool& outOfOrder, const Bool& used, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto unlocked = driver.NOT("IO_LOCK_NOT", "MASTER.IO_LOCK.B_NAME");
  auto noInput = driver.AND("NO_AI_CNFG", {"CONF_CHECK.NO_INL_PRES_AI.NOT", unlocked});
  auto alarm = driver.AND("P_COMP_CRV_ALM_USED", {driver.OR("P_COMP_ALM", {outOfOrder, noInput}), used});
  driver.sheet("IFACE_OUT_VLV").B_NAME("P_COMP_CRV_LIMIT_ALM", alarm);
}

// The multiplier returns slowly to 1 when the pressure is lost. It starts at 0, so the valve cannot open fully until
// some time after power-up: 20 s at the default rate.
Real pressureMultiplier(const Sheet& driver, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto slow = driver.in(R160, 66);
  auto used = slow.sheet("IFACE_IN_VLV").B_NAME("USE_PRESS_COMP", "CNFG_OPERATE.USE_PRESS_COMP.B_NAME");
  auto off =
      driver.in(R20, 7).OR("DISABLE_P_COMP", {slow.NOT("P_COMP_NOT_CNFG", used), "AI_MUX.INLET_PRESS_FLT.B_NAME"});

  auto curve = pressureCurve(driver.in(R40, 7));
  pressureCurveAlarm(driver.in(R40, 7), curve["LIMIT_ALM"], used);
  return driver.in(R40, 13).RAMP("P_COMP_MULT",
                                 {.positions = {{off, 1}, {True, curve}}, .rates = {{True, tunable(0.05f, 0.001, 1)}}});
}

// A reverse-acting driver gets 100 less the demand.
Real directed(const Sheet& driver, const Real& demand, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto reverse = driver.sheet("IFACE_IN_VLV").in(R160, 62).B_NAME("INVERT_DMD", "CNFG_DRIVER.INVERT.B_NAME");
  auto slow = driver.in(R160, 66);
  return driver.PROP("FORWRD_REV", demand,
                     {.gain = slow.A_SW("REV_GAIN", reverse, {.on = 1, .off = -1}),
                      .reference = slow.A_SW("REV_SP", reverse, {.on = 100, .off = 0})});
}

// The valve may be stroked by hand only on a tripped unit in calibration mode.
Bool stroking(const Sheet& driver, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto in = driver.sheet("IFACE_IN_VLV");
  auto requested = in.in(R80, 16).B_NAME("HP_STRK_ENBL", tunable(false).tool("QT_ENBL_HP_STRK"));
  auto pulse = driver.in(R80, 16).ONE_SHOT("YES_PLS", requested, {.length = 1.5f});
  auto enter = driver.AND("ENBL_STRK", {pulse, in["ANY_SD.B_NAME"]});
  auto leave = driver.OR("RST_STRK",
                         {in.B_NAME("HP_STRK_DISBL", tunable(false).tool("QT_DSBL_HP_STRK")), "SHUTDOWNS.NOT_SD.NOT",
                          "KESTK9T_IO.KEYPAD_K9T.ESTOP", "CALMODE.NOTCALMODE.B_NAME", "SHUTDOWNS.CONFIG_ERROR.B_NAME"});

  auto active = driver.LATCH_R("STRK_LTCH", {.set = enter, .reset = leave});
  driver.NOT("NOT_STRK", active);
  // While there is a second actuator to stroke; gated on there being none, it could never be stroked.
  driver.sheet("STRK_DRVR2").in(R160, 92).AND("ENBL_STRK2", {active, "HOT_KEYS_E.STRK_ACTS.OR"});
  return active;
}

Real linearised(const Sheet& driver, const Real& demand, Where call = Where::caller()) {
  const CalledFrom scope(call);
  std::vector<Point> points;
  for (int k = 1; k <= kLinearisationPoints; ++k) {
    points.push_back({fmt("ACT1ADJUST.S{}.A_NAME", 2 * k - 1), fmt("ACT1ADJUST.S{}.A_NAME", 2 * k)});
  }
  auto curve = driver.CURVES_2("LINEARIZE", demand, points);

  auto out = driver.sheet("IFACE_OUT_VLV").in(R10, 21);
  out.B_NAME("LINEARIZATION_ALM", out.OR("HP_HP2_LIN_ALM", {curve["LIMIT_ALM"], "HP2_DRIVER.LINEARIZE.LIMIT_ALM"}));
  return curve;
}

// What the valve limiter and the output stage read of the rest of the application, and what they tell it.
void valveInterface(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto in = diagram.sheet("IFACE_IN_VLV");
  in.in(R10, 6).B_NAME("ANY_SD", "SHUTDOWNS.ANY.LATCH_AE");
  in.in(R10, 21).B_NAME("HP_FAULT", "ACT_MUX.HP_FLT_ACTOUT.B_NAME");
  in.in(R10, 21).B_NAME("HP2_FAULT", "ACT_MUX.HP2_FLT_ACTOUT.B_NAME");
  in.in(R80, 6).B_NAME("VLIM_RSE", in["RSE_LWR.OUT_1"]);
  in.in(R80, 6).B_NAME("VLIM_LWR", in["RSE_LWR.OUT_2"]);
  in.in(R80, 16).B_NAME("SD_SEQ_NORM_SD", "SPDC.Z01_STEP.SFC_STEP");
  in.in(R160, 65).B_NAME("HP2_USED", "CNFG_DRIVER.HP2_USED.B_NAME");

  auto limiter = in.in(R160, 66);
  limiter.A_NAME("VLV_LIM_MAX", tunable(101.0f, 0, 101));
  limiter.A_NAME("LIM_MAX_AT_START", tunable(101.0f, 0, 101));
  limiter.B_NAME("SD_AT_MAX", tunable(false));
  limiter.B_NAME("HOLD_CHANGES", tunable(false));

  auto out = diagram.sheet("IFACE_OUT_VLV");
  out.in(R80, 7).A_NAME("VALVE_LMT", "HP_LIMTER.HP_RAMP.RAMP");
  out.in(R160, 77).A_NAME("ENTRD_RATE", "HP_LIMTER.ENTRD_RATE.SAMP_TUNE");
}

}  // namespace

void valveDemand(Diagram& diagram) {
  auto driver = diagram.sheet("HP_DRIVER").in(R10, 9);
  auto bus = lowestDemand(driver);
  reportWinner(driver, bus);

  auto compensated = driver.MULTIPLY("HP_P_COMP", {bus, pressureMultiplier(driver)});
  auto share = driver.A_MIN("HP_MAX", {driver.MULTIPLY("ACT_1", {compensated, "HP2_DRIVER.GAIN.DIVIDE"}), 100});
  auto demand = driver.A_SW("STRK_SW", stroking(driver.in(R160, 65)),
                            {.on = "ACT_MUX.HP_FRC_SEL.OUT_2", .off = directed(driver, share)});
  driver.A_NAME("HP_ACT", linearised(driver, demand));

  valveInterface(diagram);
}

}  // namespace kest::application
