// Droop lowers the speed setpoint in proportion to the load, so that paralleled units share it. The load is the
// measured power, or, without that signal, the valve's opening beyond its no-load position.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr float kMinimumLoad = 3;  // %, that a unit picks up when its breaker closes
constexpr const char* kPoweringUp = "PWR_UP_MSG.PWR_UP_RST.ONE_SHOT";
constexpr const char* kMaximumLoad = "IFACE_IN_SPEED.MAX_LOAD.A_NAME";

// A saved percentage, taken on the rising edge of `sample`.
Real remember(const Sheet& droop, const char* name, const Bool& sample, const Real& percent,
              Where call = Where::caller()) {
  const CalledFrom scope(call);
  return droop.SAMP_TUNE(name, tunable(0.0f, 0, 100), {.sample = sample, .value = percent, .low = 0, .high = 100});
}

// Rated speed, corrected for a grid that runs beside its standard 50 or 60 Hz.
Real ratedSpeed(const Sheet& droop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto standardSpeed = droop.A_NAME("RATED_STD", "CNFG_SETPT.CONFIG_A.LIST_4");
  auto standardHertz = droop.A_MUX_N("STD_FREQ", "CNFG_OPERATE.CONFIG_I.LIST_1", {50, 60});
  auto rpmPerHertz = droop.DIVIDE("DIV_HZ", standardSpeed, standardHertz);
  auto hertz = droop.ADD("ADD_OFFSET", {"IFACE_IN_SPEED.FREQ_OFFSET.IN", standardHertz});
  return droop.A_NAME("RATED", droop.MULTIPLY("RATED_USED", {hertz, rpmPerHertz}));
}

// The droop in rpm for each per cent of load.
Real droopScale(const Sheet& droop, const Real& rated, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto percent = droop.A_NAME("SPD_DRP", "DROOP_SEL.DROOP_SETPOINT.RAMP");
  auto scale = droop.MULTIPLY("DRP_SCALE", {percent, 0.01f * rated, 0.01f});
  auto minimumLoadBias = droop.MULTIPLY("MINLOADRPM", {scale, kMinimumLoad});
  droop.SAMP_TUNE("F_MIN_LOAD", tunable(10.0f, 0, 500),
                  {.sample = "SPD_SETPT.H_BL_SYNC.B_SW", .value = minimumLoadBias, .low = 0, .high = 500});
  return scale;
}

// A generator's dead band is set in Hz, a mechanical drive's in rpm.
void deadBand(const Sheet& droop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real forDrive = droop["RPM_DB.A_NAME"];
  auto forGenerator = droop.MULTIPLY("SPD_DB", {"IFACE_IN_SPEED.FREQ_DB.IN", droop["DIV_HZ.DIVIDE"]});
  droop.A_SW("SPD_DB2", "SYNC.GENSET.B_NAME", {.on = forGenerator, .off = forDrive});
  droop.SUBTRACT("SUB_RPM2", "IFACE_IN_SPEED.MAX_GOV.A_NAME", forDrive);
}

struct Power {
  Real percent;
  Bool inUse;
  Bool notInUse;
};

Power measuredPower(const Sheet& droop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto percent = droop.MULTIPLY("KW_PCT", {100, droop.DIVIDE("KW_DEC", "AI_MUX.KW_PV.A_NAME", kMaximumLoad)});
  auto floored = droop.A_MAX("MIN_DROOP", {percent, tunable(0.0f, -100000, 100000)});

  auto healthy =
      droop.AND("KW_OK", {droop.NOT("KW_N_FLT", "AI_MUX.KWLOAD_PV_FLT.B_NAME"), "CONF_CHECK.KW1_SIG_USED.B_NAME"});
  auto wanted =
      droop.AND("USE_KW_DROOP", {"IFACE_IN_SPEED.KW_DROOP_USED.B_NAME", "IFACE_IN_SPEED.USE_KW_DROOP.B_NAME"});
  auto inUse = droop.AND("KW_DROOP", {healthy, wanted});
  return {floored, inUse, droop.NOT("NOT_KW_DROOP", inUse)};
}

// The no-load position is where the valve stood when the breaker closed. The demand is lagged by the PID's reset time,
// which keeps the droop from acting faster than the integrator.
Real valveLoad(const Sheet& droop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool breakerClosed = "IFACE_IN_SPEED.GEN_BRKR.B_NAME";
  auto first = droop.in(R10, 8);
  auto resetTime = first.DIVIDE("SET_LAG", 1, "SPD_DYN.I_GAIN.A_SW");
  auto valve = first.LAG_2("SPD_DP_LAG", first.ZMINUS1("ACTR_Z", "IFACE_OUT_VLV.LSS_OUT.A_NAME"), resetTime);

  auto online = first.DELAY("GEN_BRKR_DELAY", breakerClosed, {.off = tunable(5.0f, 0, 30)});
  auto atClosing = remember(first, "ZERO_S_VAL", online, valve);
  auto noLoad = first.A_SW_REV("LSSAMIN", breakerClosed, {.first = valve, .second = atClosing}).NC;

  auto beyondNoLoad = first.SUBTRACT("LSS_MIN", valve, noLoad);
  auto toPercent = droop.DIVIDE("SET_SPAN", 100, droop.SUBTRACT("MAX_MIN", 100, noLoad));
  return droop.MULTIPLY("LSS_LOAD", {beyondNoLoad, toPercent});
}

// The power while it is in use, and afterwards its last good sample.
Real lastGoodPower(const Sheet& droop, const Power& power, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto value = droop.A_SW("KW_VAL", kPoweringUp, {.on = 0, .off = power.percent});
  auto sample = droop.OR("SAMPLE_KW_OR", {kPoweringUp, droop.AND("SAMPLE_KW", {power.inUse, droop["PULSE.NOT"]})});
  auto held = remember(droop, "KW_AT_FAIL_ADJ", sample, value);
  return droop.A_MAX("KW_LIMIT", {droop.A_SW("KW_FAIL_A_SW", power.inUse, {.on = power.percent, .off = held}), 0});
}

// The valve's load while the power is in use, and afterwards that of the moment when it was lost.
Real matchingValveLoad(const Sheet& droop, const Real& load, const Power& power, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto value = droop.A_SW("LSS_LOAD_VAL", kPoweringUp, {.on = 0, .off = load});
  auto sample = droop.in(R20, 7).OR("SAMPLE_LSS_LD_OR", {kPoweringUp, power.notInUse});
  auto held = remember(droop, "LSS_LD_AT_FAIL_ADJ", sample, value);
  auto matching = droop.A_SW("LSS_LD_SW", power.inUse, {.on = load, .off = held});
  return droop.A_LIMITER("LSS_LD_LIMIT", matching, {.low = 0, .high = 100});
}

// Bends the valve's load through the point at which the power signal was lost, so that losing it moves no load.
Real valveLoadAsPower(const Sheet& droop, const Real& load, const Power& power, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto none = droop.in(R160, 62).A_NAME("MIN_CAP", 0);
  auto full = droop.in(R160, 62).A_NAME("MAX_CAP", 100);
  const Point atFailure{matchingValveLoad(droop, load, power), lastGoodPower(droop.in(R20, 7), power)};
  auto bent =
      droop.CURVES_2("ACT_CRV_AT_KW_FAIL", load, {{none, none}, {none, none}, atFailure, {full, full}, {full, full}});
  return droop.A_SW("LSS_LOAD_A_SW", droop["KW_DROOP_USED_AND.AND"], {.on = bent, .off = load});
}

}  // namespace

void speedDroop(Diagram& diagram) {
  auto droop = diagram.sheet("DROOP").in(R10, 9);
  auto scale = droopScale(droop.in(R160, 46), ratedSpeed(droop.in(R160, 26)));

  const Power power = measuredPower(droop.in(R20, 7));
  auto estimate = valveLoadAsPower(droop, valveLoad(droop), power);
  auto load = droop.A_SW("DROOP_PV_SW", power.notInUse, {.on = estimate, .off = power.percent});
  droop.MULTIPLY("DROOP", {load, scale});

  auto slow = droop.in(R160, 62);
  deadBand(slow);
  slow.A_MAX("LD_SETPT", {slow.MULTIPLY("LOAD_CALC", {0.01f, kMaximumLoad, slow["SCALE.DIVIDE"]}), 0});
}

}  // namespace kest::application
