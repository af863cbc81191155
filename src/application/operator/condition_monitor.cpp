// The turbine's life counters and run hours. They are stored as snapshots in the value log, and count on from the last.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The channels of NV_MEM_LOG. They are the places in a file that outlives builds, so they never change.
enum Channel {
  kStarts = 1,
  kHotStarts,
  kTrips,
  kTripsAtLevel1,
  kTripsAtLevel2,
  kRunHours,
  kHoursAtLevel1,
  kHoursAtLevel2,
  kPeakSpeed,
  kPeakAcceleration,
  kOverspeedTrips,
  kChannelCount = kOverspeedTrips
};

constexpr float kSecondsPerHour = 3600;

// The window in which the operator's prior values stand in for the counted ones, and the cycle that stores them.
constexpr const char* kEnteringPriorValues = "COND_MON.WRITE_OS.ONE_SHOT";
constexpr const char* kPriorValueCycle = "COND_MON.BEGIN.LATCH";
constexpr const char* kSpeed = "DATALOG_SLOW.SPEED.A_NAME";

Real stored(Channel channel) { return fmt("COND_MON.NV_MEM_LOG.OUT_{}", int{channel}); }

// The generator's load where that is measured, else what the valve demand says.
Real loadPercent(const Sheet& slow, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool generator = "CNFG_OPERATE.USE_GEN.B_NAME";
  auto measured =
      slow.AND("KW_LOAD_USED", {"AI_MUX.KW_LOAD_USED.B_NAME", generator, "CNFG_OPERATE.USE_KW_DROOP.B_NAME"});
  auto generatorLoad = slow.A_SW(
      "GEN_LOAD", measured, {.on = "IFACE_OUT_SPEED.UNIT_KW_PCT.A_NAME", .off = "IFACE_OUT_SPEED.LSS_LOAD_PCT.A_NAME"});
  return slow.A_SW("DRIVE_TYPE", generator, {.on = generatorLoad, .off = "IFACE_OUT_VLV.LSS_OUT.A_NAME"});
}

struct LoadLevel {
  Bool reached;
  Bool trippedThere;
};

LoadLevel loadLevel(const Sheet& monitor, const Real& load, int level, int percent, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto slow = monitor.sheet("DATALOG_SLOW");
  auto above = slow.A_COMPARE(fmt("LOAD_{}", percent), load,
                              {.atLeast = tunable(percent, 0, 110), .hysteresis = tunable(0.0f, 0, 5)});
  auto reached = slow.OR(fmt("LD_{}_GTE", percent), {above, above["A_EQUAL"]});
  slow.B_NAME(fmt("LOAD_LEVEL{}", level), reached);
  return {monitor.B_NAME(fmt("LOAD_LVL{}", level), reached),
          monitor.AND(fmt("ABV_LVL{}", level), {monitor["SD_OS.ONE_SHOT"], reached})};
}

// A snapshot is due after a trip from speed, once the trip has been counted; when prior values are entered; and daily.
Bool snapshotDue(const Sheet& monitor, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto early = monitor.in(R160, 56);
  auto idle = early.sheet("DATALOG_SLOW").A_NAME("LEVEL1_SP", "IFACE_IN_SPEED.IDLE_1.A_NAME");
  auto atSpeed = early.A_COMPARE("ABV_MIN", kSpeed, {.atLeast = idle});
  auto tripped = monitor.B_NAME("WRITE", "DATALOG_SLOW.TURB_TRIP.B_NAME");
  auto tripCounted = monitor.DELAY("WAIT4COUNT", monitor.AND("SD_WRITE", {tripped, atSpeed}), {.on = 1.0f});

  auto priorValuesReady = monitor.DELAY("RSET_DELAY", kPriorValueCycle, {.on = 1.0f});
  auto storePriorValues = monitor.ONE_SHOT("NV_WRITE", priorValuesReady, {.length = 4.0f});

  auto wasDue = monitor.ZMINUS1_B("LOOP1", monitor["RSTNVTRIG.A_COMPARE"]);
  // Restarted at an hour, a period of an hour or less would be reached at once, and hold the request on for good.
  const Bool periodOfAnHourOrLess = Real(monitor["RSTNVTRIG.IN_2"]) <= 1;
  auto hours = monitor.ELAP_TIME(
      "NV_TRIG", True, {.reset = wasDue, .resetValue = choose<float>(periodOfAnHourOrLess, 0, 1), .inHours = true});
  auto periodOver = monitor.A_COMPARE("RSTNVTRIG", hours, {.atLeast = tunable(24.0f, 0.25, 72)});

  return monitor.OR("SAVE", {tripCounted, storePriorValues, periodOver, tunable(false)});
}

// The counters take the stored values after a start, after each snapshot, and when prior values have been stored.
Bool reloadCommand(const Sheet& monitor, const Bool& poweringUp, const Bool& snapshot, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto afterStart = monitor.DELAY("TRIG_DLY", poweringUp, {.on = tunable(0.5f, 0, 6)});

  auto priorValuesStored = monitor.DELAY("SAVE_DELAY", kPriorValueCycle, {.on = 2.0f});
  auto takePriorValues = monitor.ONE_SHOT("COUNT_CLR", priorValuesStored, {.length = 3.0f});
  monitor.ZMINUS1_B("LAST", monitor.DELAY("END", kPriorValueCycle, {.on = 6.0f}));

  // The pulse outlasts the delay by exactly one pass.
  auto storing = monitor.ONE_SHOT("RST_DYN", snapshot, {.length = tunable(5.2f, 2, 20)});
  auto afterSnapshot = monitor.DELAY("RESET_DLY", storing, {.on = tunable(5.0f, 2, 20)});

  return monitor.B_NAME("RESET", monitor.OR("RSET", {afterStart, takePriorValues, afterSnapshot, tunable(false)}));
}

struct LifeCounter {
  Channel channel;
  const char* counter;
  const char* shownAs;
  Bool event;
};

// Gives the count that a snapshot takes.
Real lifeCounter(const Sheet& monitor, const LifeCounter& life, const Bool& reload, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const int n = life.channel;
  auto counting = monitor.in(R160, 58);
  auto storedCount = (n == kOverspeedTrips ? monitor : counting).A_TO_INT(fmt("RST_{}", n), {stored(life.channel)});
  auto counted =
      counting.COUNTER(life.counter, life.event, {.reset = reload, .compare = 0, .preset = toReal(storedCount)});

  auto prior = monitor.I_TO_AN(fmt("PRIORCNT{}", n), {tunable(0, 0, 999'999)});
  auto count = monitor.A_SW(fmt("SEL_CNT_{}", n), kEnteringPriorValues,
                            {.on = prior, .off = monitor.ZMINUS1(fmt("WAIT_CNT_{}", n), counted)});
  counting.A_NAME(life.shownAs, count);
  return monitor.A_NAME(fmt("COUNT_{}", n), count);
}

struct HourMeter {
  Channel channel;
  std::string prefix;     // of its blocks
  const char* seconds;    // the block that holds the time since the last reload
  const char* converted;  // the block that holds the total in seconds
};

// Gives the stored hours plus the time counted since.
Real totalHours(const Sheet& monitor, const HourMeter& meter, const Bool& running, const Bool& reload,
                Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto timer = monitor.ELAP_TIME(meter.prefix + "ACCUM", running, {.reset = reload, .inHours = true});
  auto seconds = monitor.T_TO_AN(meter.seconds, timer["ELAP_TIME"]);
  auto hours = monitor.CALCULATE(meter.prefix + "CALC", seconds / kSecondsPerHour + stored(meter.channel));
  monitor.MULTIPLY(meter.converted, {hours, kSecondsPerHour});
  return hours;
}

// Gives the hours under load that a snapshot takes. `load` is "LD" or "LD2".
Real loadHours(const Sheet& monitor, const std::string& load, int number, const Real& total,
               Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto prior = monitor.A_NAME(fmt("TRUN{}SET", load), tunable(0.0f, 0, 100'000'000));
  auto hours = monitor.A_SW(fmt("SEL_TMR_{}", number), kEnteringPriorValues,
                            {.on = prior, .off = monitor.ZMINUS1(fmt("WAIT_TMR_{}", number), total)});
  monitor.I_TO_AN(fmt("R{}HOURS", load), {monitor.A_TO_INT(fmt("R{}IHOURS", load), {hours})});
  return hours;
}

// The turbine runs from the minimum governor speed on. Gives the three totals that a snapshot takes.
Reals runHours(const Sheet& monitor, const LoadLevel& level1, const LoadLevel& level2, const Bool& reload,
               Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto minimum = monitor.sheet("DATALOG_SLOW").A_NAME("MIN_GOV", "CNFG_SETPT.MIN_GOV.A_NAME");
  auto running = monitor.sheet("NV_MEM").A_COMPARE("ABV_IDLE", kSpeed, {.atLeast = minimum});

  totalHours(monitor, {kRunHours, "TRUN", "TRUNANALOG", "TRUNCVTBK"}, monitor.AND("TURB_RUN", {running, tunable(true)}),
             reload);
  auto atLevel1 = totalHours(monitor, {kHoursAtLevel1, "TRUNLD", "TRUNLD", "TRUNCVTBK2"},
                             monitor.AND("TURB_RUNLD", {running, level1.reached}), reload);
  auto atLevel2 = totalHours(monitor, {kHoursAtLevel2, "TRUNLD2", "TRUNLD2", "TRUNCVTBK3"},
                             monitor.AND("TURB_RUNLD2", {running, level2.reached}), reload);

  monitor.A_NAME("TRUNHRS", monitor.I_TO_AN("RHOURS", {monitor["RIHOURS.OUT_1"]}));
  monitor.A_NAME("TRUNLD2HRS", monitor["RLD2HOURS.OUT_1"]);
  monitor.T_BREAKDOWN("TRUNLD2_HMS", monitor.A_TO_T("TRUNLD2TOTIME", monitor["TRUNCVTBK3.MULTIPLY"]));
  return {monitor["SEL_TMR_1.A_SW"], loadHours(monitor, "LD", 2, atLevel1), loadHours(monitor, "LD2", 3, atLevel2)};
}

// The block's outputs hold the last snapshot, which a task of its own loads and stores.
void valueLog(Diagram& diagram, const Sheet& monitor, const Bool& trigger, const Reals& channels,
              Where call = Where::caller()) {
  const CalledFrom scope(call);
  Block log = monitor.block("NV_MEM_LOG");
  auto outputs = log.outs<float>("OUT", kChannelCount);
  log.state<bool>("triggerEdge");
  log.in("B_ENABLE", Bool(tunable(true)));
  log.in("trigger", trigger);
  log.ins("inputs", channels);
  log.calls("field->logs.conditions.snapshot", "field/field.h");

  std::vector<AnyInput> values;
  for (int channel = 1; channel <= kChannelCount; ++channel) values.push_back(outputs[channel]);
  diagram.publishAll("conditionLogValues", values);
  diagram.publish(log.external<int32_t>("COUNT"));
  diagram.publish(log.external<bool>("ALM"));
}

}  // namespace

void conditionMonitor(Diagram& diagram) {
  auto monitor = diagram.sheet("COND_MON").in(R160, 57);
  auto levels = monitor.in(R160, 56);
  auto counting = monitor.in(R160, 58);
  auto logging = monitor.in(R80, 15);

  auto load = loadPercent(levels.sheet("DATALOG_SLOW"));
  const LoadLevel level1 = loadLevel(levels, load, 1, 50);
  const LoadLevel level2 = loadLevel(levels, load, 2, 75);

  // A snapshot before the counters have been loaded would store zeros.
  auto poweringUp = logging.ONE_SHOT("PWRUPOS", True, {.length = 10.0f});
  auto snapshot =
      monitor.ONE_SHOT("TRIGNV", snapshotDue(monitor), {.length = tunable(1.0f, 1, 10), .reset = poweringUp});
  auto trigger =
      logging.B_NAME("OKTOTRIGNV", logging.AND("OKTOTRIG", {logging.NOT("NOTPWRUPOS", poweringUp), snapshot}));
  auto reload = reloadCommand(monitor, poweringUp, snapshot);

  auto started = counting.ONE_SHOT("START_OS", monitor["START.B_NAME"], {.length = 1.0f});
  auto startedHot = monitor.ONE_SHOT("HOTSTART_OS", monitor["AND.AND"], {.length = 1.0f});
  auto oversped = monitor.ONE_SHOT("OSPD_OS", monitor.B_NAME("OSPD_IN", "SHUTDOWNS.ANY.SEL_3"), {.length = 1.0f});
  const auto count = [&](const LifeCounter& life, Where call = Where::caller()) {
    const CalledFrom scope(call);
    return lifeCounter(monitor, life, reload);
  };
  const auto peak = [&](Name name, const Real& held) {
    return counting.A_SW(name, kEnteringPriorValues, {.on = 0, .off = held});
  };
  const Reals hours = runHours(counting, level1, level2, reload);

  valueLog(diagram, logging, trigger,
           {
               count({kStarts, "START_TURB", "STRT_TURB", started}),
               count({kHotStarts, "STARTS_HOT", "STRTS_HOT", startedHot}),
               count({kTrips, "SD_CNT", "SD_NUM", monitor["SD_OS.ONE_SHOT"]}),
               count({kTripsAtLevel1, "SDWLOAD1_CNT", "SDLOAD1_NUM", level1.trippedThere}),
               count({kTripsAtLevel2, "SDWLOAD2_CNT", "SDLOAD2_NUM", level2.trippedThere}),
               hours[0],
               hours[1],
               hours[2],
               peak("PEAK_SPD", "OSPD.SPEED_HOLD.HSS_BUS"),
               peak("PEAK_ACCEL", "ACCEL.MAX_RATE.A_NAME"),
               count({kOverspeedTrips, "OSPD_CNT", "OSPD_NUM", oversped}),
           });
}

}  // namespace kest::application
