// The settings of the cascade, the actuator driver, the operating options, feed-forward and load sharing.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Names the operator's settings on their sheets and derives a few values from them. Plain settings
// are rows of a table: liveSettings makes tunables of them, and nameOptions gives names to entries
// of the list CONFIG_B. A few settings instead go through a list under MASTER.IO_LOCK_OR_PWR.
// feedForwardSettings reads back by text what operatingOptions names on CNFG_OPERATE, so a name
// changed in one must be changed in the other. operatingSettings opens the sheets and calls the
// groups.
struct Setting {
  const char* name;
  float byDefault;
  double minimum, maximum;
};

// Settings that take effect at once. Tools list each as QT_ and its name.
void liveSettings(const Sheet& sheet, const std::vector<Setting>& settings, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (const Setting& s : settings) {
    // The tool's name leaves out the sheet: the cascade's P becomes QT_P. The same name on two
    // sheets would therefore give the same tool name twice.
    sheet.A_NAME(s.name, tunable(s.byDefault, s.minimum, s.maximum).tool(fmt("QT_{}", s.name)));
  }
}

struct Option {
  const char* name;
  int entry;  // of the sheet's list CONFIG_B
};

// Only the entries in use get a name, so the numbers may skip: {"CSD_REV_PWR", 6} reads
// CONFIG_B.LIST_6 of the same sheet. A wrong number silently ties the name to another switch.
void nameOptions(const Sheet& sheet, const std::vector<Option>& options, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (const Option& option : options) sheet.B_NAME(option.name, sheet[fmt("CONFIG_B.LIST_{}", option.entry)]);
}

void cascadeSettings(const Sheet& cascade, Where call = Where::caller()) {
  const CalledFrom scope(call);
  liveSettings(cascade, {
                            {"DROOP", 0, 0, 100},
                            {"I", 0.3f, 0.001, 50},
                            {"P", 1, 0, 100},
                            {"RMT_MAX_RATE", 5, 0.01, 1000},
                            {"SDR", 100, 0.01, 100},
                            {"SPD_MAX_RATE", 20, 0.0099, 100},
                        });
}

void driverSettings(const Sheet& driver, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Unlike the live settings, the offset goes through a list that runs under
  // MASTER.IO_LOCK_OR_PWR. Its outputs count from 1, so adopted[1] is the only entry.
  auto adopted =
      driver.when("MASTER.IO_LOCK_OR_PWR.B_NAME").A_LIST("CONFIG_A", {tunable(0.0f, 0, 100).tool("QT_HP2_OFFSET")});
  driver.A_NAME("HP2_OFFSET", adopted[1]);
  driver.I_NAME("IHB_UNITS", tunable(5, 1, 5));
  nameOptions(driver, {{"INVERT", 1}, {"USE_HP1_FLT_SD", 2}, {"USE_HP2_FLT_SD", 4}, {"READOUT_USED", 5}});
}

void operatingOptions(const Sheet& operate, Where call = Where::caller()) {
  const CalledFrom scope(call);
  nameOptions(operate, {
                           {"GEN_BRKR_OPN_TRIP", 2},
                           {"TIE_BRKR_OPN_TRIP", 3},
                           {"CSD_REV_PWR", 6},
                           {"USE_ACCEL_DETECT", 7},
                           {"DIRECT_FEED_FWD", 10},
                           {"USE_EMERGENCY_FF", 12},
                           {"CSD_TRIP", 13},
                           {"EXT_TRIPS_RELAY", 14},
                           {"RST_CLRS_TRIP", 15},
                           {"TRIP_ACTS", 18},
                       });
  liveSettings(operate, {
                            {"EFF_DLY", 10, 2, 100},
                            {"EFF_MAX_RATE", 100, 7, 100},
                            {"EFF_MAX_SPD_RATE", 500, 0, 2000},
                            {"EFF_MX_SPD_OFFSET", 300, 0, 2000},
                            {"EFF_RATE_TO_ACT", 10, 2, 100},
                            {"FEED_FWD_DLY", 180, 0, 1000},
                            {"FEED_FWD_MAX_RATE", 100, 1, 100},
                            {"FEED_FWD_MIN_RATE", -100, -100, -1},
                            {"FF_OFFSET_AT_MAX", 100, 0, 2000},
                            {"FF_OFFSET_AT_MIN", -100, -1000, 0},
                            {"FF_SPD_DB", 0.1f, 0.1, 100},
                        });
  // A Setting holds only numbers, so this switch is written out, with its QT_ name given by hand.
  operate.B_NAME("TIE_OPEN_ACCEL", tunable(true).tool("QT_TIE_OPEN_ACCEL"));
  liveSettings(operate.sheet("CNFG_SETPT"),
               {{"RMT_KW_SP_MAX_RT", 50, 0.0099, 1000}, {"RMT_SPD_SP_MAX_RT", 50, 0.0099, 1000}});

  // The grid's frequency (1 is 50 Hz, 2 is 60 Hz), then two sources each for load, synchronising and load sharing.
  constexpr int kSourceChoices = 6;
  auto early = operate.in(R160, 26);
  Ints choices{tunable(2, 1, 2)};
  // resize keeps the frequency as entry 1 and appends six copies of the source choice, each from 1
  // to 7, which makes 1 + 6 = 7 entries. Of these only entry 1 gets a name here.
  choices.resize(1 + kSourceChoices, tunable(1, 1, 7));
  early.I_NAME("FREQ", early.when("MASTER.IO_LOCK_OR_PWR.B_NAME").I_LIST("CONFIG_I", choices)[1]);
  nameOptions(early, {{"FF_CASCADE_ONLY", 11}});
  early.A_NAME("FF_CASC_DB", tunable(0.1f, 0, 50));
  operate.sheet("C_OPERATE").in(R160, 47).B_NAME("C4", True);
  operate.sheet("MOD").in(R160, 19).A_NAME("AW_DLY", tunable(2.0f, 0, 25));
}

// Links the feed-forward sheet to the settings on CNFG_OPERATE, then prepares the normal line and
// the span of the emergency action. The line is worked out only under FWRD_CF, the emergency span
// only under ENBLE_EMRG.
void feedForwardSettings(const Sheet& forward, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto setting = [&](const char* name, const char* source, Where at = Where::caller()) {
    const CalledFrom settingScope(at);
    return forward.A_NAME(name, fmt("CNFG_OPERATE.{}.A_NAME", source));
  };
  auto page = forward.sheet("IFACE_IN_LOAD");
  auto configured = page.B_NAME("FWRD_CF", "CNFG_OPERATE.FF_AND_MECH.AND");
  setting("FF_SPD_DB", "FF_SPD_DB");
  setting("LAG_NORMAL", "FEED_FWD_DLY");
  forward.NOT("DB_MSG_ACTIVE", forward.A_COMPARE("DB_MSG", forward["ABS_DMD.ABSOLUTE"], {.atLeast = 0})["A_EQUAL"]);

  // The speed offset is a straight line of the input's rate, with the slope A_CV and the intercept B_CV.
  auto line = forward.when(configured);
  auto lowOffset = setting("MN_SPD", "FF_OFFSET_AT_MIN");
  auto lowRate = setting("MIN_RATE_N", "FEED_FWD_MIN_RATE");
  // With the defaults the slope is (100 - -100) / (100 - -100) = 1. The ranges keep the divisor
  // from reaching zero: the highest rate is at least 1 and the lowest at most -1, so they differ
  // by at least 2.
  auto slope = line.DIVIDE("A_CV", line.SUBTRACT("SUB_SPD", setting("MX_SPD", "FF_OFFSET_AT_MAX"), lowOffset),
                           line.SUBTRACT("SUB_RTE", setting("MAX_RATE_N", "FEED_FWD_MAX_RATE"), lowRate));
  // The intercept makes the line pass through the low end: with the defaults, -100 - 1 * -100 = 0,
  // so a rate of 50 gives an offset of 50.
  line.SUBTRACT("B_CV", lowOffset, line.MULTIPLY("MLT_NM", {slope, lowRate}));

  // The emergency action works over a span of rates that is at least 5 wide.
  auto indirect = forward.NOT("NO_DIRECT", forward.B_NAME("DIRECT_SEL", "CNFG_OPERATE.DIRECT_FEED_FWD.B_NAME"));
  // Direct feed-forward rules the emergency action out: ENBLE_EMRG needs the emergency option,
  // configured feed-forward and NO_DIRECT together.
  auto emergency = forward.when(
      forward.sheet("FORWARD_EN")
          .AND("ENBLE_EMRG", {page.B_NAME("EMERGENCY", "CNFG_OPERATE.USE_EMERGENCY_FF.B_NAME"), configured, indirect}));
  auto threshold = setting("MIN_RATE", "EFF_RATE_TO_ACT");
  // The two settings have overlapping ranges, so the operator can set the maximum below the
  // threshold. With a threshold of 10 and a maximum of 7, the top becomes 15 and DELTA 5; with the
  // defaults of 10 and 100, DELTA is 90. The top can exceed the setting's own limit: a threshold
  // of 100 gives 105.
  auto top = forward.A_MAX("MX_MX", {setting("MAX_RATE", "EFF_MAX_RATE"), emergency.ADD("ADD_5", {threshold, 5})});
  emergency.SUBTRACT("DELTA", top, threshold);
  // The factor is at least 1, so this lag is never shorter than LAG_EMER. The defaults give 10 * 3
  // = 30.
  forward.MULTIPLY("BOOST_LAG", {setting("LAG_EMER", "EFF_DLY"), tunable(3.0f, 1, 10)});
}

// At power-up the gain is taken from the droop, unless the operator holds the changes.
void loadSharingSettings(const Sheet& share, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real rated = "DROOP.RATED.A_NAME";
  share.A_SW("DSPLY_SP", share["LS_CTRL.AND"],
             {.on = "IFACE_OUT_SPEED.SPD_REF.A_NAME", .off = "SPD_CTRL.SPD_SETPT.A_NAME"});
  share.NOT("USE_LD_SHR_NOT", "CONF_VAL_1.USE_LD_SHR.B_NAME");

  auto used = share.when("CONF_VAL_1.SYNC_LDSHR.OR");
  // Both limits are offsets from the rated value, not speeds. For a rated 3000, a maximum of 3150
  // gives 150 and a minimum of 2850 gives -150.
  used.SUBTRACT("HIGH_LIMIT", "IFACE_IN_SPEED.MAX_GOV.A_NAME", rated);
  used.SUBTRACT("LOW_LIMIT", "CNFG_SETPT.MIN_GOV.A_NAME", rated);

  // Holding the changes puts False in place of the power-up pulse, so no sample is taken and
  // LS_GAIN stays as it was set.
  auto adopt =
      share.B_SW("H_LDSHR_S", "IFACE_IN_LOAD.HOLD_CHANGES.B_NAME", {.on = False, .off = "RESET.PWR_UP_RST.ONE_SHOT"});
  auto gain = share.SAMP_TUNE("LS_GAIN", tunable(5.0f, 0, 100),
                              {.sample = adopt, .value = share["DROOP_PCT.A_MAX"], .low = 0, .high = 100});
  // For a rated 3000 and a gain of 5 this is 0.01 * 3000 * 0.01 = 0.3, times 5 = 1.5: a hundredth
  // of 5 per cent of the rated value.
  share.MULTIPLY("LS_RPM_RANGE", {used.MULTIPLY("RATED_DIV", {0.01f, rated, 0.01f}), gain});
}

void configuredControllers(const Sheet& values, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Turns a switch into 1 or 0 so that the controllers can be added up. With the first auxiliary
  // and the cascade in use, the total is 1 + 0 + 1 = 2.
  const auto count = [&](const char* name, const char* used, Where at = Where::caller()) {
    const CalledFrom countScope(at);
    return values.I_SW(name, used, {.on = 1, .off = 0});
  };
  values.I_NAME("CONTROLLERS_USED",
                values.I_ADD("CONTROLLERS_TOTAL", {count("AUX_USED", "CNFG_AUX.USE_AUX.B_NAME"),
                                                   count("AUX2_USED", "CNFG_AUX2.USE_AUX.B_NAME"),
                                                   count("CASC_USED", "CNFG_CASC.USE_CASC.B_NAME")}));
  values.AND("CAS_EN_TRK", {"IFACE_IN_CASC.USE_CASC.B_NAME", "CNFG_CASC.USE_SP_TRACK.B_NAME"});
  values.NOT("NO_CASC", "IFACE_IN_CASC.USE_CASC.B_NAME");
  values.sheet("CONF_VAL_2").NOT("NO_MPU2", values["USE_MPU2.B_NAME"]);

  // This must agree with the coding of CNFG_OPERATE.KW_SRC1, because the check below is for
  // equality and follows no name.
  constexpr int kRedundantLoadSource = 5;
  auto check = values.sheet("CONF_CHECK");
  check.B_NAME("VRSK2_AI_BKUP", check.I_COMPARE("REDUND_KW", "CNFG_OPERATE.KW_SRC1.I_NAME", kRedundantLoadSource).EQ);
}

}  // namespace

void operatingSettings(Diagram& diagram) {
  cascadeSettings(diagram.sheet("CNFG_CASC").in(R160, 53));
  driverSettings(diagram.sheet("CNFG_DRIVER").in(R160, 53));
  operatingOptions(diagram.sheet("CNFG_OPERATE").in(R160, 54));
  feedForwardSettings(diagram.sheet("FORWARD").in(R160, 64));
  loadSharingSettings(diagram.sheet("LOAD_SHARE").in(R160, 78));
  configuredControllers(diagram.sheet("CONF_VAL_1").in(R160, 59));
}

}  // namespace kest::application
