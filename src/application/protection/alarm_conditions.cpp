// The causes of alarms that need logic of their own: failed inputs, valve positions, the limiter and maintenance.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// A row describes an analog input whose failure is an alarm. The alarm list reads the resulting
// AND block by name, so the block name must match the cause given there: CASC_FLT becomes
// ALM_LOGIC.CASC_FLT.AND, the cause of alarm 7.
struct InputFailure {
  int task;  // of the 40 ms group: no later than its alarm
  const char* block;
  const char* fault;  // a flag of AI_MUX
  Bool used;
  // Rows that leave this out get a setting that starts true. Rows such as CASC_FLT name a
  // configured option instead, so their failed input raises nothing while that option is off.
  Bool enabled = tunable(true);
};

void failedInputs(const Sheet& logic, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::vector<InputFailure> failures = {
      {1, "REMSPDSP_FLT", "RMT_SPD_FLT", "AI_MUX.RMT_SPD_USED.B_NAME"},
      {1, "SYNC_FLT", "SYNC_FLT", "CONF_VAL_1.USE_SYNC.B_NAME"},
      {1, "SYNCLS_FLT", "SYNC_LS_FLT", "CONF_VAL_1.USE_LD_SHR.B_NAME"},
      {1, "KW_FLT", "KWLOAD_PV_FLT", "CONF_CHECK.KW1_SIG_USED.B_NAME"},
      {1, "CASC_FLT", "CASC_IN_FLT", "AI_MUX.CASC_USED.B_NAME", "IFACE_IN_CASC.USE_CASC.B_NAME"},
      {1, "REMCASCSP_FLT", "RMT_CASC_FLT", "AI_MUX.RMT_CASC_USED.B_NAME"},
      {1, "AUX1_FLT", "AUX1_IN_FLT", "AI_MUX.AUX1_USED.B_NAME", "IFACE_IN_AUX.USE_AUX.B_NAME"},
      {1, "REMAUX1SP_FLT", "RMT_AUX1_FLT", "AI_MUX.RMT_AUX1_USED.B_NAME"},
      {2, "AUX2_FLT", "AUX2_IN_FLT", "AI_MUX.AUX2_USED.B_NAME", "IFACE_IN_AUX2.USE_AUX.B_NAME"},
      {2, "REMAUX2SP_FLT", "RMT_AUX2_FLT", "AI_MUX.RMT_AUX2_USED.B_NAME"},
      {2, "INLETPR_FLT", "INLET_PRESS_FLT", "AI_MUX.INLET_PRESS_USED.B_NAME"},
      {2, "IH_A_FLT", "IH_A_FLT", "AI_MUX.IH_ACT1_USED.B_NAME"},
      {2, "IH_B_FLT", "IH_B_FLT", "AI_MUX.IH_ACT2_USED.B_NAME"},
      {2, "FFIN_FLT", "SPD_FF_FLT", "AI_MUX.SPD_FF_USED.B_NAME"},
      {2, "REMDROOP_FLT", "RMT_DROOP_FLT", "AI_MUX.RMT_DROOP_USED.B_NAME"},
      {2, "REMMWSP_FLT", "RMT_KW_FLT", "AI_MUX.RMT_KW_USED.B_NAME"},
      {2, "EXHAUSTPR_FLT", "EXH_PRESS_FLT", "AI_MUX.EXH_PRESS_USED.B_NAME"},
      {2, "HCSTART_FLT", "SPARE19", "AI_MUX.HC_START_USED.B_NAME"},
      {2, "HP_FDBK_FLT", "HP_RDBK_FLT", "AI_MUX.HP_FDBK_USED.B_NAME"},
      {2, "HP2_FDBK_FLT", "HP2_RDBK_FLT", "AI_MUX.HP2_FDBK_USED.B_NAME"},
      {2, "ISO_PID_PV_FLT", "ISO_PID_PV_FLT", "AI_MUX.ISO_PID_PV_USED.B_NAME", "IFACE_IN_ISOL.ISO_USED.B_NAME"},
      {2, "ISO_PID_SP_FLT", "ISO_PID_SP_FLT", "AI_MUX.ISO_RMT_SP_USED.B_NAME"},
      {7, "KW_AIBKUP_FLT", "KW_LOAD_FLT", "AI_MUX.KW_LOAD_USED.B_NAME", "CONF_CHECK.VRSK2_AI_BKUP.B_NAME"},
  };
  for (const InputFailure& input : failures) {
    // The row's task replaces that of the sheet passed in, which is in R160. The alarm that reads
    // the result runs in R40.
    logic.in(R40, input.task).AND(input.block, {fmt("AI_MUX.{}.B_NAME", input.fault), input.enabled, input.used});
  }
  // Monitors 1 to 3 feed alarms 25 to 27 and run in task 2, monitors 4 to 8 feed alarms 115 to 119
  // and run in task 10. These are the tasks that the alarm list gives to those numbers, so both
  // places must change together.
  for (int k = 1; k <= 8; ++k) {
    logic.in(R40, k <= 3 ? 2 : 10)
        .AND(fmt("SIG_MON_{}_FLT", k),
             {fmt("AI_MUX.SIG_MON_{}_FLT.B_NAME", k), tunable(true), fmt("AI_MUX.SIG_MON_{}_USED.B_NAME", k)});
  }
}

// The fault contact of one of two redundant current-to-pressure converters.
void converterFault(const Sheet& redundancy, const char* side, int actuator, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The letter selects the flag that the contact is in use, the number selects the contact itself.
  // Side A with actuator 1 gives ACT_REDUNT.IHA_FLT_AL, the cause of alarm 41.
  auto failed =
      redundancy.AND(fmt("USE_DIFLT{}", side), {fmt("BI_MUX.IH_{}_FLT_USED.B_NAME", side),
                                                fmt("BI_MUX.IH_ACT{}_FLT.B_NAME", actuator), "DRVR_REDUN.NO_SD.DELAY"});
  redundancy.B_NAME(fmt("IH{}_FLT_AL", side), failed);
}

// A valve that stays away from its demand. A failed feedback has an alarm of its own.
void positionErrors(const Sheet& logic, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto allowed = logic.A_NAME("HPDIFF_AMT", tunable(5.0f, 0.5, 100).tool("QT_HPDIFF_AMT"));
  auto delay = logic.A_NAME("DIFF_DLY", tunable(5.0f, 1, 20).tool("QT_DIFF_DLY"));

  // Both valves share the band and the delay above, but each has its own enable, which starts
  // false. The valve's name also forms the names of its blocks and of the feedback it reads.
  const auto watch = [&](const std::string& valve, const char* check, const Real& demand, Where at = Where::caller()) {
    const CalledFrom watchScope(at);
    auto enabled = logic.B_NAME(fmt("ENA_{}_DIFF", valve), tunable(false).tool(fmt("QT_ENA_{}_DIFF", valve)));
    auto error = logic.DB_RAISE_LOWER(check, {.enable = enabled,
                                              .first = demand,
                                              .second = fmt("AI_MUX.{}_FDBK.A_NAME", valve),
                                              .band = allowed,
                                              .outerBand = 100});
    // The difference must last for the delay, 5 s unless tuned, before it counts, so that a valve
    // still travelling to a new demand raises nothing. Too high and too low are treated alike. The
    // alarm list reads this block as the cause of alarms 69 and 70.
    logic.B_ALARM(
        valve + "_POS_ERR", logic.OR(valve + "_DIFF", {error.RAISE_VAL, error.LOWER_VAL}),
        {.reset = "RESET.RESET.B_NAME", .overridden = fmt("AI_MUX.{}_RDBK_FLT.B_NAME", valve), .delay = delay});
  };
  watch("HP", "HP_CHK", "CNFG_ACT.ACT_01.DEMAND_OUT");
  watch("HP2", "HP2_ERR", "CNFG_ACT.ACT_02.DEMAND_OUT");
}

// The limiter is meant to hold the valve before a start and during a controlled stop.
void limiterInControl(const Sheet& logic, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto messages = logic.sheet("CONT_MESS");
  auto limiting = messages.AND(
      "VLV_LIM_MESS", {"IFACE_OUT_VLV.ACT_LSS_SEL_4.B_NAME", messages.NOT("A00_STEP_NOT", "SPDC.A00_STEP.SFC_STEP")});
  // All inputs must be true at once. The last one is a setting that starts false, so alarm 71
  // stays quiet until it is switched on.
  logic.B_NAME("ON_LIMITER", logic.AND("VLV_LIM_ALM", {limiting, "SHUTDOWNS.NOT_SD.NOT", "SD_LOGIC.CTRL_SD_NT.NOT",
                                                       logic["ACT_LSS_HI_LIM_NOT.NOT"], tunable(false)}));
}

// The run hours, which a tool can preset when a controller is exchanged.
Int runHours(const Sheet& monitor, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto command = monitor.MOM_CMD("REWRITE_NV_CMD", {.seconds = 1, .settings = {tunable(false).tool("QT_REWRITE_NV")}});
  // The command lasts only 1 s, so the latch remembers the request until the LAST block resets it.
  auto requested = monitor.LATCH("BEGIN", {.set = command, .reset = monitor["LAST.ZMINUS1_B"]});
  auto presetting = monitor.ONE_SHOT("WRITE_OS", requested, {.length = 5.0f});
  auto preset = monitor.A_NAME("TRUNSET", tunable(0.0f, 0, 100'000'000).tool("QT_TRUNSET"));
  auto counted = monitor.ZMINUS1("WAIT_TMR_1", monitor["TRUNCALC.CALCULATE"]);
  // For the 5 s of the pulse the preset replaces the count. After that the value follows the count
  // of the previous run again.
  auto hours = monitor.A_SW("SEL_TMR_1", presetting, {.on = preset, .off = counted});
  // Converted in task 12, where maintenanceDue compares the hours, while the rest of this function
  // stays in the task of the sheet passed in.
  return monitor.in(R160, 12).A_TO_INT("RIHOURS", {hours});
}

// Raised at the first five multiples of the interval. The operator's reset does not clear it.
void maintenanceDue(const Sheet& logic, const Int& hours, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto interval = logic.I_NAME("SERV_INTERVAL", tunable(15000, 10, 100'000).tool("QT_ALM_LOGIC.MAINT_INTERVAL"));
  Bools reached;
  for (int k = 1; k <= 5; ++k) {
    // The first level is the interval itself. With the default of 15000 the levels are 15000,
    // 30000, 45000, 60000 and 75000 hours.
    auto level = k == 1 ? interval : logic.I_MULTIPLY(fmt("LVL{}", k), {interval, k});
    auto atLevel = logic.I_COMPARE(fmt("ALM_LVL{}", k), hours, level).EQ;
    // The hours equal a level for a whole hour. The short pulse lets the service command clear the
    // alarm within that hour without the comparison setting it again.
    reached.push_back(logic.ONE_SHOT(fmt("ALM_LVL{}_OS", k), atLevel, {.length = 1.0f}));
  }

  auto enabled = logic.B_NAME("ENA_MAINT_ALM", tunable(false).tool("QT_ALM_LOGIC.ENA_MAINT_ALM"));
  auto serviced = logic.sheet("QT_ALM_LOGIC").MOM_CMD("SERVONLY_RSET", {.seconds = 1});
  // The alarm is overridden until the enable, which starts false, is set. Its reset is the service
  // command alone.
  logic.B_NAME("MAINT_ALARM1", logic.B_ALARM("LVL1_ALM", logic.OR("ALM_TRIGS", reached),
                                             {.reset = serviced, .overridden = logic.NOT("DISABL", enabled)}));
}

}  // namespace

void alarmConditions(Diagram& diagram) {
  auto logic = diagram.sheet("ALM_LOGIC").in(R160, 12);
  failedInputs(logic);
  positionErrors(logic);
  limiterInControl(logic);
  maintenanceDue(logic, runHours(diagram.sheet("COND_MON").in(R160, 11)));

  auto redundancy = diagram.sheet("ACT_REDUNT").in(R40, 1);
  converterFault(redundancy, "A", 1);
  converterFault(redundancy, "B", 2);

  auto settings = diagram.sheet("ALARMS").in(R160, 11);
  settings.B_NAME("S1", tunable(false).tool("QT_ALARMS.S1"));  // a trip is an alarm too
  settings.B_NAME("TUNABLE_ALARM", tunable(false));
  // The spare rows of the alarm list use this as their cause, so it has to stay false for them to
  // stay quiet.
  settings.B_NAME("UNUSED", tunable(false));
}

}  // namespace kest::application
