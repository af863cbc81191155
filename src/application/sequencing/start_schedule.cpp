// The hold times and rates of a start. Each is set for a cold, a warm and a hot turbine. It is picked by the casing's
// temperature, or else blended from the cold and the hot value by the time since the last shutdown.
#include "application/patterns/speed_signals.h"

namespace kest::application {
namespace {

constexpr const char* kTimersRun = "TIMER.ENABLED.NAND";
constexpr const char* kTripped = "IFACE_IN_START.ANY_SD.B_NAME";
constexpr const char* kRunning = "START.RUN_CMD.LATCH_R";
constexpr float kSixty = 60;  // seconds in a minute, and minutes in an hour
constexpr float kMinutesPerSecond = 1 / kSixty;

// The blocks of one hold time or rate.
struct Scheduled {
  const char* setting;  // on the start page, less _COLD, _WARM or _HOT
  const char* selector;
  const char* selected;
  const char* blended;
  const char* cold = nullptr;
  const char* hot = nullptr;
  const char* product = nullptr;  // with 1 for the cold share and 2 for the hot

  Real value(const char* state) const { return fmt("IFACE_IN_START.{}_{}.A_NAME", setting, state); }
};

constexpr Scheduled kHold1{"IDLE1_DLY", "IDLE1_DLY", "DLY_IDLE1", "DLY_LOW", "LODLY_COLD", "LO_DLY_HOT", "MLT_L_DLY"};
constexpr Scheduled kHold2{"IDLE2_DLY", "IDLE2_DLY", "DLY_IDLE2", "DLY_HI", "HIDLY_COLD", "HI_DLY_HOT", "MLT_H_DLY"};
constexpr Scheduled kHold3{"IDLE3_DLY", "IDLE3_DLY", "DLY_IDLE3", "DLY_HH"};  // blended beside the shutdown timer
constexpr Scheduled kRates[] = {
    {"RATE_IDLE2", "IDLE2_RTE", "RTE_IDLE2", "RTE_LOW", "LO_HI_COLD", "LO_HI_HOT", "MLT_L_RTE"},
    {"RATE_IDLE3", "IDLE3_RTE", "RTE_IDLE3", "RTE_HI", "HI_MN_COLD", "HI_MIN_HOT", "MLT_H_RTE"},
    {"RATE_RATED", "RATED_RTE", "RTE_RATED", "RTE_HH", "HH_MN_COLD", "HH_MIN_HOT", "MLT_HHRTE"},
    {"IR_RATE", "IR_RTE", "RTE_IR", "RTE_IR", "IR_MN_COLD", "IR_MIN_HOT", "MLT_IRRTE"},
};

void blend(const Sheet& timing, const Scheduled& item, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto cold = timing.A_NAME(item.cold, item.value("COLD"));
  auto hot = timing.A_NAME(item.hot, item.value("HOT"));
  auto live = timing.when(kTimersRun);
  live.ADD(item.blended, {live.MULTIPLY(fmt("{}1", item.product), {cold, "TURB_TIME.COLD_TIMER.A_MAX"}),
                          live.MULTIPLY(fmt("{}2", item.product), {hot, "TURB_TIME.HOT_TIMER.SUBTRACT"})});
}

Real schedule(const Sheet& timing, const Scheduled& item, Where call = Where::caller()) {
  const CalledFrom scope(call);
  if (item.product) blend(timing, item);
  auto temp = timing.sheet("TURB_TEMP");
  auto picked =
      temp.A_MUX_N(item.selector, temp["SEL_HOT.I_SW"], {item.value("COLD"), item.value("WARM"), item.value("HOT")});
  return timing.A_SW(fmt("{}_A_SW", item.blended), "IFACE_IN_START.USE_TURB_TEMP.B_NAME",
                     {.on = temp.A_NAME(item.selected, picked), .off = timing[fmt("{}.ADD", item.blended)]});
}

// They are set in minutes, and the chart counts seconds.
void holdTimes(const Sheet& timing, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto inSeconds = [&](const char* name, const Scheduled& hold, int publishingTask, Where at = Where::caller()) {
    const CalledFrom inSecondsScope(at);
    auto seconds = timing.when(kTimersRun).MULTIPLY(name, {schedule(timing, hold), kSixty});
    timing.sheet("IFACE_OUT_START").in(R160, publishingTask).A_NAME(name, seconds);
  };
  inSeconds("HH_DLY_SEC", kHold3, 76);
  inSeconds("HI_DLY_SEC", kHold2, 76);
  inSeconds("LO_DLY_SEC", kHold1, 77);
}

void rampRates(const Sheet& timing, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (const Scheduled& rate : kRates) schedule(timing, rate);
  timing.A_SW("NO_IDLE", "SPDC.NO_IDLE.AND", {.on = "SPDC.RT_TO_MIN.A_NAME", .off = timing["RTE_HH_A_SW.A_SW"]});
}

// A ramp of one unit a minute serves as the clock.
void timeSinceStart(const Sheet& start, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kLongestRun = 32500;  // minutes
  auto counting = start.LATCH("TMR_STRT", {.set = "START.PULSE.ONE_SHOT", .reset = kTripped});
  auto minutes = start.RAMP("MINUTES", {.positions = {{kTripped, 0}, {counting, kLongestRun}},
                                        .rates = {{kTripped, kSnapRate}},
                                        .rate = kMinutesPerSecond});
  start.DIVIDE("RUN_HRS", minutes, kSixty);
}

void timeSinceShutdown(const Sheet& time, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kLongestStandstill = 12000;  // minutes
  auto restarted = time.DELAY("RST_DLY", kRunning, {.on = 0.5f});
  auto live = time.when(kTimersRun);
  auto minutes = live.RAMP("MINUTES", {.positions = {{restarted, 0}, {kTripped, kLongestStandstill}},
                                       .rates = {{restarted, kLongestStandstill}},
                                       .rate = kMinutesPerSecond,
                                       .whenOff = kLongestStandstill});
  auto hours = live.DIVIDE("COUNT_HRS", minutes, kSixty);
  live.A_SW("TRIP_TIME", kRunning, {.on = live.A_HOLD("SAMPLE", kRunning, {hours}), .off = hours});
  live.B_NAME("HOT_START", "TURB_TIME.RST_COUNT.DELAY");
}

void startPageTimes(const Sheet& out, Where call = Where::caller()) {
  const CalledFrom scope(call);
  out.I_NAME("HOT_DAYS_REM", out.I_SUBTRACT("HOT_LESS_1_DAY", out["A_TO_INT.OUT_2"], 1));
  out.B_NAME("HOT_START_SEL", "TURB_TIME.SEL_HOT.LATCH_R");
  out.A_TO_T("IDLE_TIME_TMR", out["IDLE_TIME_REM.A_NAME"]);

  auto later = out.in(R160, 77);
  auto untilHot = later.sheet("TURB_TIME")
                      .MULTIPLY("HOT_RST_REM", {0.01f, "TURB_TIME.WARMSDTMR.RAMP", "TURB_TIME.HOT_RST_TIMER.A_NAME"});
  auto seconds = later.MULTIPLY("RST_TO_SEC", {later.A_NAME("RESET_TIME_REMAINING", untilHot), kSixty});
  later.T_NAME("RST_TMR_DISP", later.A_TO_T("RST_TMR", seconds));
}

// The schedule in force, in the order in which a start goes through it.
void scheduleStatus(const Sheet& status, Where call = Where::caller()) {
  const CalledFrom scope(call);
  int row = 1;
  for (const char* stage : {"DLY_LOW", "RTE_LOW", "DLY_HI", "RTE_HI", "DLY_HH", "RTE_HH"}) {
    status.A_NAME(fmt("S{}", row++), fmt("RATE_TIME.{}_A_SW.A_SW", stage));
  }
  status.A_NAME("S7", "TURB_TIME.TRIP_TIME.A_SW");
}

}  // namespace

void startSchedule(Diagram& diagram) {
  holdTimes(diagram.sheet("RATE_TIME").in(R160, 76));
  startPageTimes(diagram.sheet("IFACE_OUT_START").in(R160, 76));
  rampRates(diagram.sheet("RATE_TIME").in(R160, 85));
  timeSinceStart(diagram.sheet("START").in(R160, 91));
  timeSinceShutdown(diagram.sheet("TURB_TIME").in(R160, 92));
  scheduleStatus(diagram.sheet("S_AUTOSTRT").in(R160, 92));
}

}  // namespace kest::application
