// The names under which the speed loop reads the rest of the application, and under which it is read.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr const char* kTurbineSpeed = "MPU.TURB_SPD.A_NAME";
constexpr const char* kRatedInUse = "DROOP.RATED_USED.MULTIPLY";

void fastInputs(const Sheet& in, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool tieContact = "BI_MUX.UTL_BRKR_CONT.B_NAME";
  in.in(R10, 4).A_NAME("SPEED", kTurbineSpeed);
  auto generatorBreaker = in.in(R10, 7).B_NAME("GEN_BRKR", "BI_MUX.GEN_BRKR_CONT.B_NAME");
  auto bothBreakers = in.in(R10, 7).B_NAME("BOTH_BRKRS", "IFACE_OUT_LOAD.BOTH_BRKRS.B_NAME");

  auto beforePid = in.in(R10, 8);
  beforePid.B_NAME("UTIL_TIE", tieContact);
  beforePid.NOT("TIE_OPN", tieContact);
  beforePid.B_NAME("ANY_SD", "SHUTDOWNS.ANY_SD.B_NAME");
  beforePid.B_NAME("DI_LOAD_REJECT", False);  // no contact has this function
  beforePid.B_NAME("DROOP_CTRL", "FREQ.DROOP.OR");

  auto afterPid = in.in(R10, 20);
  afterPid.B_NAME("BRKRS_OPEN", "BRKR_LOGIC.BOTH_OPEN.AND");
  afterPid.NOT("GEN_OPN", generatorBreaker);
  afterPid.B_NAME("ISOCH_CTRL", "IFACE_OUT_LOAD.ISOCH_CTRL.B_NAME");
  afterPid.NOT("NOT_BOTH_BRKRS", bothBreakers);
  afterPid.B_NAME("NOT_DROOP_CTRL", "FREQ.NOT_DROOP.NOT");
  afterPid.NOT("NOT_SPDCTRL", "IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME");
}

void analogInputs(const Sheet& in, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr int kPassesInFiveSeconds = 250;
  in.in(R20, 7).B_NAME("KW_LOAD_FLT", "AI_MUX.KWLOAD_PV_FLT.B_NAME");
  in.RUNNING_AVG("AVG_SPEED", kTurbineSpeed, {.window = kPassesInFiveSeconds, .reset = tunable(false)});
  in.B_NAME("CASC_PV_FLT", "AI_MUX.CASC_PV_FLT.B_NAME");
  in.A_NAME("RMT_KW_EU", "AI_MUX.RMT_KW_SP.A_NAME");
}

void settings(const Sheet& in, Where call = Where::caller()) {
  const CalledFrom scope(call);
  in.in(R160, 26).A_NAME("FREQ_OFFSET", tunable(0.0f, -2.5, 2.5).tool("QT_FREQ_OFFSET"));
  in.in(R160, 26).B_NAME("HOLD_CHANGES_BRKR", tunable(false).tool("QT_HOLD_CHANGES_BRKR"));

  in.in(R160, 46).A_NAME("DROOP_MIN", tunable(0.0f, 0, 4).tool("QT_DROOP_MIN"));
  in.in(R160, 46).A_NAME("DROOP_MAX", tunable(12.0f, 2, 15).tool("QT_DROOP_MAX"));
  in.in(R160, 46).A_NAME("MAX_GOV", "CNFG_SETPT.MAX_GOV.A_NAME");

  in.A_NAME("FREQ_DB", tunable(0.0f, 0, 3).tool("QT_FREQ_DB"));
  in.B_NAME("GOTO_LOAD_SP", tunable(false).tool("QT_GOTO_LOAD_SP"));
  in.A_NAME("RATED_SPD_USED", kRatedInUse);
  in.A_NAME("DROOP_PERCENT", "DROOP_SEL.DROOP_SETPOINT.RAMP");
}

void loopOutputs(const Sheet& out, Where call = Where::caller()) {
  const CalledFrom scope(call);
  out.in(R10, 9).A_NAME("SPD_PID_LSS", "SPD_CTRL.SPD_PID_SW.A_SW");
  out.in(R10, 9).A_NAME("LD_REJCT_LSS", "LOAD_REJECT.LD_REJECT.A_SW");
  out.in(R10, 21).A_NAME("LSS_LOAD_PCT", "DROOP.LSS_LOAD_A_SW.A_SW");
  out.in(R10, 21).B_NAME("SPD_CTRL_DISABLED", "SPD_CTRL.SPD_SW_DLY.DELAY");
  out.in(R10, 21).A_NAME("SPD_PID", "SPD_CTRL.SPD_PID.PID_OPTI");
  out.in(R20, 8).B_NAME("KW_DROOP_RDY", "DROOP.KW_DROOP.AND");
  out.in(R20, 8).A_NAME("UNIT_KW_PCT", "DROOP.KW_PCT.MULTIPLY");
  out.in(R40, 14).A_NAME("SPEED_HOLD", "OSPD.SPEED_HOLD.HSS_BUS");
  out.in(R80, 6).A_NAME("RMT_SPD_INPUT", "RMT_SETPT.A_LIMITER.A_LIMITER");
  out.in(R160, 62).A_NAME("RATED_USED", kRatedInUse);
}

void statusOutputs(const Sheet& out, Where call = Where::caller()) {
  const CalledFrom scope(call);
  out.A_NAME("LO_DLY_ELP", "SPDC.A02_TMR.E_TIME");
  out.A_NAME("HI_DLY_ELP", "SPDC.A04_TMR.E_TIME");
  out.A_NAME("HH_DLY_ELP", "SPDC.A06_TMR.E_TIME");
  out.A_NAME("RMT_KW_INPUT", "RMT_SETPT.RMT_KW_SP.A_LIMITER");
  out.B_NAME("OSPD_TRIP_EN", Not(out["OSPD_TEST_EN.B_NAME"]) || Not("OSPD.OSPD_DMD_EXT.B_ACTION"));

  int lamp = 1;
  for (const char* dynamics : {"MANUL_OFFL", "MANUL_ONL", "OPTI_OFFL", "OPTI_ONL", "USING_OPTIDYN"}) {
    out.B_NAME(dynamics, fmt("SPD_CTRL.DYN_ACTIV.OUT_{}", lamp++));
  }
  out.OR("OFFLINE", {out["MANUL_OFFL.B_NAME"], out["OPTI_OFFL.B_NAME"]});
  out.B_NAME("SHOW_OPTI", tunable(false).tool("QT_SHOW_OPTI"));
}

}  // namespace

void speedInterface(Diagram& diagram) {
  auto in = diagram.sheet("IFACE_IN_SPEED");
  fastInputs(in);
  analogInputs(in.in(R20, 8));
  settings(in.in(R160, 62));

  auto out = diagram.sheet("IFACE_OUT_SPEED");
  loopOutputs(out);
  statusOutputs(out.in(R80, 19));
}

}  // namespace kest::application
