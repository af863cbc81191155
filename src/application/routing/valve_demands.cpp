// The demands of the HP valve and of the second half of a split valve, as the actuators get them, and their shutdowns.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kCurvePoints = 11;

// A self-powered actuator has no oil until the turbine turns, so it is held at a set opening for the start.
Real hpDemand(const Sheet& scale, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real controlled = "HP_DRIVER.HP_ACT.A_NAME";
  const Bool starting = scale["SLF_PWR_GO.AND"];
  const Bool shutDown = "IFACE_IN_VLV.ANY_SD.B_NAME";
  auto opening = scale.RAMP(
      "SELF_PWR_R", {.positions = {{starting, "IFACE_IN_START.SELFPWRPCT.A_NAME"}, {shutDown, 0}},
                     .rates = {{starting, tunable(10.0f, 0.5, 1000)}, {shutDown, tunable(10000.0f, 0.5, 30000)}}});
  auto selfPowered = scale.A_SW("SELF_PWR", scale["TRIP_SWITCH.B_SW"], {.on = opening, .off = controlled});
  return scale.A_SW("DUAL_COIL", tunable(false), {.on = controlled, .off = selfPowered});
}

// The second valve begins to open at an offset of the demand, and reaches 100 % together with the first.
Real shareOfHp2(const Sheet& hp2, const Sheet& whileUsed, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto beyondOffset = whileUsed.SUBTRACT("ACT_2", "HP_DRIVER.HP_P_COMP.MULTIPLY", hp2["V2_OFFSET.SUBTRACT"]);
  auto stretched = whileUsed.MULTIPLY("ACT2_DMD", {hp2.A_MAX("V2_MIN", {beyondOffset, 0}), hp2["GAIN.DIVIDE"]});
  return hp2.A_MIN("V2_MAX", {stretched, 100});
}

Real hp2Demand(const Sheet& hp2, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto whileUsed = hp2.when("IFACE_IN_VLV.HP2_USED.B_NAME");
  auto directed = whileUsed.PROP("FORWRD_REV", shareOfHp2(hp2, whileUsed),
                                 {.gain = hp2["REV_GAIN.A_SW"], .reference = hp2["REV_SP.A_SW"]});
  auto wanted = hp2.A_SW("STRK_SW", "STRK_DRVR2.ENBL_STRK2.AND", {.on = "ACT_MUX.HP2_FRC_SEL.OUT_3", .off = directed});

  std::vector<Point> points;
  for (int k = 1; k <= kCurvePoints; ++k) {
    points.push_back({fmt("ACT2ADJUST.S{}.A_NAME", 2 * k - 1), fmt("ACT2ADJUST.S{}.A_NAME", 2 * k)});
  }
  auto linearised = hp2.A_NAME("HP2_ACT", hp2.CURVES_2("LINEARIZE", wanted, points));
  return hp2.when(hp2["OR_USED.OR"]).A_LIMITER("ACT2", linearised, {.low = -25, .high = 100});
}

// A shutdown may take the current off the actuators altogether, except while they are being calibrated.
void driverShutdowns(const Sheet& scale, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool tripsActuators = "CNFG_OPERATE.TRIP_ACTS.B_NAME";
  const Bool calibrating = "CALMODE.CALMODE.B_NAME";
  auto shutDown = scale.AND("SD_DRV", {scale["SD_DVR_BRK.ZMINUS1_B"], tripsActuators, tunable(true)});

  auto ordinary = scale.AND("N_SD_DRVRS", {shutDown, scale.NOT("CAL_DRVRS", calibrating)});
  auto selfPowered = scale.AND("SELFPWR_SD", {scale["SLF_PWR_SD.OR"], tripsActuators, tunable(true)});
  scale.B_NAME("SDDRV_ACT1", scale.B_SW("SDDRV_SW", scale["SELFPWRACT_OK.AND"], {.on = selfPowered, .off = ordinary}));

  auto second = scale.sheet("DRVR_REDUN");
  second.AND("N_SD_DRVB", {second.OR("OR_PB2", {shutDown}), second.NOT("CAL_DRVRSB", calibrating)});
}

// A readout shows a valve's demand as the actuator gets it, or as an option before it is linearised.
void valveReadout(const Sheet& mux, const std::string& valve, const Real& demand, const Real& unshaped,
                  Where call = Where::caller()) {
  const CalledFrom scope(call);
  mux.A_SW(valve + "_DMD", tunable(false),
           {.on = mux.A_NAME(valve + "_LSS_DMD", unshaped), .off = mux.A_NAME(valve + "_DEMAND", demand)});
}

}  // namespace

void valveDemands(Diagram& diagram) {
  auto scale = diagram.sheet("DRVR_SCALE").in(R10, 10);
  auto shown = scale.sheet("IFACE_OUT_VLV");
  auto hp = shown.A_NAME("HP_DMD", hpDemand(scale));
  auto hp2 = shown.A_NAME("HP2_DMD", hp2Demand(scale.sheet("HP2_DRIVER")));
  driverShutdowns(scale);

  auto readouts = scale.sheet("AO_MUX");
  valveReadout(readouts, "HP", hp, "HP_DRIVER.HP_MAX.A_MIN");
  valveReadout(readouts, "HP2", hp2, "HP2_DRIVER.V2_MAX.A_MIN");
  readouts.A_NAME("LSS_VALUE", shown.A_NAME("LSS_OUT", "HP_DRIVER.ACT_LSS.LSS_BUS"));
}

}  // namespace kest::application
