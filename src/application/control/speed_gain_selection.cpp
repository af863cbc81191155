// Chooses the speed PID's gains: off-line or on-line, and on line either the operator's or the optimiser's curves.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr const char* kUseCurves = "IFACE_IN_SPEED.OPTI_GAINS.B_NAME";

struct Term {
  const char* letter;
  const char* operatorGain;  // the block that switches between its off-line and on-line setting
  const char* calculated;    // by the optimiser
  float byDefault;
  float low;
  float high;
};

constexpr Term kTerms[] = {{"P", "P_GAIN", "SPD_CTRL.SPD_PID.CALC_P", 5.0f, 0, 100},
                           {"I", "I_GAIN", "SPD_CTRL.SPD_PID.CALC_I", 0.5f, 0.0099f, 50},
                           {"D", "SDR_SW", "SPD_CTRL.SPD_PID.CALC_SDR", 5.0f, 0.0099f, 100}};

// A generator is on line with both breakers closed, a mechanical drive above a set speed. A contact may decide instead.
Bool onlineDynamics(const Sheet& dyn, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real minimumGovernor = "CNFG_SETPT.MIN_GOV.A_NAME";
  auto level = dyn.in(R160, 90).SAMP_TUNE("CMPR_ONL_LVL", tunable(0.0f, 0, 35000),
                                          {.sample = "SPDC.H_SPD_SET.B_SW",
                                           .value = minimumGovernor,
                                           .low = minimumGovernor,
                                           .high = "CNFG_SETPT.MAX_GOV.A_NAME"});
  auto fast =
      dyn.A_COMPARE("SPD_GT_MIN", "MPU.TURB_SPD.A_NAME", {.atLeast = level, .hysteresis = tunable(-50.0f, -500, 500)});
  auto driving = dyn.AND("ABOVE_MIN", {"CONF_VAL_1.N_GEN_SET.NOT", fast});
  auto online = dyn.OR("HI_GAINS", {driving, "IFACE_OUT_LOAD.BOTH_BRKRS.B_NAME"});
  dyn.in(R80, 13).NOT("NOT_ONLINE", online);
  return dyn.B_SW("SW_DYN", "BI_MUX.ONLINE_DYN_USED.B_NAME", {.on = "BI_MUX.CONT_MUX.OUT_13", .off = online});
}

// Accepting an off-line optimisation overwrites the off-line setting.
void selectGain(const Sheet& dyn, const Term& term, const Bool& online, const Bool& scheduled,
                Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto setting = tunable(term.byDefault, term.low, term.high);
  Sampling<float> entry{.low = term.low, .high = term.high, .entryEnabled = "KESTK9T_IO.KEYPAD_K9T.SHIFT"};
  auto onlineGain = dyn.sheet("CNFG_SPEED").in(R160, 55).SAMP_TUNE(fmt("{}_ONLINE", term.letter), setting, entry);

  entry.sample = "SPD_GAINS.ACPT_OFFLINE.AND";
  entry.value = term.calculated;
  auto offlineGain = dyn.in(R160, 91).SAMP_TUNE(fmt("{}_OFFLINE", term.letter), setting, entry);

  auto operators = dyn.A_SW(term.operatorGain, online, {.on = onlineGain, .off = offlineGain});
  dyn.sheet("SPD_CTRL")
      .A_SW(fmt("{}_SW", term.letter), scheduled,
            {.on = fmt("SPD_GAINS.{}_CURV.CURVES_2", term.letter), .off = operators});
}

// One lamp each for manual off line, manual on line, optimised off line, optimised on line, and the optimiser's own.
void showDynamics(const Sheet& ctrl, const Bool& online, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr int kOptimisersOwn = 5;
  auto chosen = ctrl.I_ADD("I_ADD", {ctrl.DYN_PACK8("DYN_PACK8", {online, kUseCurves}), 1});
  auto lamp = ctrl.I_SW("CALC_GAINS_SW", "_ub60.OPTIDYN_IN_USE.AND", {.on = kOptimisersOwn, .off = chosen});
  ctrl.B_DEMUX_N("DYN_ACTIV", {.outputs = kOptimisersOwn, .routes = {{lamp, True}}});
}

}  // namespace

void speedGainSelection(Diagram& diagram) {
  auto dyn = diagram.sheet("SPD_DYN").in(R10, 7);
  auto ctrl = dyn.sheet("SPD_CTRL");

  auto online = ctrl.B_NAME("ONLINE_DYN", onlineDynamics(dyn));
  auto scheduled = ctrl.AND("OPTI_GAINS_ONLINE", {kUseCurves, online});
  for (const Term& term : kTerms) selectGain(dyn, term, online, scheduled);
  showDynamics(ctrl.in(R80, 19), online);
}

}  // namespace kest::application
