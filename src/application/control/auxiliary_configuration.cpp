// What each auxiliary loop is configured to be, and the terms that follow from that for its PID.
#include "application/patterns/auxiliary_loop.h"

namespace kest::application {
namespace {

// Positions in the CONFIG_B list, counted from 1. The enumerators must stay in the order of the
// tunables there: kNeedsTie is 5 because QT_TIE_OPEN_AUX_DIS is the fifth entry. A new option goes
// at the same place in both.
enum Option { kUsed = 1, kTripOnFailedInput, kInverted, kController, kNeedsTie, kNeedsGenerator, kRemoteSetpoint };
enum Setpoint { kMinimum = 1, kMaximum, kInitial };

// Both configuration lists take this one enable, so the options and the setpoint range are adopted
// under the same condition.
Listing whileConfiguring() { return {.enable = "MASTER.IO_LOCK_OR_PWR.B_NAME"}; }

void adoptOptions(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto config = [&](int first, int second) { return loop.sheet("CNFG_{}", R160, first, second); };
  auto options = config(14, 13).B_LIST(
      "CONFIG_B",
      {tunable(false).tool("QT_USE_AUX"), tunable(false).tool("QT_AI_FLT_SD"), tunable(false).tool("QT_INV"),
       tunable(false).tool("QT_AUX_CTRL_EN"), tunable(true).tool("QT_TIE_OPEN_AUX_DIS"),
       tunable(true).tool("QT_GEN_OPEN_AUX_DIS"), tunable(false).tool("QT_USE_RMT_SP")},
      whileConfiguring());
  // Gives an option the same name twice, first on the configuration sheet and then on the loop's
  // input sheet, and returns the second. INV and USE_RMT_SP do not go through here because their
  // names differ between the two sheets.
  auto handOver = [&](const Sheet& sheet, const char* name, Option option, Where at = Where::caller()) {
    const CalledFrom handOverScope(at);
    return loop.inputs(sheet).B_NAME(name, sheet.B_NAME(name, options[option]));
  };

  auto early = config(14, 14);
  handOver(early, "USE_AUX", kUsed);
  loop.inputs(early).B_NAME("INVERT_AUX", early.B_NAME("INV", options[kInverted]));
  handOver(config(21, 14), "AUX_CTRL_EN", kController);

  // Only a generator unit has breakers to depend on.
  auto active = loop.sheet("{}_ACTIVE", R160, 20, 14);
  auto generator = loop.inputs(active).B_NAME("GEN_SET", "CONF_VAL_1.GEN_SET.B_NAME");
  // Both conditions include the generator flag, so on a unit that drives no generator they stay
  // false although both options are true by default.
  active.AND("GENRTR_DIS", {handOver(config(20, 13), "GEN_OPEN_AUX_DIS", kNeedsGenerator), generator});
  active.AND("UTIL_DIS", {handOver(config(20, 14), "TIE_OPEN_AUX_DIS", kNeedsTie), generator});

  auto late = config(21, 18);
  // The remote setpoint counts as used only while the loop itself is used; otherwise the option is
  // overridden with False.
  auto remote = late.B_SW("RMT_SP_USED", late["USE_AUX.B_NAME"],
                          {.on = late.B_NAME("USE_RMT_SP", options[kRemoteSetpoint]), .off = False});
  loop.inputs(late).B_NAME("AUX_RMT", remote);
}

void adoptSetpointRange(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto config = loop.sheet("CNFG_{}", R160, 20, 14);
  auto setpoints = config.A_LIST(
      "CONFIG_A", {tunable(0.0f).tool("QT_MIN_SP"), tunable(100.0f).tool("QT_MAX_SP"), tunable(0.0f).tool("QT_SP_INI")},
      whileConfiguring());
  loop.inputs(config).A_NAME("MIN_AUX_SETPT", config.A_NAME("MIN_SP", setpoints[kMinimum]));
  loop.inputs(config).A_NAME("MAX_AUX_SETPT", config.A_NAME("MAX_SP", setpoints[kMaximum]));

  auto later = loop.sheet("CNFG_{}", R160, 23, 20);
  loop.inputs(later).A_NAME("SP_INI", later.A_NAME("SP_INI", setpoints[kInitial]));
}

// The span reaches from 0, or from a negative minimum, to the maximum setpoint.
Real halfSpan(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Limits range = loop.setpointRange();
  auto setpoint = loop.sheet("{}_SETPT", R160, 20, 14);
  // At a minimum of exactly 0 it does not matter which way the comparison falls, since both inputs
  // of the switch below are then 0.
  auto negative = setpoint.A_COMPARE("NEG_MIN", 0, {.atLeast = range.low, .hysteresis = 1});
  auto bottom = setpoint.A_SW("NEG_OFFSET", negative, {.on = range.low, .off = 0});

  auto ctrl = setpoint.sheet(loop.name("{}_CTRL")).when(loop.used());
  // A range of -50 to 150 gives 75 - (-25) = 100, half of a span of 200. A range of 20 to 100
  // gives 50 - 0 = 50, because a positive minimum does not shorten the span.
  return ctrl.SUBTRACT("AUX_MAX", ctrl.DIVIDE("MAXSP_DIV2", range.high, 2), ctrl.DIVIDE("MINSP_DIV2", bottom, 2));
}

// The PID works in per cent of the span. A failed input is replaced by the value that drives it out of the select.
void scaleToSpan(const AuxiliaryLoop& loop, const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto half = halfSpan(loop);
  auto inUse = ctrl.when(loop.used());
  // Per cent per unit: 50 divided by half the span equals 100 divided by the whole. With half a
  // span of 100, a unit is worth 0.5 %.
  inUse.DIVIDE("INV_MX_AUX", 50, half);
  // Twice the half is one full span, here still in units. With a half of 100 an inverted loop gets
  // 200 and any other loop -200.
  ctrl.A_SW("AUX_FLD_SP", loop.inverted(),
            {.on = inUse.MULTIPLY("POS_MAX", {half, 2}), .off = inUse.MULTIPLY("NEG_MAX", {half, -2})});
  inUse.MULTIPLY("PID_PCT", {ctrl["AUX_MINLIM.A_MAX"], 1});
}

void termsOfSelect(const AuxiliaryLoop& loop, const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  ctrl.A_SW("DSBL_TIME", loop.flag("GEN_SET"),
            {.on = tunable(1.25f, 0, 10).tool("QT_AUXDISDLY"), .off = tunable(0.5f, 0, 10)});
  // The direction of the select, the sign of the failed-input value and the sign of the droop all
  // hang on the same inverted flag, and have to change together.
  ctrl.I_SW("INVRT_THRES", loop.inverted(),
            {.on = tunable(kHighSelect, kNoSelect, kHighSelect), .off = tunable(kLowSelect, kNoSelect, kHighSelect)});

  auto later = loop.sheet("{}_CTRL", R160, 21, 15);
  auto asLimiter = loop.inputs(ctrl).A_NAME("THRESH_LIM", tunable(10.0f, 0, 110).tool("QT_THRESH_LIM"));
  auto asController = loop.inputs(later).A_NAME("THRESH_CTRL", tunable(100.0f, 0, 110).tool("QT_THRESH_CTRL"));
  // A limiter starts with a threshold of 10 and a controller with 100. Both stay tunable,
  // whichever is selected.
  later.A_SW("THRESH_SW", loop.isController(), {.on = asController, .off = asLimiter});
}

// Droop is a share of the rated setpoint. Unless changes are held, a power-up presets that to the maximum setpoint in
// the first loop, and to the minimum in the second.
void termsOfDroop(const AuxiliaryLoop& loop, const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Turns per cent into a fraction: a droop of 5 becomes 0.05, or -0.05 in an inverted loop.
  ctrl.A_SW("INVERT_DRP", loop.inverted(), {.on = -0.01f, .off = 0.01f});

  auto held = loop.inputs(ctrl).B_NAME("HOLD_CHANGES", tunable(false).tool("QT_HOLD_CHANGES"));
  // setpointRates reads this switch by its name, H_AUX_SET.B_SW, to preset its rates as well.
  // Renaming or moving it needs a change there too.
  auto preset = ctrl.sheet(loop.name("{}_RATE")).B_SW("H_AUX_SET", held, {.on = False, .off = loop.flag("PWR_UP_RST")});
  const Limits range = loop.setpointRange();
  const Limits allowed = loop.rangeUnlessLocked(ctrl, "MIN_AUX_HOLD", "MAX_AUX_HOLD");
  ctrl.SAMP_TUNE(
      "RTD_SETPT", tunable(0.0f, -20000, 20000).tool(loop.name("IFACE_IN_{}.AUX_RATED_SP")),
      {.sample = preset, .value = loop.either(range.high, range.low), .low = allowed.low, .high = allowed.high});
}

}  // namespace

void auxiliaryConfiguration(Diagram& diagram) {
  for (const auto& loop : auxiliaryLoops(diagram)) {
    adoptOptions(loop);
    adoptSetpointRange(loop);

    auto ctrl = loop.sheet("{}_CTRL", R160, 21, 14);
    scaleToSpan(loop, ctrl);
    termsOfSelect(loop, ctrl);
    termsOfDroop(loop, ctrl);
  }
}

}  // namespace kest::application
