// The start configuration under its names, and the flags that the start and the controlled stop derive from it.
#include "application/patterns/speed_signals.h"

namespace kest::application {
namespace {

// Names for consecutive entries of the list of numbers.
void nameEntries(const Sheet& config, int first, const std::vector<std::string>& names, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The position in the list decides the entry. With `first` at 5, the three names take LIST_5,
  // LIST_6 and LIST_7, so a name inserted in the middle shifts all those after it.
  for (const std::string& name : names) config.A_NAME(name, config[fmt("CONFIG_A.LIST_{}", first++)]);
}

void startConfiguration(const Sheet& config, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // These entries are not consecutive, so each carries its own number. They index CONFIG_B, whose
  // entry 12 has nothing to do with entry 12 of CONFIG_A.
  const std::pair<const char*, int> options[] = {
      {"MAN_START", 1}, {"AUTO_START", 2}, {"SEMIAUTO_START", 3}, {"USE_TT_DIFF", 12}, {"USE_ST_DIFF", 16}};
  for (const auto& [name, entry] : options) config.B_NAME(name, config[fmt("CONFIG_B.LIST_{}", entry)]);

  nameEntries(config, 5, {"IDLE1_DLY_COLD", "IDLE1_DLY_WARM", "IDLE1_DLY_HOT"});
  nameEntries(config, 12, {"IDLE2_DLY_COLD", "IDLE2_DLY_WARM", "IDLE2_DLY_HOT"});
  nameEntries(config, 19, {"IDLE3_DLY_COLD", "IDLE3_DLY_WARM", "IDLE3_DLY_HOT"});
  // Six names fill entries 27 to 32, and the next three groups follow on without a gap up to 41.
  // Adding a name here would overlap the group at 33.
  nameEntries(config, 27, {"TT1_HOT_SP", "TT2_HOT_SP", "TT_DIFF_HOT", "TT1_WARM_SP", "TT2_WARM_SP", "TT_DIFF_WRM"});
  nameEntries(config, 33, {"IDLE1_TEMP1_SP", "IDLE1_TEMP2_SP", "IDLE1_TEMP_DIFF"});
  nameEntries(config, 36, {"IDLE2_TEMP1_SP", "IDLE2_TEMP2_SP", "IDLE2_TEMP_DIFF"});
  nameEntries(config, 39, {"IDLE3_TEMP1_SP", "IDLE3_TEMP2_SP", "IDLE3_TEMP_DIFF"});

  // These rates do not come from the configuration list but are tunables of their own.
  for (const char* rate : {"IR_RATE_COLD", "IR_RATE_WARM", "IR_RATE_HOT"})
    config.A_NAME(rate, tunable(20.0f, 0.1, 2000));
  config.A_NAME("HOT_RST_TIMER", tunable(0.0f, 0, 200));
  config.A_NAME("VLV_LIM_RATE", tunable(5.0f, 0.099, 25));
}

void startInputs(const Sheet& in, Where call = Where::caller()) {
  const CalledFrom scope(call);
  in.B_NAME("ANY_SD", "SHUTDOWNS.ANY_SD.B_NAME");
  in.B_NAME("NOT_SD", "SHUTDOWNS.NOT_SD.NOT");
  in.B_NAME("SEL_HOT_CONT", "BI_MUX.SEL_HOT_CONT.B_NAME");
}

// What keeps a start from being accepted, or ends one.
void startFlags(const Sheet& start, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool running = start["RUN_CMD.LATCH_R"];
  start.NOT("NO_RUN_PLS", start["V1_STRT.ONE_SHOT"]);
  start.NOT("NO_START", running);
  // With none of the three start modes in force this is true, and it stands in the inhibit list of
  // STRT_IH.
  start.NOR("NO_STR_CF", {start["AUTO_START.AND"], start["MAN_START.B_NAME"], start["SEMI_AUTO.AND"]});
  start.NOT("PWRUP_PERM", "PWR_UP_MSG.N_ERR_DLY.DELAY");
  // Only the release is delayed, so a shutdown inhibits a start at once.
  start.DELAY("STRT_PRM_D", "IFACE_IN_START.ANY_SD.B_NAME", {.off = 1.5f});

  auto fast = start.in(R40, 16);
  // A start has 3 seconds to move the reference off its shutdown value. After that DLY_OF resets
  // the run command.
  fast.DELAY("DLY_OF", fast.AND("PB_LTCH", {running, start["CP_REFNLUL.A_EQUAL"]}), {.on = 3});
}

// A controlled stop runs the reference down, then closes the valve limiter, and is over when that is shut.
void controlledStop(const Sheet& stop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  stop.NOT("NO_REVPWER", stop.B_NAME("CSD_REV_PWR", "CNFG_OPERATE.CSD_REV_PWR.B_NAME"));
  stop.B_NAME("CSD_TRIP", "CNFG_OPERATE.CSD_TRIP.B_NAME");
  stop.NOT("NOT_USED", stop.B_NAME("USE_STOP", stop.sheet("IFACE_IN_START").B_NAME("USE_STOP_CMD", tunable(true))));
  // The second's delay leaves ENABLED standing long enough for STP_CPLT to be seen before the stop
  // is withdrawn.
  stop.DELAY("RST_LTCH", stop["Z_HPRPLIM.ZMINUS1_B"], {.on = 1});

  // True once the setpoint has come down to minimum load. The breaker logic reads both this output
  // and A_EQUAL.
  stop.in(R40, 13).A_COMPARE("CP_MNLD", "SPD_REF.MIN_LOAD.ADD", {.atLeast = "IFACE_IN_START.Z_SETPOINT.A_NAME"});
  auto fast = stop.in(R80, 6);
  // Step Z01 is needed in either case. Being in A01 or below minimum during a start therefore does
  // not close the limiter.
  fast.AND("CLS_LMTR", {fast.OR("OR_STRT", {inStep("A01"), "SPDC.BELOW_MIN.OR"}), inStep("Z01")});
}

// The condition monitor counts trips by this pulse.
void tripPulse(const Sheet& monitor, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // A trip that stands for hours gives a single pulse and is counted once.
  monitor.ONE_SHOT("SD_OS", monitor.B_NAME("SD_IN", "DATALOG_SLOW.TURB_TRIP.B_NAME"), {.length = 1});
}

}  // namespace

void startStopSettings(Diagram& diagram) {
  startConfiguration(diagram.sheet("CNFG_START").in(R160, 55));
  // The task given here holds only the configuration blocks. The function moves its comparison and
  // its limiter logic to R40 and R80 itself.
  controlledStop(diagram.sheet("CNTRL_STOP").in(R160, 55));
  tripPulse(diagram.sheet("COND_MON").in(R160, 55));
  startInputs(diagram.sheet("IFACE_IN_START").in(R10, 20));
  startFlags(diagram.sheet("START").in(R160, 91));
}

}  // namespace kest::application
