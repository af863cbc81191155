// Adopts the start settings, and checks the idle speeds, ramp rates, critical bands and hot/cold limits against each
// other.
#include "application/patterns/configuration_checks.h"

namespace kest::application {
namespace {

// Builds the blocks that name the start settings and raise error bits where two settings
// contradict each other. startSettingChecks() makes the lists, turns their entries into bands and
// idles, and hands these to the checks, which compare two values and gate the result with the
// conditions under which it matters. Values pass between the helpers as block outputs or as text
// paths like those below, so renaming a block means changing the text that refers to it. The
// checks leave their results as named blocks on the sheets.
constexpr const char* kAutomatic = "CONF_VAL_1.AUTO_SEQX.AND";
constexpr const char* kIdleRated = "CONF_VAL_1.IDLE_RTD.B_NAME";
constexpr const char* kAnyIdleStart = "CONF_CHECK.OTHR_STRT.OR";
constexpr const char* kMinGovernor = "CNFG_SETPT.MIN_GOV.A_NAME";
constexpr const char* kMaxGovernor = "CNFG_SETPT.MAX_GOV.A_NAME";

// Entries are found by position alone, since setting() turns a number into LIST_n. The numbers at
// the right count from 1: 2 + 2 + 3 + 3 = 10 entries come before idle 2 at 11. Inserting or moving
// a value shifts the later ones, and the entry numbers in the callers must then follow.
void adoptSettings(const Sheet& start, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto rpm = [](float byDefault) { return tunable(byDefault, 0, 35000); };
  const auto level = [](float byDefault) { return tunable(byDefault, 0, kUnlimited); };
  // Hot and cold hours both start at 0. hotColdTimer() objects to hot hours above the cold ones,
  // so the equal defaults pass.
  const auto hours = tunable(0.0f, 0, 200);
  const auto wait = tunable(0.0f, 0, 500);     // minutes
  // The lower limit keeps a rate above zero. Cold, warm and hot all start at 5, which rampRates()
  // accepts because equal is not faster.
  const auto rate = tunable(5.0f, 0.01, 500);  // rpm/s
  // clang-format off
  start.A_LIST("CONFIG_A", {
      rpm(1000), rpm(3600),                 // 1: idle 1, and rated of idle/rated
      hours, hours,                         // 3: cold, hot
      wait, wait, wait,                     // 5: at idle 1 when cold, warm, hot
      rate, rate, rate,                     // 8: to idle 2
      rpm(1500),                            // 11: idle 2
      wait, wait, wait,                     // 12: at idle 2
      rate, rate, rate,                     // 15: to idle 3
      rpm(2000),                            // 18: idle 3
      wait, wait, wait,                     // 19: at idle 3
      rate, rate, rate,                     // 22: to rated
      rpm(3600),                            // 25: rated of the automatic sequence
      tunable(1.0f, 1, 35000),              // 26: hot-reset level
      level(1400), level(1400), level(10),  // 27: temperatures 1 and 2 and their difference, for a hot start
      level(1200), level(1200), level(10),  // 30: for a warm start
      level(1500), level(1500), level(10),  // 33: to leave idle 1
      level(1500), level(1500), level(10),  // 36: to leave idle 2
      level(1500), level(1500), level(10),  // 39: to leave idle 3
  }, whileConfiguring());
  // clang-format on
}

// The working names of an entry of the lists, made in the task of the sheet given.
Real setting(const Sheet& sheet, const std::string& name, int entry, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The name goes on CNFG_START whatever sheet is passed in. Entry 11 as IDLE_2_SP reads
  // CNFG_START.CONFIG_A.LIST_11.
  return sheet.sheet("CNFG_START").A_NAME(name, fmt("CNFG_START.CONFIG_A.LIST_{}", entry));
}

// The boolean counterpart of setting(). CONFIG_B has a numbering of its own: entry 8 is USE_IDLE_3
// here, but a ramp rate in CONFIG_A.
Bool option(const Sheet& sheet, const char* name, int entry, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.sheet("CNFG_START").B_NAME(name, fmt("CNFG_START.CONFIG_B.LIST_{}", entry));
}

// Makes two names in a chain, the working one on CNFG_START and one of the same name on
// IFACE_IN_START, and returns the second.
Bool shownOption(const Sheet& sheet, const char* name, int entry, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.sheet("IFACE_IN_START").B_NAME(name, option(sheet, name, entry));
}

// The number counts from 1 and goes into block names. Enabled already includes the bands below, so
// a check need not look at them again.
struct Band {
  int number;
  Bool enabled;
  Real low;
  Real high;
};
using Bands = std::vector<Band>;

// A band counts only together with those below it.
Bands criticalBands(const Sheet& setpoints, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto valid = setpoints.sheet("CONF_VAL_1");
  // List outputs count from 1, so wanted[1] is the first tunable. By default no band is in use.
  auto wanted = setpoints.B_LIST("CONFIG_B", {tunable(false), tunable(false), tunable(false)}, whileConfiguring());
  auto first = valid.B_NAME("CRIT_BAND1", setpoints.B_NAME("USE_CRIT_SPD", wanted[1]));
  // With bands 2 and 3 wanted but not band 1, first is false, and so are second and third.
  auto second = valid.AND("CRIT_BAND2", {first, setpoints.B_NAME("USE_CRIT_SPD_2", wanted[2])});
  auto third = valid.AND("CRIT_BAND3", {second, setpoints.B_NAME("USE_CRIT_SPD_3", wanted[3])});

  // Reads CONFIG_A of the setpoint sheet, not the start list of the same name. The limit gets a
  // working name and a shown one, and the shown one is returned.
  const auto limit = [&](const std::string& name, const std::string& shown, int entry, Where at = Where::caller()) {
    const CalledFrom limitScope(at);
    auto value = setpoints.A_NAME(name, setpoints[fmt("CONFIG_A.LIST_{}", entry)]);
    return setpoints.sheet("IFACE_IN_START").A_NAME(shown, value);
  };
  const auto band = [&](int b, const Bool& enabled, Where at = Where::caller()) {
    const CalledFrom bandScope(at);
    // The top of a band comes before its bottom in the list: band 1 has its maximum at 5 + 2 = 7
    // and its minimum at 6 + 2 = 8, and band 3 has them at 11 and 12.
    return Band{b, enabled, limit(fmt("CRIT_SPD_{}_MIN", b), fmt("SET_LOW{}", b), 6 + 2 * b),
                limit(fmt("CRIT_SPD_{}_MAX", b), fmt("SET_HIGH{}", b), 5 + 2 * b)};
  };
  return {band(1, first), band(2, second), band(3, third)};
}

struct Idle {
  int number;
  Real speed;
  Bool used;
};

// The entry is the idle's position in CONFIG_A. The caller decides what makes the idle count as
// used, since that differs between the three.
Idle idle(const Sheet& sheet, int number, int entry, const Bool& used, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto speed = setting(sheet, fmt("IDLE_{}_SP", number), entry);
  return {number, sheet.sheet("IFACE_IN_SPEED").A_NAME(fmt("IDLE_{}", number), speed), used};
}

// No idle in use may lie in a band, whose limits belong to it.
void idleOutsideBands(const Sheet& sheet, const Idle& idle, const Bands& bands, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Each idle has a sheet of its own, because the block names below depend on the band and would
  // otherwise meet again for the next idle.
  auto check = sheet.sheet(fmt("CRIT_CHECK_IDLE{}", idle.number));
  Bools inside;
  for (const Band& band : bands) {
    // Inside means low <= idle <= high, ends included. For a band of 2000 to 2200 rpm, an idle of
    // exactly 2000 passes both comparisons and is an error.
    inside.push_back(check.AND(fmt("CRIT_BAND{}", band.number),
                               {atLeast(check, fmt("HIGH_LIM_{}", band.number), band.high, idle.speed), band.enabled,
                                atLeast(check, fmt("LOW_LIM_{}", band.number), idle.speed, band.low)}));
  }
  // A speed left in the list for an idle that is not in use raises nothing.
  check.AND(fmt("IDLE{}_IN_CRIT", idle.number), {idle.used, check.OR("CRIT_BAND", inside)});
}

// The idles rise, and stay below minimum governor. Equal speeds are errors.
void idleOrder(const Sheet& check, const Idle& first, const Idle& second, const Idle& third,
               Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The tunable is one more input of the AND, so setting it to false silences this check. The
  // error needs an idle at or above minimum governor, so 3600 against 3600 raises it.
  check.AND("IDL_ERROR", {atLeast(check, "IDLE_ER", first.speed, kMinGovernor), first.used, tunable(true)});
  check.AND("IDL_2_ERR", {atLeast(check, "IDLE_2_ER", second.speed, kMinGovernor), second.used});
  check.AND("IDL_3_ERR", {atLeast(check, "IDLE_3_ER", third.speed, kMinGovernor), third.used});
  // Idle 1 is the lowest step, so using idle 2 is enough to make this comparison count.
  check.AND("IDL_2_ERR2", {atLeast(check, "IDLE_2_ER2", first.speed, second.speed), second.used});
  // Idle 3 is used only together with idle 2, so the second speed compared here is then one in use
  // too.
  check.AND("IDL_3_ERR2", {atLeast(check, "IDLE_3_ER2", second.speed, third.speed), third.used});
}

// Neither the cold rate nor a warm rate in use may be faster than the hot one.
void rampRates(const Sheet& check, const std::string& stage, int coldEntry, const Bool& used,
               const std::string& warmName, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Cold, warm and hot lie side by side in the list, so the cold entry fixes all three: 8 gives 8,
  // 9 and 10.
  auto cold = setting(check, fmt("RATE_{}_COLD", stage), coldEntry);
  auto warm = setting(check, fmt("RATE_{}_WARM", stage), coldEntry + 1);
  auto hot = setting(check, fmt("RATE_{}_HOT", stage), coldEntry + 2);

  // The comparison includes equality, and the unequal bit takes it out again. Rates of 5 and 5
  // give atLeast without unequal, hence no error, while 6 cold against 5 hot gives both.
  auto coldFaster = above(check, stage + "_RATE", cold, hot);
  auto warmFaster = above(check, warmName, warm, hot);
  // A cold or a warm error sets the one bit of the stage. The warm rate counts only while USE_WARM
  // is set, a name that startSettingChecks() has to make.
  check.OR(stage + "_RATE_CHK_OR",
           {check.AND(stage + "_RATE_CHK", {coldFaster.atLeast, coldFaster.unequal, used, tunable(true)}),
            check.AND(warmName + "_CHK",
                      {warmFaster.atLeast, warmFaster.unequal, used, tunable(true), "CNFG_START.USE_WARM.B_NAME"})});
}

// Bands need a start sequence to pass them, and a rate above the slow one. The slow rate may be raised once started.
void bandPassage(const Sheet& check, const Bands& bands, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto slowRate = check.sheet("CNFG_SETPT").A_NAME("SLOW_RATE_OFFLINE", tunable(5.0f, 0.0099, 100));
  // Equal rates are an error as well, since the critical rate has to be the greater of the two.
  auto tooSlow = atLeast(check, "CRITRTE_ER", slowRate, "CNFG_SETPT.CRIT_SPD_RATE.A_NAME");
  auto anyBand = check.OR("USE_A_CRIT", {bands[0].enabled, bands[1].enabled, bands[2].enabled});
  check.AND("CRIT_RATE", {tooSlow, anyBand, check.sheet("START").NOT("NOT_STRTD", "START.ZSTRTR.ZMINUS1_B")});
  // With an idle start the switch gives False, otherwise it reports band 1. Looking at band 1 is
  // enough, because no higher band is enabled without it.
  check.B_SW("CRIT_ER_NI", kAnyIdleStart, {.on = False, .off = bands[0].enabled});
}

// Idle 1 < the bottom of a band < its top < minimum governor.
void bandLimits(const Sheet& sheet, const Bands& bands, const Real& firstIdle, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Bools belowIdle, intoGoverning, upsideDown;
  for (const Band& band : bands) {
    // True when the value meant to be lower is not. A band entered as 2200 to 2000 gives 2200 >=
    // 2000 on CONF_CHK_5. The three relations use the same block names, so they must stay on
    // different sheets.
    const auto reaches = [&](const char* sheetName, const Real& lower, const Real& upper, Where at = Where::caller()) {
      const CalledFrom reachesScope(at);
      auto check = sheet.sheet(sheetName);
      return check.AND(fmt("USE_BND{}", band.number),
                       {atLeast(check, fmt("BND{}_CHK", band.number), lower, upper), kAnyIdleStart, band.enabled});
    };
    // Only idle 1 must lie below the bands. The later idles may lie above one, and
    // idleOutsideBands() looks after them.
    belowIdle.push_back(reaches("CONF_CHK_3", firstIdle, band.low));
    intoGoverning.push_back(reaches("CONF_CHK_4", band.high, kMinGovernor));
    upsideDown.push_back(reaches("CONF_CHK_5", band.low, band.high));
  }
  sheet.sheet("CONF_CHK_3").OR("CRIT_IDLE", belowIdle);
  sheet.sheet("CONF_CHK_4").OR("CRIT_MINGOV", intoGoverning);
  sheet.sheet("CONF_CHK_5").OR("CRIT_MINMAX", upsideDown);
}

void publishStartMode(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Both modes are negated first, so that NO_IDLE is true only when neither way of starting is
  // chosen.
  auto notAutomatic = page.NOT("AUTO_SEQ_NOT", page.B_NAME("AUTO_SEQ", kAutomatic));
  auto notIdleRated = page.sheet("IDLE_RATE").NOT("NOT_USED", page.B_NAME("USE_IDLE_RATED", kIdleRated));
  page.sheet("SPDC").AND("NO_IDLE", {notAutomatic, notIdleRated});

  auto speeds = page.sheet("IFACE_IN_SPEED");
  speeds.A_NAME("IR_RATED_SP", setting(speeds, "IR_RATED_SP", 2));
  // setting() takes its task from the sheet it is given, so both names of this speed move to task
  // 41.
  auto next = speeds.in(R160, 41);
  next.A_NAME("AUTO_RATED_SP", setting(next, "AUTO_RATED_SP", 25));
}

// Where time tells hot from cold, the hot hours may not exceed the cold ones, and the timer's reset level lies in the
// governor range, ends included.
void hotColdTimer(const Sheet& check, const Bool& byTemperature, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto byTime = check.NOT("TURB_TEMP_NOT_USED", byTemperature);
  // Hot comes first, being the value that must not be greater. Hot 12 against cold 10 is an error,
  // 10 against 10 is not.
  auto hours = above(check, "HOURS", setting(check, "HOT_START_HOURS", 4), setting(check, "COLD_START_HOURS", 3));
  check.AND("HOURS_CHK", {hours.atLeast, hours.unequal, kAnyIdleStart, tunable(true), byTime});

  auto level = setting(check, "HOT_RST_LEVEL", 26);
  auto low = above(check, "RST_TIMER_MIN", kMinGovernor, level);
  auto high = above(check, "RST_TIMER_MAX", level, kMaxGovernor);
  // The unequal bits admit the ends of the range. With a governor range of 3600 to 3780, a level
  // of 3780 sets high.atLeast but not high.unequal and passes, while 3800 sets both and fails.
  check.AND("RST_TIMER_ERR", {check.OR("RST_TIMER_ER", {low.atLeast, high.atLeast}), kAnyIdleStart, low.unequal,
                              high.unequal, tunable(true), byTime});
}

Bool temperatureMissing(const Sheet& check, int n, const Bools& users, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto noInput = check.NOT(fmt("TEMP{}_AI_NOT", n), fmt("AI_MUX.START_TEMP_{}_USED.B_NAME", n));
  auto needed = check.OR(fmt("CNFG_TEMP{}", n), users);
  // The switch passes the missing input on when at least one user needs this temperature.
  return check.B_NAME(fmt("TEMP{}_CFG", n), check.B_SW(fmt("TEMP{}_CNFG_ERR", n), needed, {.on = noInput}));
}

// Temperatures may tell hot from cold, and may end the waits at idle.
void temperatureInputs(const Sheet& check, const Bool& byTemperature, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto sequenced = check.NOT("IR_AUTO_SEQ", option(check, "NO_START_SEQ", 4));
  // Telling hot from cold matters only if there is a sequence to choose times and rates for, hence
  // the negated NO_START_SEQ.
  auto classifies = check.AND("CNFG_TURB_TEMP", {byTemperature, sequenced});
  auto endsWaits = check.AND("CNFG_START_TEMP", {shownOption(check, "USE_START_TEMP", 14), kAutomatic});
  // The second temperature serves a purpose only where the first one does, so whenever input 2 is
  // needed, input 1 is needed too.
  auto secondClassifies = check.AND("CNFG_TT2", {shownOption(check, "USE_TT2", 11), classifies});
  auto secondEndsWaits = check.AND("CNFG_ST2", {shownOption(check, "USE_ST2", 15), endsWaits});
  check.OR("TEMP_CFG", {temperatureMissing(check, 1, {classifies, endsWaits}),
                        temperatureMissing(check, 2, {secondClassifies, secondEndsWaits})});
}

}  // namespace

void startSettingChecks(Diagram& diagram) {
  // Gives a sheet in a task of the 160 ms group. The helpers keep that task when they change to
  // another sheet, so the number chosen here places their blocks as well.
  const auto in = [&](int task, const char* sheet = "CNFG_START") { return diagram.sheet(sheet).in(R160, task); };
  adoptSettings(in(37));
  const Bands bands = criticalBands(in(38, "CNFG_SETPT"));

  // Only the automatic sequence has more than one idle.
  auto secondWanted = option(in(38), "USE_IDLE_2", 7);
  auto thirdWanted = option(in(38), "USE_IDLE_3", 8);
  const Idle first = idle(in(37), 1, 1, kAnyIdleStart);
  const Idle second = idle(in(38), 2, 11, in(38).AND("IDLE_2_ASEQ", {secondWanted, kAutomatic}));
  // Idle 3 gets the condition on the automatic sequence through idle 2. If idle 3 is wanted
  // without idle 2, it is not used and its checks stay quiet.
  const Idle third = idle(in(38), 3, 18, in(39).AND("IDLE_2_3", {thirdWanted, second.used}));
  auto valid = in(44, "CONF_VAL_1");
  // Tests what is wanted, not what is used: used is false without the automatic sequence and would
  // hide the contradiction with idle/rated.
  valid.AND("NUM_IDL_CHK", {kIdleRated, valid.OR("USED_IDL23", {secondWanted, thirdWanted}), tunable(true)});

  idleOutsideBands(in(38), first, bands);
  idleOutsideBands(in(38), second, bands);
  idleOutsideBands(in(39), third, bands);
  idleOrder(in(39, "CNFG_CHECK_SPEED"), first, second, third);
  in(39, "IFACE_IN_SPEED").A_NAME("MIN_GOV", kMinGovernor);

  // The result is dropped on purpose: the call makes the USE_WARM name that rampRates() refers to
  // by its path.
  option(in(39), "USE_WARM", 13);
  rampRates(in(39, "CONF_CHECK_HC"), "IDLE2", 8, second.used, "IDLE2_RATE_W");
  rampRates(in(39, "CONF_CHECK_HC"), "IDLE3", 15, third.used, "IDLE3_RATE_W");
  // Every automatic start ramps to rated, so no idle has to be in use for this stage.
  rampRates(in(40, "CONF_CHECK_HC"), "RATED", 22, kAutomatic, "RATE_WD_RATE_W");

  bandPassage(in(40, "CONF_CHECK"), bands);
  bandLimits(in(40), bands, first.speed);
  publishStartMode(in(40, "IFACE_IN_START"));

  // One choice steers both calls below: when true it turns the timer checks off, and when false it
  // leaves the temperatures needed at most for ending waits.
  auto byTemperature = shownOption(in(42), "USE_TURB_TEMP", 10);
  hotColdTimer(in(42, "CONF_CHECK_HC"), byTemperature);
  temperatureInputs(in(42, "CONF_CHECK_TEMP"), byTemperature);
}

}  // namespace kest::application
