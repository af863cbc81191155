// The window in which the speed PID may tune itself, and the terms on which it does: how far it may move the speed, the
// load and the valve, and how bold the gains are to be.
#include "generator/diagram.h"

namespace kest::application {
namespace {

enum ProcessType { kWatchSpeed = 1, kWatchDroop };

constexpr const char* kToPercent = "SPD_CTRL.INV_MX_SPD.DIVIDE";
constexpr const char* kReset = "RESET.RESET.B_NAME";

// Feed-forward and load sharing move the setpoint, and so rule tuning out.
Bool openWindow(const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto requested =
      ctrl.OR("OPTI_RQST", {ctrl.B_NAME("BDX_OPTI_RQST", tunable(false)), "IFACE_IN_SPEED.ANLYZ_RQST.OUT_1"});
  auto faulted = ctrl.AND("OPTI_FLT", {"_ub60.OPTI_FLT.LATCH", Not(kReset)});
  auto open = ctrl.B_ACTION(
      "ENA_OPTI", {.on = {requested},
                   .unless = {"FORWARD_EN.ACTIVE.B_ACTION", "LOAD_SHARE.LS_CTRL.AND", "IFACE_IN_SPEED.ANLYZ_RQST.OUT_2",
                              faulted, tunable(false), ctrl["ONE_SHOT.ONE_SHOT"]},
                   .qualifier = tunable(kStoredLimited, 1, 8),
                   .time = tunable(300.0f, 10, 600)});

  // The tuner starts a little later, when the limits sampled at the opening have reached it.
  auto tuning = ctrl.DELAY("ENA_OPTI_DELAY", open, {.on = 0.1f});
  ctrl.in(R80, 25).OR("OPTI_FLT_RST", {kReset, tuning});
  return open;
}

// A window that has run out is reset, so that another can be requested.
void closeWindow(const Sheet& ctrl, const Bool& open, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto timeLeft = ctrl.A_COMPARE("ENA_TO", open["R_TIME"], {.atLeast = 0});
  auto over = ctrl.OR("AUTO_RST", {"SPD_GAINS.OPTI_OFF.DELAY", timeLeft["A_EQUAL"]});
  ctrl.ONE_SHOT("ONE_SHOT", over, {.length = 1.0f});
}

// The limits are set in per cent of the speed and of the droop at which the window opened.
void movementLimits(const Sheet& ctrl, const Bool& open, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto atOpening = ctrl.A_HOLD("SPD_SAMP", open, {ctrl["SPD_TO_PID.A_SW"], ctrl["DROOP_VAL.A_SW"]});

  auto speed = ctrl.MULTIPLY("SPD_MV_LMT", {0.01f, atOpening[1], "IFACE_IN_SPEED.PRCMV_PCT.A_NAME"});
  ctrl.A_NAME("PRC_MVLMT", ctrl.MULTIPLY("NORM_PRCMV", {speed, kToPercent}));

  auto droop = ctrl.MULTIPLY("DRP_MV_LMT", {0.01f, atOpening[2], "IFACE_IN_SPEED.DRPMV_PCT.A_NAME"});
  ctrl.A_NAME("DRP_MVLMT", ctrl.MULTIPLY("NORM_DRPMV", {droop, kToPercent}));

  ctrl.in(R160, 90).A_SW("OUT_MVLMT", ctrl["OPTI_GAINS_ONLINE.AND"],
                         {.on = tunable(10.0f, 0, 100), .off = tunable(8.0f, 0, 100)});
}

// The grid holds the speed still, so there the tuner watches the droop term.
void watchedSignal(const Sheet& ctrl, const Bool& open, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool onGrid = "IFACE_IN_SPEED.BOTH_BRKRS.B_NAME";
  ctrl.A_SW("DRP_REF", onGrid, {.on = ctrl.A_HOLD("SAMP_SPD", open, {ctrl["DROOP_OPTI.A_NAME"]}), .off = 0});
  ctrl.I_SW("PROCTYP_SW", onGrid, {.on = tunable(kWatchDroop, kWatchSpeed, kWatchDroop), .off = int{kWatchSpeed}});
}

// The operator's slower and faster keys move the response, in whole steps.
void adjustResponse(const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto ramp =
      ctrl.RAMP("FAST_SLOW_RAMP", {.positions = {{"IFACE_IN_SPEED.ADJ_FAST_SLOW.OUT_1", 0},
                                                 {"IFACE_IN_SPEED.ADJ_FAST_SLOW.OUT_2", tunable(100.0f, 100, 200)}},
                                   .rates = {{True, tunable(2.0f, 0.1, 20)}}});
  ctrl.A_NAME("FAST_SLOW", ctrl.I_TO_AN("I_TO_AN", {ctrl.A_TO_INT("A_TO_INT", {ramp})[1]}));
}

}  // namespace

void speedTuningWindow(Diagram& diagram) {
  auto ctrl = diagram.sheet("SPD_CTRL").in(R40, 15);
  auto open = openWindow(ctrl);
  closeWindow(ctrl.in(R80, 25), open);
  movementLimits(ctrl, open);
  watchedSignal(ctrl.in(R10, 9), open);
  adjustResponse(ctrl.in(R160, 90));
  ctrl.OR("SP_MV", {"SPDC.SPEED_REF.MOVING_UP", "SPDC.SPEED_REF.MOVING_DN"});
}

}  // namespace kest::application
