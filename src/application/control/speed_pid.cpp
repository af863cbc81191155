// The speed controller: its process value, setpoint and droop, all in per cent of the overspeed test limit, its restart
// at changes of mode, and its demand, which is input 1 of the valve select.
#include "application/patterns/speed_signals.h"
#include "application/patterns/valve_select.h"

namespace kest::application {
namespace {

constexpr const char* kToPercent = "SPD_CTRL.INV_MX_SPD.DIVIDE";
constexpr const char* kOnGrid = "IFACE_IN_SPEED.BOTH_BRKRS.B_NAME";
constexpr const char* kTieOpened = "IFACE_OUT_LOAD.TIE_OP_OS.B_NAME";
constexpr const char* kOptimising = "SPD_CTRL.ENA_OPTI.B_ACTION";

// On line, small changes of speed are hidden from the PID: about rated speed on a generator, and about the last value
// that passed on a mechanical drive. The optimiser needs to see them all.
Real processValue(const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto droop = ctrl.sheet("DROOP");
  auto last = droop.A_LIMITER("LIM_FDBK", droop.ZMINUS1("Z_SPD", ctrl["SPD_DB.A_DEADBAND"]),
                              {.low = droop["ADD_OFSET.ADD"], .high = droop["SUB_RPM2.SUBTRACT"]});
  auto centre = droop.A_SW("SW_REF", "SYNC.GENSET.B_NAME", {.on = droop["RATED_USED.MULTIPLY"], .off = last});

  auto band = ctrl.A_SW("SW_DB", "SPD_DYN.HI_GAINS.OR", {.on = droop["SPD_DB2.A_SW"], .off = 0});
  auto steadied = ctrl.A_DEADBAND("SPD_DB", kSpeed, {.band = band, .reference = centre});
  auto speed = ctrl.A_SW("SPD_TO_PID", kOptimising, {.on = kSpeed, .off = steadied});
  return ctrl.A_NAME("PROC_OPTI", ctrl.MULTIPLY("NORM_SPD", {speed, kToPercent}));
}

Real droopTerm(const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto rpm = ctrl.A_SW("DROOP_VAL", "IFACE_IN_SPEED.DROOP_CTRL.B_NAME", {.on = "DROOP.DROOP.MULTIPLY", .off = 0});
  return ctrl.A_NAME("DROOP_OPTI", ctrl.MULTIPLY("NORM_DROOP", {kToPercent, rpm}));
}

// The reference with the load-sharing bias and the feed-forward, rpm.
Real biasedReference(const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto sum = ctrl.ADD("SPD_REF", {"IFACE_OUT_LOAD.LD_SHR_BIAS.A_NAME", "FORWARD.SW_DPC_FW.A_SW", kReference});
  ctrl.ZMINUS1("SETPT_FB", sum);
  ctrl.SUBTRACT("DROOPED_SP", sum, ctrl["DROOP_VAL.A_SW"]);
  return ctrl.A_NAME("SPD_SETPT", sum);
}

// The reference jumps at a change of mode, but it runs in a slower group. Until it has, the PID is given the new value
// directly.
Real setpointThroughTransfers(const Sheet& ctrl, const Real& reference, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool tieOpen = "IFACE_IN_SPEED.TIE_OPN.NOT";
  const Bool armed = "IFACE_OUT_LOAD.FREQ_ARMD.B_NAME";
  auto pulse = [&](const char* name, const Bool& event, double longest = 0.12, Where at = Where::caller()) {
    const CalledFrom pulseScope(at);
    return ctrl.ONE_SHOT(name, event, {.length = tunable(0.09f, 0.04, longest)});
  };

  auto disarming = ctrl.AND("FREQ_DIS_AND", {pulse("FREQ_DIS_OS", "IFACE_OUT_LOAD.FREQ_DISARMED.B_NAME"), tieOpen});
  auto toDroop = ctrl.OR("TIE_CL_FREQ_DIS", {pulse("ISO_TO_DROOP", "BRKR_LOGIC.ISO_TO_DROOP.AND"), disarming});

  auto islanding = ctrl.AND("TIE_OP_OS_AND", {pulse("TIE_OP_OS", kTieOpened), armed});
  auto arming = ctrl.AND("FREQ_ARM_AND", {pulse("FREQ_ARM_OS", armed), "IFACE_IN_SPEED.GEN_BRKR.B_NAME", tieOpen});
  auto toIsochronous = ctrl.OR("TIE_OP_OS_AND_OR", {islanding, arming});

  auto toOffline = pulse("GEN_OP_OS", "IFACE_OUT_LOAD.GEN_OP_OS.B_NAME", 0.3);

  auto rpm = ctrl.A_MUX_HSS("SP_MODE_TRANSFER",
                            {{toDroop, "SPD_SETPT.LIM_RSTTR.A_LIMITER"},
                             {toIsochronous, "SPD_SETPT.SPD_LAG.LAG_2"},
                             {toOffline, "SPD_SETPT.MIN_REF.A_MIN"}},
                            reference);
  return ctrl.A_NAME("SP_OPTI", ctrl.MULTIPLY("NORM_SETPT", {rpm, kToPercent}));
}

// The PID restarts from the valve's position after a load rejection, on joining the grid, and when the tie opens while
// the valve limiter is in control.
Bool restartPulse(const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto rejected = ctrl.DELAY("F_DELAY", "LOAD_REJECT.FORCE.LATCH_R", {.on = 0.04f});
  auto limited = ctrl.ZMINUS1_B("HPLIM_CTRL", "IFACE_OUT_VLV.ACT_LSS_SEL_4.B_NAME");
  auto islandedOnLimiter = ctrl.AND("UTIL_OPEN", {kTieOpened, tunable(true), limited});
  auto cause = ctrl.OR("RST_OPID", {tunable(false), rejected, kOnGrid, islandedOnLimiter});
  return ctrl.ONE_SHOT("RST_OS", cause, {.length = tunable(0.04f, 0, 1)});
}

// While manual demand or an auxiliary controller has the valve, the reference follows the speed and the speed PID stays
// out of the select. It comes back, as a limiter, when the reference has risen to maximum governor.
Bool makingWay(const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto slower = ctrl.in(R40, 15);
  slower.SUBTRACT("MAX_SETPT", kMaximumGovernor, kReference);
  auto belowMaximum = slower.A_COMPARE("NEAR_MAXGV", "SPD_CLTR.Z_REFBACK.ZMINUS1",
                                       {.atLeast = tunable(0.1f, 0, 10), .hysteresis = tunable(2.0f, -10, 10)});

  auto otherEnabled = ctrl.OR("OTHER_EN_CTL", {"HP_MAN_ENBL.ENABLED.LATCH_R", "IFACE_OUT_AUX.AUX_EN_N_FLD.B_NAME",
                                               "IFACE_OUT_AUX2.AUX_EN_N_FLD.B_NAME"});
  auto wanted = ctrl.B_SW("USE_FRC", tunable(true), {.on = True, .off = tunable(true)});
  const Delays settling{.on = tunable(0.5f, 0, 10), .off = tunable(0.0f, 0, 10)};

  auto forReference = ctrl.in(R40, 11);
  forReference.DELAY("SP_DLY", forReference.AND("OTHER_EN", {otherEnabled, wanted}), settling);

  auto handingOver = ctrl.DELAY("SPD_SW_DLY", ctrl.AND("OTHER_AT_MAX", {belowMaximum, otherEnabled, wanted}), settling);
  return ctrl.AND("DIS_AUX_TRIG", {tunable(true), handingOver});
}

// The select runs after the PID, which therefore sees it as the last pass left it.
PidBus valveSelect() {
  return {.value = "IFACE_OUT_VLV.LSS_OUT.A_NAME",
          .selected = previous("HP_DRIVER.ACT_LSS.SEL_1"),
          .threshold = tunable(100.0f, 0, 110),
          .mode = tunable(kLowSelect, kNoSelect, kHighSelect)};
}

// See speed_tuning_window.cpp.
PidTuning tuningTerms(const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return {.enable = ctrl["ENA_OPTI_DELAY.DELAY"],
          .processLimit = ctrl["PRC_MVLMT.A_NAME"],
          .outputLimit = ctrl["OUT_MVLMT.A_SW"],
          .droopLimit = ctrl["DRP_MVLMT.A_NAME"],
          .droopReference = ctrl["DRP_REF.A_SW"],
          .responseTime = tunable(5.0f, 0.005, 100),
          .structure = tunable(3, 1, 3),
          .fastSlow = ctrl["FAST_SLOW.A_NAME"],
          .processType = ctrl["PROCTYP_SW.I_SW"]};
}

}  // namespace

void speedPid(Diagram& diagram) {
  auto ctrl = diagram.sheet("SPD_CTRL").in(R10, 9);
  ctrl.in(R160, 90).DIVIDE("INV_MX_SPD", 100, "IFACE_IN_SPEED.OST_LIMIT.A_NAME");

  auto process = processValue(ctrl.in(R10, 7));
  auto wanted = setpointThroughTransfers(ctrl.in(R10, 8), biasedReference(ctrl.in(R40, 15)));
  auto droop = droopTerm(ctrl);

  // The error is made zero for the restart, so that the output begins exactly at the valve's position.
  auto restart = restartPulse(ctrl.in(R10, 8));
  auto zeroError = ctrl.in(R10, 8).AND("ENBL_ZERO", {restart, tunable(true)});
  auto setpoint = ctrl.A_SW("ERR_ZERO", zeroError, {.on = ctrl.ADD("PROC_OPTI_ADD", {droop, process}), .off = wanted});

  auto demand = ctrl.PID_OPTI("SPD_PID", {.process = process,
                                          .setpoint = setpoint,
                                          .droop = droop,
                                          .gains = {ctrl["P_SW.A_SW"], ctrl["I_SW.A_SW"], ctrl["D_SW.A_SW"]},
                                          .bus = valveSelect(),
                                          .clear = restart,
                                          .tuning = tuningTerms(ctrl)});
  ctrl.A_SW("SPD_PID_SW", makingWay(ctrl.in(R10, 7)), {.on = kOutOfSelect, .off = demand});
}

}  // namespace kest::application
