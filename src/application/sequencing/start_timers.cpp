// The timers of a start: how cold the turbine is, the hold at idle 3, and the time allowed in a critical band.
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

constexpr float kHot = 0, kCold = 100;  // coldness, in per cent

// True from the start command until the turbine is past idle or minimum governor, or trips.
void startUnderWay(const Sheet& start, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto usesIdle = start.OR("USE_IDLE", {"CONF_VAL_1.IDLE_RTD.B_NAME", "CONF_VAL_1.AUTO_SEQX.AND"});
  auto over = start.OR("STRT_RST", {start.AND("RST_STRT", {usesIdle, "MPU.SPD_GT_IDL.A_COMPARE"}),
                                    "MPU.SPD_GT_MIN.A_COMPARE", "IFACE_IN_START.ANY_SD.B_NAME"});
  auto started = start.LATCH("STARTED", {.set = "START.PULSE.ONE_SHOT", .reset = over});
  start.sheet("IFACE_OUT_START").B_NAME("STARTED", started);
  start.sheet("DATALOG_SLOW").B_NAME("TURB_START", started);
  start.sheet("COND_MON").B_NAME("START", started);
}

// A stopped turbine stays hot for the hot-start hours, and is cold after the cold-start hours. Running warms it again.
Real coldnessByTime(const Sheet& time, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kSpanInAMinute = 1.66667f, kSpanInAnHour = 0.027777f;  // per cent per second
  const Sheet timed = time.when("TIMER.ENABLED.NAND");

  auto level = time.sheet("IFACE_IN_SPEED").A_NAME("HOT_RST_LEVEL", "CNFG_START.HOT_RST_LEVEL.A_NAME");
  auto atSpeed = time.AND(
      "AT_RST_SPD", {time.A_COMPARE("COMP_MNGOV", "MPU.TURB_SPD.A_NAME", {.atLeast = "CNFG_SETPT.MIN_GOV.A_NAME"}),
                     time.OR("RESET_COLD", {"SPDC.A08_STEP.SFC_STEP", tunable(false)}),
                     time.A_COMPARE("COMP_RST", "IFACE_OUT_SPEED.SPEED_REF.A_NAME", {.atLeast = level})});
  auto warming = timed.DELAY("RST_COUNT", atSpeed, {.on = tunable(5.0f, 0, 50)});

  auto stopped = time.OR("SD_OR_RST", {"IFACE_IN_START.ANY_SD.B_NAME", "SPDC.A00_STEP.SFC_STEP"});
  auto resting = time.AND(
      "COUNT_UP", {timed.LATCH("TMR_STRT", {.set = stopped, .reset = "START.PULSE.ONE_SHOT"}), "MPU.SPD_LT_IDL.NOT"});
  auto hotHours = time.A_NAME("HOT_START_HOURS", "CNFG_START.HOT_START_HOURS.A_NAME");
  auto wasHot = time.ZMINUS1_B("WARMSDTMR_P_LIM_1", time["WARMSDTMR.P_LIM_1"]);
  auto staysHot = time.A_SW("USE_HOT_TIME", wasHot, {.on = time.MULTIPLY("SECONDS_HOT", {hotHours, 3600}), .off = 0});
  auto cooling = time.DELAY("RAMP_COLD", resting, {.on = staysHot});

  auto warmingRate =
      time.DIVIDE("HOT", kSpanInAMinute, time.A_NAME("HOT_RST_TIMER", "CNFG_START.HOT_RST_TIMER.A_NAME"));
  auto coolingHours =
      time.SUBTRACT("SUB_HOT", time.A_NAME("COLD_START_HOURS", "CNFG_START.COLD_START_HOURS.A_NAME"), hotHours);
  auto coolingRate = time.DIVIDE("COLD_TIME", kSpanInAnHour, time.A_MAX("MS_DV", {coolingHours, 0.001f}));
  return time.RAMP("WARMSDTMR", {.positions = {{warming, kHot}, {cooling, kCold}},
                                 .rates = {{warming, warmingRate}, {cooling, coolingRate}}});
}

// The operator's own choice. Cold wins.
Real coldnessByChoice(const Sheet& time, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool contact = "IFACE_IN_START.SEL_HOT_CONT.B_NAME";
  auto page = time.sheet("IFACE_IN_START");
  auto hot = time.OR("OR_HOT", {onRise(time, "PLS_HOT_CONT", contact),
                                onRise(time, "PLS_HOT_CMD", page.B_NAME("SEL_HOT", tunable(false))),
                                onRise(time, "PLS_HOT_MB", modbusCommand(92))});
  auto later = time.in(R160, 57);
  auto cold = later.OR("OR_COLD", {onRise(time, "PLS_COLD_CONT", time.NOT("SEL_COLD_CONT", contact)),
                                   onRise(later, "PLS_COLD_CMD", page.B_NAME("SEL_COLD", tunable(false))),
                                   onRise(later, "PLS_COLD_MB", modbusCommand(93))});
  return later.A_SW("BI_HOT", later.LATCH_R("SEL_HOT", {.set = hot, .reset = cold}), {.on = kHot, .off = kCold});
}

// COLD_TIMER runs from 0 for hot to 1 for cold.
void coldness(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto time = diagram.sheet("TURB_TIME").in(R160, 56);
  auto later = time.in(R160, 57);
  auto percent = later.A_SW("SW_HOTCOLD", "BI_MUX.SEL_HOT_USED.B_NAME",
                            {.on = coldnessByChoice(time), .off = coldnessByTime(time)});
  auto fraction = later.A_MAX("COLD_TIMER", {later.DIVIDE("DIV_TIMER", percent, kCold), 0});
  const Bool hot = later.sheet("MESSAGE_START").A_COMPARE("HOT_MESS", fraction, {.atLeast = 0})["A_EQUAL"];
  auto monitor = later.sheet("COND_MON");
  monitor.AND("AND", {monitor["START.B_NAME"], monitor.B_NAME("HOT_START", hot)});
}

// The hold at idle 3 is served once, until a stop has let the speed fall below that idle.
void thirdIdleHold(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool stopped = "TURB_TIME.SD_OR_RST.OR";
  auto timer =
      spdc.B_ACTION("A06_TMR", {.on = {spdc.LATCH_R("A06_LTCH", {.set = "SPDC.A06_OR.OR", .reset = stopped})},
                                .unless = {tunable(false), spdc.AND("RST_IDLE_3", {stopped, "SPDC.SPD_LT_L3.NOT"})},
                                .qualifier = kStoredDelayed,
                                .time = "SPDC.S3A06_TMR.A_NAME"});
  auto left = spdc.sheet("IFACE_OUT_SPEED").A_NAME("A06_TMR", timer["R_TIME"]);

  auto rates = spdc.sheet("RATE_TIME");
  auto pastIdle =
      rates.A_COMPARE("GT_L3", "IFACE_OUT_SPEED.SPD_REF.A_NAME", {.atLeast = "IFACE_IN_SPEED.IDLE_3.A_NAME"});
  auto waiting = rates.AND("WAITING_IDLE_3", {pastIdle, "SPDC.LT_MIN_GOV.A_COMPARE", "SPDC.A12_STEP.SFC_STEP"});
  auto holding = rates.OR("A06_STEP_OR", {"SPDC.A06_STEP.SFC_STEP", waiting});

  // The operator is shown the time left of the present hold. A halt keeps the idle that was selected.
  auto shown = spdc.sheet("AUTO_START")
                   .when("TIMER.ENABLED.NAND")
                   .A_MUX_HSS("MUX_T_LEFT",
                              {{rates["A02_STEP_OR.OR"], "IFACE_OUT_SPEED.A02_TMR.A_NAME"},
                               {rates["A04_STEP_OR.OR"], "IFACE_OUT_SPEED.A04_TMR.A_NAME"},
                               {holding, left}},
                              "AUTOSTART.SW_RVTIME.A_SW");
  spdc.sheet("AUTOSTART").I_SW("HOLD_RTIM", "SPDC.A02ASTEP.SFC_STEP", {.on = ownOutput, .off = shown["INT_SEL"]});
}

// A turbine that coasts down through a critical band is given longer than one that is driven up.
void criticalBandTimes(const Sheet& critical, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto start = critical.sheet("START");
  auto below = start.A_COMPARE("SP_MINGOV", start.SUBTRACT("MIN_GOV_1", "CNFG_SETPT.MIN_GOV.A_NAME", 1),
                               {.atLeast = "IFACE_IN_START.Z_SETPOINT.A_NAME", .hysteresis = tunable(1.0f, 0, 50)});
  auto settled = critical.DELAY("AT_MIN_GOV", start.NOT("SP_MIN_NOT", below), {.on = 10});
  critical.AND("RST_STRT", {settled, "START.RUN_CMD.LATCH_R"});

  auto slowing = critical.OR("IDLE_STOP", {"SPDC.Z01_STEP.SFC_STEP", "SPDC.A11_STEP.SFC_STEP", "SPDC.L_CRIT_FRC.AND"});
  auto coasting = critical.DELAY("SWITCHTIME", slowing, {.off = critical["MAXTIMEZ.ZMINUS1"]});
  auto allowance = critical.A_SW("MAX_TIMEX", coasting, {.on = tunable(50.0f, 1, 100), .off = tunable(5.0f, 1, 20)});
  critical.DIVIDE("CRITRATEX3", "CNFG_SETPT.CRIT_SPD_RATE.A_NAME", allowance);
}

}  // namespace

void startTimers(Diagram& diagram) {
  startUnderWay(diagram.sheet("START").in(R160, 56));
  coldness(diagram);
  thirdIdleHold(diagram.sheet("SPDC").in(R80, 8));
  criticalBandTimes(diagram.sheet("CRIT_SPD").in(R160, 59));
}

}  // namespace kest::application
