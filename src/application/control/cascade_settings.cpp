// The cascade loop's configuration, and the span and rates that are tuned from it.
#include "application/patterns/working_limits.h"

namespace kest::application {
namespace {

// Builds the numbers that cascadePid and cascadeSetpoint calculate with. The configured lists are
// passed to the other sheets under fixed names; from them and from further tunables follow the
// deadband, the speed span of the PID's output, the percentage scale of the process value and the
// setpoint's rates. Several results are tunables that can be loaded again from a configured or
// derived value, on a resample signal that the spans and most rates share. The remote not-matched
// rate has a hold setting of its own.
constexpr const char* kUsed = "IFACE_IN_CASC.USE_CASC.B_NAME";
constexpr const char* kMinSetpoint = "CASC_SETPT.MIN_SETPT.A_NAME";
constexpr const char* kMaxSetpoint = "CASC_SETPT.MAX_SETPT.A_NAME";

void configuration(const Sheet& config, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Listing whileConfiguring = {.enable = "MASTER.IO_LOCK_OR_PWR.B_NAME"};
  auto options = config.B_LIST("CONFIG_B",
                               {tunable(false).tool("QT_USE_CASC"), tunable(false).tool("QT_INV"),
                                tunable(false).tool("QT_USE_SP_TRACK"), tunable(false).tool("QT_USE_RMT_SP")},
                               whileConfiguring);
  // The entries count from 1, and other functions read some of them by position: processSpan takes
  // LIST_1 as the lowest setpoint and cascadeSetpoint takes LIST_3 as the initial value. An entry
  // inserted before those would shift them without any error, so add new ones at the end.
  auto values =
      config.A_LIST("CONFIG_A",
                    {tunable(0.0f).tool("QT_MIN_SP"), tunable(0.0f).tool("QT_MAX_SP"), tunable(0.0f).tool("QT_SP_INI"),
                     tunable(0.0f, 0, 20000).tool("QT_SPD_SP_MIN"), tunable(0.0f, 0, 20000).tool("QT_SPD_SP_MAX")},
                    whileConfiguring);

  config.sheet("IFACE_IN_CASC").B_NAME("USE_CASC", config.B_NAME("USE_CASC", options[1]));
  config.sheet("CASC_CTRL").in(R160, 46).B_NAME("INVERT", config.B_NAME("INV", options[2]));
  config.sheet("CASC_SETPT").in(R160, 47).A_NAME("MIN_SETPT", config.A_NAME("MIN_SP", values[1]));
  config.sheet("CASC_SETPT").in(R160, 46).A_NAME("MAX_SETPT", config.A_NAME("MAX_SP", values[2]));
  config.A_NAME("SPD_SP_MAX", values[5]);
  config.in(R160, 49).B_NAME("USE_SP_TRACK", options[3]);
  config.in(R160, 49).A_NAME("SP_INI", values[3]);
}

// In per cent of the span. It widens while the feed-forward is at work.
void deadband(const Sheet& control, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto setting = control.sheet("IFACE_IN_CASC").A_NAME("CASC_DB", tunable(0.1f, 0, 50).tool("QT_CASC_DB"));
  auto widened = control.AND(
      "SEL_DB_FW", {"CNFG_OPERATE.CONFIG_B.LIST_11", "FORWARD_EN.ACTIVE.B_ACTION", "FORWARD.DB_SEL.A_COMPARE"});
  // The larger of the two is taken, so the feed-forward can only widen the band: with a setting of
  // 0.1, FF_CASC_DB at 0.5 gives 0.5, and at 0.05 it still gives 0.1.
  auto band = control.A_SW("CASC_DB_SW", widened,
                           {.on = control.A_MAX("DB_FW", {"CNFG_OPERATE.FF_CASC_DB.IN", setting}),
                            .off = control.A_NAME("NORMAL_DB", setting)});
  control.when(kUsed).MULTIPLY("CASC_DB_CALC", {band});
}

// The speed setpoints that 0 and 100 % of the PID's output stand for.
void outputSpan(const Sheet& control, const Bool& resample, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto early = control.in(R160, 26);
  early.B_NAME("USE_MIN_LD",
               early.sheet("IFACE_IN_CASC").B_NAME("USE_MIN_LOAD", tunable(true).tool("QT_USE_MIN_LOAD")));
  auto lowest = control.A_SW(
      "MIN_CAS_SP", control["EN_MN_LOAD.AND"],
      {.on = Real("DROOP.RATED.A_NAME") + Real("DROOP.F_MIN_LOAD.TUNE"), .off = "CNFG_SETPT.MIN_GOV.A_NAME"});
  auto low = lowWorkingLimit(control, "MIN_CAS_SP_HOLD", lowest);
  auto high = highWorkingLimit(control, "MAX_GOV_HOLD", "CNFG_SETPT.MAX_GOV.A_NAME");
  const auto end = [&](const std::string& name, Where at = Where::caller()) {
    const CalledFrom endScope(at);
    return control.SAMP_TUNE(name, tunable(0.0f, 0, 20000).tool("IFACE_IN_CASC.QT_" + name),
                             {.sample = resample, .value = fmt("CNFG_CASC.{}.A_NAME", name), .low = low, .high = high});
  };
  auto top = end("SPD_SP_MAX");
  auto bottom = end("SPD_SP_MIN");

  auto used = control.when(kUsed);
  // With a top of 1800 and a bottom of 1500, DIV_1 is 3 rpm for each per cent, so 50 % becomes
  // 1650 rpm in cascadePid. F_BCK_S2 and FD_BCK_AN take 1650 rpm back to 50 % in resetFeedback.
  // Both directions must use the same two ends, or taking control would bump the speed.
  used.DIVIDE("DIV_1", used.SUBTRACT("SUB_1", top, bottom), 100);
  used.SUBTRACT("F_BCK_S2", top, bottom);
  control.A_NAME("FD_BCK_AN", bottom);
}

// INV_MX_CAS is per cent for each process unit. The span starts at 0, or at a negative lowest setpoint.
void processSpan(const Sheet& control, const Bool& resample, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto setpoint = control.sheet("CASC_SETPT");
  const Real lowest = "CNFG_CASC.CONFIG_A.LIST_1";
  auto negative = setpoint.A_COMPARE("NEG_MIN", 0, {.atLeast = lowest, .hysteresis = 1});
  auto start = setpoint.A_SW("NEG_OFFSET", negative, {.on = lowest, .off = 0});

  auto used = control.when(kUsed);
  // Both ends are halved, and the 50 below makes up for it: from -100 to 300 the half span is 200,
  // and 50 / 200 is 0.25 % a unit, so the full 400 units make 100 %.
  auto halfSpan =
      used.SUBTRACT("MAX_CASC", used.DIVIDE("MAXSP_DIV2", kMaxSetpoint, 2), used.DIVIDE("MINSP_DIV2", start, 2));
  used.DIVIDE("INV_MX_CAS", 50, halfSpan);

  // The 0.01 turns the PID's output from per cent into a fraction, and the sign sets the droop's
  // direction. In droopedSetpoint, a rated setpoint of 200, an output of 50 % and a droop of 4 %
  // give 4 units, taken off the setpoint; for an inverted process they give -4, which raises it.
  control.A_SW("INV_SW", control["INVERT.B_NAME"], {.on = -0.01f, .off = 0.01f});
  control.SAMP_TUNE("RTD_SETPT", tunable(0.0f, -20000, 20000).tool("IFACE_IN_CASC.QT_CASC_RATED_SP"),
                    {.sample = resample,
                     .value = kMaxSetpoint,
                     .low = lowWorkingLimit(control, "MIN_SETPT_HOLD", kMinSetpoint),
                     .high = highWorkingLimit(control, "MAX_SETPT_HOLD", kMaxSetpoint)});
}

void setpointRates(const Sheet& rates, const Bool& resample, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto page = rates.sheet("IFACE_IN_CASC");
  auto normal = page.A_NAME("CASC_RATE",
                            rates.sheet("CNFG_CASC").A_NAME("SP_RATE", tunable(5.0f, 0.01, 1000).tool("QT_SP_RATE")));
  auto resampleRemote = resampleUnlessHeld(rates, "H_R_CAS_S",
                                           page.B_NAME("HOLD_CHANGES_RMT", tunable(false).tool("QT_HOLD_CHANGES_RMT")));

  const auto rate = [&](Name name, const char* tool, float byDefault, float highest, const Bool& sample,
                        const Real& value) {
    rates.SAMP_TUNE(name, tunable(byDefault, 0.01, highest).tool(page[tool]),
                    {.sample = sample, .value = value, .low = 0.01f, .high = highest});
  };
  rate("ENTRD_RATE", "QT_ENTRD_RATE", 0.1f, 1000, resample, normal);
  rate("FST_RATE", "QT_FAST_RATE", 10, 5000, resample, rates.MULTIPLY("FAST_RATE", {normal, tunable(3.0f, 1, 5)}));
  rate("N_MTCHD", "QT_NOT_MATCHED_RATE", 1, 1000, resample, "CNFG_SETPT.SLOW_RATE_ONLINE.IN");
  rate("RT_N_MTCH", "QT_RMT_N_MTCHD_RATE", 5, 1000, resampleRemote, normal);
  // This one is no tunable, so it follows the normal rate without a resample: 5 units a second
  // gives 375.
  rates.MULTIPLY("TRACK_RATE", {normal, 75});
}

}  // namespace

void cascadeSettings(Diagram& diagram) {
  auto control = diagram.sheet("CASC_CTRL").in(R160, 46);
  auto held = control.sheet("IFACE_IN_CASC").B_NAME("HOLD_CHANGES", tunable(false).tool("QT_HOLD_CHANGES"));
  auto resample = resampleUnlessHeld(control.sheet("CASC_RATE"), "H_CASC_SET", held);

  configuration(diagram.sheet("CNFG_CASC").in(R160, 26));
  deadband(control.in(R160, 26));
  outputSpan(control, resample);
  processSpan(control.in(R160, 47), resample);
  setpointRates(diagram.sheet("CASC_RATE").in(R160, 48), resample);
}

}  // namespace kest::application
