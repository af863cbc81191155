// The settings of the speeds, the start and the operating options. They are adopted only while configuration is
// enabled: the control reads the lists, never the tunables.
#include "application/patterns/configuration_checks.h"

namespace kest::application {
namespace {

// An option starts as false unless its entry says true, so leaving out the second argument sets a
// default too.
Bool option(const char* toolName, bool byDefault = false) { return tunable(byDefault).tool(toolName); }

// The acceleration limiter works in per cent of the overspeed-test limit, and must let the reference pass a critical
// band.
void accelerationLimits(const Sheet& setpoints, const Real& testLimit, const Real& criticalRate,
                        Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto inputs = setpoints.sheet("IFACE_IN_ACCEL");
  auto limiter = setpoints.sheet("ACCEL_SETPT");

  // The limit is named twice, first on the settings' sheet and then on IFACE_IN_ACCEL. The
  // calculations below take the second name.
  auto fullScale = inputs.A_NAME("OST_LIMIT", setpoints.A_NAME("OST_LIMIT", testLimit));
  // Per cent for each rpm: the default limit of 1100 gives 100 / 1100, about 0.091, so 550 rpm
  // comes to 50 per cent. The minimum of 10 on QT_OST_LIMIT keeps zero from being entered as the
  // divisor.
  setpoints.sheet("ACCEL_CTRL").DIVIDE("INV_MX_SPD", 100, fullScale);
  // The 0.01 turns the tuned per cent into a fraction of full scale: 0.01 x 0.5 x 1100 gives 5.5
  // by default.
  limiter.MULTIPLY("RAMP_RATE", {0.01f, at(3, tunable(0.5f, 0.01, 1000)), fullScale});

  auto throughBands = inputs.A_NAME("CRIT_SPD_RATE", setpoints.A_NAME("CRIT_SPD_RATE", criticalRate));
  // The margin cannot be tuned below 1, so the limit made from it never falls under the rate used
  // through the critical bands.
  auto withMargin = limiter.MULTIPLY("CRIT_RATE_MARGIN", {throughBands, tunable(2.0f, 1, 5)});
  auto belowMinimum =
      setpoints.sheet("CNFG_START").A_NAME("RATE_MIN_SPD", tunable(10.0f, 0.0099, 2000).tool("QT_RATE_MIN_SPD"));
  // With the defaults the critical rate decides, 50 x 2 = 100 against 10. With a critical rate of
  // 2 the product is only 4, and the 10 of RATE_MIN_SPD takes over.
  limiter.A_MAX("MAX_OFF_RATE", {inputs.A_NAME("RATE_MIN_SPD", belowMinimum), withMargin});
}

void speeds(const Sheet& setpoints, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto rpm = [](const char* toolName, float byDefault = 1, double minimum = 1) {
    return tunable(byDefault, minimum, 35000).tool(toolName);
  };
  // Entries are addressed by position, counted from 1: entry 1 is the overspeed-test limit and
  // entry 6 the critical rate. A setting inserted in between shifts the later ones, and the
  // indices passed to accelerationLimits must follow.
  auto list =
      setpoints.A_LIST("CONFIG_A",
                       {rpm("QT_OST_LIMIT", 1100, 10), rpm("QT_OSPD_TRIP", 1000, 10), rpm("QT_MAX_GOV"),
                        rpm("QT_RATED", 3600), rpm("QT_MIN_GOV"), tunable(50.0f, 0.1, 2000).tool("QT_CRIT_SPD_RATE"),
                        rpm("QT_CRIT_SPD_1_MAX"), rpm("QT_CRIT_SPD_1_MIN"), rpm("QT_CRIT_SPD_2_MAX"),
                        rpm("QT_CRIT_SPD_2_MIN"), rpm("QT_CRIT_SPD_3_MAX"), rpm("QT_CRIT_SPD_3_MIN")},
                       whileConfiguring());
  accelerationLimits(setpoints, list[1], list[6]);

  // The peak acceleration is forgotten on request and at power-up.
  auto requested = setpoints.sheet("IFACE_IN_SPEED").B_NAME("RESET_HOLD", option("QT_RESET_HOLD"));
  setpoints.sheet("ACCEL").OR("RST_HOLD", {requested, "RESET.PWR_UP_RST.ONE_SHOT", tunable(false)});
}

void startOptions(const Sheet& start, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Only QT_NO_START_SEQ is true by default, so none of the three start modes at the head of the
  // list is preselected.
  auto list = start.B_LIST(
      "CONFIG_B",
      {option("QT_MAN_START"), option("QT_AUTO_START"), option("QT_SEMIAUTO_START"), option("QT_NO_START_SEQ", true),
       option("QT_IDLE_RATED_SEQ"), option("QT_AUTO_SEQ"), option("QT_USE_IDLE_2"), option("QT_USE_IDLE_3"),
       option("QT_AUTO_HALT_AT_IDLE"), option("QT_USE_TURB_TEMP"), option("QT_USE_TT2"), option("QT_USE_TT_DIFF"),
       option("QT_USE_WARM"), option("QT_USE_START_TEMP"), option("QT_USE_ST2"), option("QT_USE_ST_DIFF")},
      whileConfiguring());
  // Entry 9, counted from 1, is QT_AUTO_HALT_AT_IDLE.
  start.sheet("AUTO_ENBL").B_NAME("AUTO_HALT", start.B_NAME("AUTO_HALT_AT_IDLE", list[9]));
}

void operatingOptions(const Sheet& operate, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The eighth entry has no tool name but holds its place: it keeps QT_USE_FEED_FORWARD at entry 9
  // and QT_TRIP_ACTS at entry 18.
  auto list = operate.B_LIST(
      "CONFIG_B",
      {option("QT_USE_GEN"), option("QT_GEN_BRKR_OPN_TRIP"), option("QT_TIE_BRKR_OPN_TRIP"), option("QT_USE_KW_DROOP"),
       option("QT_USE_FREQ_ARM"), option("QT_CSD_REV_PWR", true), option("QT_USE_ACCEL_DETECT"), tunable(false),
       option("QT_USE_FEED_FORWARD"), option("QT_DIRECT_FEED_FWD"), option("QT_FF_CASCADE_ONLY", true),
       option("QT_USE_EMERGENCY_FF"), option("QT_CSD_TRIP"), option("QT_EXT_TRIPS_RELAY", true),
       option("QT_RST_CLRS_TRIP"), option("QT_USE_LCL_RMT"), option("QT_USE_PRESS_COMP"), option("QT_TRIP_ACTS", true)},
      whileConfiguring());

  // The names for the generator option are placed one task after the list they read.
  auto next = operate.in(R160, 14);
  next.sheet("CONF_VAL_1").B_NAME("GEN_SET", next.B_NAME("USE_GEN", list[1]));
}

}  // namespace

void configurationLists(Diagram& diagram) {
  // Task 1 is also where the master works out whether configuration is enabled. The two lists of
  // options are in task 13.
  speeds(diagram.sheet("CNFG_SETPT").in(R160, 1));
  startOptions(diagram.sheet("CNFG_START").in(R160, 13));
  operatingOptions(diagram.sheet("CNFG_OPERATE").in(R160, 13));
}

}  // namespace kest::application
