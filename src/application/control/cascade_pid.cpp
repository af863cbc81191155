// The cascade loop holds a process value by moving the speed reference: its output is a speed setpoint in rpm.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr const char* kUsed = "IFACE_IN_CASC.USE_CASC.B_NAME";
constexpr const char* kInControl = "IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME";

Real processInput(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto faults = page.in(R20, 8);
  faults.B_NAME("CASC_PV_FLT", "AI_MUX.CASC_PV_FLT.B_NAME");
  faults.B_NAME("RMT_CASC_FLT", "AI_MUX.RMT_CASC_FLT.B_NAME");
  return page.in(R20, 5).A_NAME("CASC_IN_NAME", "AI_MUX.CASC_PV.A_NAME");
}

Bool auxiliaryLimiting(const Sheet& control, const std::string& loop, int selectInput, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto isLimiter = control.in(R160, 26).NOT(loop + "_LMTR", fmt("IFACE_IN_{}.AUX_CTRL_EN.B_NAME", loop));
  return control.AND(loop + "_LMTING", {fmt("IFACE_OUT_{}.AUX_IN_CONTROL.B_NAME", loop),
                                        fmt("IFACE_OUT_VLV.ACT_LSS_SEL_{}.B_NAME", selectInput), isLimiter});
}

// Gives the setpoint less the droop, which grows with the loop's output.
Real droopedSetpoint(const Sheet& control, const Real& process, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto output = control.LAG("CASC_LAG", control.ZMINUS1("Z1", control["PID_PCT.MULTIPLY"]), tunable(0.5f, 0, 1000));
  auto droop = control.MULTIPLY(
      "DROOP", {control["INV_SW.A_SW"], control["RTD_SETPT.SAMP_TUNE"], output, 0.01f, "CNFG_CASC.DROOP.A_NAME"});
  control.ADD("CASC_DROOP", {droop, process});  // the setpoint that would give no error
  return control.SUBTRACT("SET_DROOP", "CASC_SETPT.SETPT.RAMP", droop);
}

// While a limiter holds the valve, raising the reference would only wind it up, so the loop may only lower.
Real stopRaising(const Sheet& control, const Real& wanted, const Real& measured, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto limited = control.OR("NOT_SPDCTL", {auxiliaryLimiting(control, "AUX", 2), "IFACE_OUT_VLV.ACT_LSS_SEL_4.B_NAME",
                                           auxiliaryLimiting(control, "AUX2", 3)});
  auto raising = control.A_COMPARE("LOWER_ONLY", wanted, {.atLeast = measured});
  return control.A_SW("STOP_SW", control.AND("EN_LMTR", {limited, raising}), {.on = wanted, .off = measured});
}

// The speed setpoint in per cent of the output span. The integrator follows it, so that taking control is bumpless.
Real resetFeedback(const Sheet& control, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto used = control.when(kUsed);
  auto aboveBottom = used.SUBTRACT("FD_BCK_S", "IFACE_OUT_SPEED.Z_SETPOINT.A_NAME", control["FD_BCK_AN.A_NAME"]);
  auto percent = used.MULTIPLY("FD_BCK_M", {used.DIVIDE("FD_BCK_D", aboveBottom, control["F_BCK_S2.SUBTRACT"]), 100});
  return control.A_MIN("FDBK_LMT", {percent, 101});
}

// After the loop has taken control, the reference goes to its demand at the not-matched rate until the two agree.
void matchReference(const Sheet& rate, const Real& demand, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto early = rate.in(R80, 5);
  auto idle = early.NOT("N_CASC_EN", kInControl);
  auto tracking = early.AND("EN_TRACK", {"CNFG_CASC.USE_SP_TRACK.B_NAME", idle});
  rate.AND("ENTR_SETPT", {Not("RMT_CAS_EN.REM_SEL.AND"), rate.NOT("TRCK_NOT", tracking)});

  auto used = rate.when(kUsed);
  auto done = rate.OR("RST_RATE", {idle, "SPDC.SPEED_REF.P_LIM_13", rate.ZMINUS1_B("MATCHD_Z", rate["SP_CLOSE.NOT"])});
  auto matching =
      used.LATCH("N_MATCHED", {.set = rate.ONE_SHOT("CASC_PLS", kInControl, {.length = 0.2f}), .reset = done});
  auto window = used.MULTIPLY("WNDW_SIZE", {"IFACE_IN_SPEED.MAX_GOV.A_NAME", tunable(0.002f, 0, 0.1)});
  auto apart = used.DB_RAISE_LOWER("MATCHEDX", {.enable = matching,
                                                .first = demand,
                                                .second = "IFACE_OUT_SPEED.SPD_REF.A_NAME",
                                                .band = 1,
                                                .outerBand = window});
  rate.NOT("SP_CLOSE", apart.EXCD_DB_2);
  rate.in(R160, 48).NOT("MATCHED", matching);
}

}  // namespace

void cascadePid(Diagram& diagram) {
  auto control = diagram.sheet("CASC_CTRL").in(R80, 13);
  auto used = control.when(kUsed);

  // For an inverted process, the process value and the setpoint change sides.
  auto process = processInput(diagram.sheet("IFACE_IN_CASC"));
  auto sides = control.A_SW_REV("PROC_SP", control["INVERT.B_NAME"], {process, droopedSetpoint(control, process)});
  const Real toPercent = control["INV_MX_CAS.DIVIDE"];
  auto measured = used.MULTIPLY("PROC_MULT", {toPercent, stopRaising(control, sides.NO, sides.NC)});
  auto wanted = used.MULTIPLY("SP_MULT", {sides.NO, toPercent});
  auto banded =
      control.A_DEADBAND("CASC_DB", measured, {.band = control["CASC_DB_CALC.MULTIPLY"], .reference = wanted});

  auto output = control.PID_2(
      "CASC_PID",
      {.process = banded,
       .setpoint = wanted,
       .gains = {.p = "CNFG_CASC.P.A_NAME", .i = "CNFG_CASC.I.A_NAME", .sdr = "CNFG_CASC.SDR.A_NAME"},
       .bus = {
           .value = previous(resetFeedback(control)), .selected = kInControl, .threshold = tunable(100.0f, 0, 110)}});
  used.MULTIPLY("PID_PCT", {output});

  auto aboveBottom = used.MULTIPLY("GAIN_1", {output, control["DIV_1.DIVIDE"]});
  matchReference(control.sheet("CASC_RATE"), used.ADD("CAS_TO_SPD", {aboveBottom, control["SPD_SP_MIN.SAMP_TUNE"]}));
}

}  // namespace kest::application
