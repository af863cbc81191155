// Speed setpoints that come as a number: typed by an operator, or written by a Modbus master.
#include "application/patterns/entry_range.h"
#include "application/patterns/speed_signals.h"

namespace kest::application {
namespace {

constexpr const char* kLowerLimit = "SPDC.LOWER_SP.A_SW";
constexpr const char* kLinkAlarm = "IFACE_IN_SPEED.MOD_LINK_ALARM.B_NAME";
constexpr const char* kAccepted = "ENTR_SETPT.ENTR_SETPT_A_SW.A_SW";
constexpr const char* kCancelled = "ENTR_SETPT.H_SER_DIS.OR";
constexpr const char* kGoingToTyped = "ENTR_SETPT.H_SER_LAT.LATCH_R";
constexpr const char* kGoingToLoad = "ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R";

// As of the last pass.
Bool insideCriticalBand(const Sheet& entry, const Real& typed, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bools used{"CONF_VAL_1.CRIT_BAND1.B_NAME", "CONF_VAL_1.CRIT_BAND2.AND", "CONF_VAL_1.CRIT_BAND3.AND"};
  Bools inside;
  for (int k = 1; k <= 3; ++k) {
    auto belowTop =
        entry.A_COMPARE(fmt("HIGH_LIM_{}", k), fmt("CNFG_SETPT.CRIT_SPD_{}_MAX.A_NAME", k), {.atLeast = typed});
    auto aboveBottom =
        entry.A_COMPARE(fmt("LOW_LIM_{}", k), typed, {.atLeast = fmt("IFACE_IN_START.SET_LOW{}.A_NAME", k)});
    inside.push_back(entry.AND(fmt("CRIT_BND_{}", k), {belowTop, used[k - 1], aboveBottom}));
  }
  auto critical = entry.ZMINUS1_B("CRIT_BND_Z", entry.OR("CRIT_BAND", inside));
  entry.ONE_SHOT("CRITPLS", critical, {.length = tunable(3.0f, 0, 10)});
  return critical;
}

// An entry that stays invalid is put back to the last accepted one. Gives the pulse of an accepted go-to command.
Bool typedSetpoint(const Sheet& entry, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto typed = entry.SAMP_TUNE("ENTR_SETPT", tunable(0.0f, -1, kUnlimited).tool("IFACE_IN_SPEED.QT_ENTR_SP"),
                               {.sample = entry.ZMINUS1_B("SAMPLE_Z", "ENTR_SETPT.LIMITED.DELAY"),
                                .value = entry.ZMINUS1("ENTR_SETPT_Z", kAccepted),
                                .low = 0,
                                .entryEnabled = tunable(true)});
  const OutOfRange range = checkEntryRange(entry, typed, {.low = kLowerLimit, .high = kMaximumGovernor});
  auto invalid = entry.OR("INVALID_SP", {range.below, range.above, insideCriticalBand(entry, typed)});

  auto command = entry.sheet("IFACE_IN_SPEED").B_NAME("GOTO_ENTR_SP", tunable(false).tool("QT_GOTO_ENTR_SP"));
  auto go =
      entry.ONE_SHOT("H_SER_OK", entry.AND("GOTO_CMD", {command, entry.NOT("NOT_LIMITED", invalid)}), {.length = 0.5f});
  auto cancel = entry.OR("RST_SRVLAT", {"SPDC.EMERG_MIN.OR", entry.ZMINUS1_B("SER_DIS_Z", kCancelled)});
  entry.B_ACTION("DIRECT_ENT", {.on = {entry.LATCH_R("H_SER_LAT", {.set = go, .reset = cancel})}, .qualifier = kPulse});
  return go;
}

// A written value is taken on the go-to coil, or once it has differed from the last one for the write delay. Gives the
// pulse of that command.
Bool modbusSetpoint(const Sheet& modbus, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto written = modbus.ZMINUS1("M1_AW2_Z", "MOD.MOD1.AW_V_1");
  auto taken = modbus.SAMP_TUNE(
      "M1_SMP_TUN", tunable(0.0f, -10, 20000),
      {.sample = modbus.ZMINUS1_B("SAMPLEMOD1", "MOD_SPD_SP.SMPL_M1.OR"), .value = written, .low = -10, .high = 20000});
  auto changed =
      modbus.NOR("M1_CHANGED", {modbus.A_COMPARE("M1_EQUAL", written, {.atLeast = taken})["A_EQUAL"], kLinkAlarm});
  auto command =
      modbus.OR("MOD1_GO_TO", {"MOD_BW.BW_CMD.SEL_17", modbus.DELAY("M1_DELAY", changed, {.on = "MOD.AW_DLY.A_NAME"})});
  return modbus.ONE_SHOT("M1_PLS", modbus.AND("USE_MOD1", {"RMT_LOCAL.ANY_MOD_EN.OR", command}), {.length = 1});
}

void selectTarget(const Sheet& modbus, const Bool& modbusCommand, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool onGrid = "SPD_REF.USE_MIN_LD.AND";
  auto lowest = modbus.A_SW("MIN_SETPT", onGrid, {.on = "MOD_SPD_SP.MIN_LOAD.ADD", .off = kLowerLimit});
  auto written = modbus.A_LIMITER("M1_SP", modbus["M1_SMP_TUN.SAMP_TUNE"], {.low = lowest, .high = kMaximumGovernor});
  modbus.A_MUX_HSS("ENTRD_MUX",
                   {{"MOD_SPD_SP.GOTO_M1_SP.LATCH_R", written},
                    {kGoingToTyped, kAccepted},
                    {at(4, kGoingToLoad), "ENTR_LOAD_SP.A_LIMITER.A_LIMITER"}},
                   kLastReference);
  modbus.ZMINUS1_B("RST_M1_Z",
                   modbus.OR("RST_M1", {kGoingToTyped, kCancelled, tunable(false), kLinkAlarm, kGoingToLoad}));

  // A value that was written in other circumstances is taken silently, so that it does not count as a change.
  auto joinedGrid = modbus.ONE_SHOT("MIN_LD_PLS", onGrid, {.length = 1});
  auto leftGrid = modbus.ONE_SHOT("NT_MNLD_OS", modbus.NOT("NOT_MIN_LD", onGrid), {.length = 1});
  modbus.OR("SMPL_M1",
            {modbusCommand, "PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", leftGrid, joinedGrid, "ALARMS.LK1_NT_PLS.ONE_SHOT"});
}

}  // namespace

void enteredSpeed(Diagram& diagram) {
  auto entry = diagram.sheet("ENTR_SETPT").in(R160, 63);
  auto modbus = entry.sheet("MOD_SPD_SP");
  auto typedCommand = typedSetpoint(entry);
  auto modbusCommand = modbusSetpoint(modbus);
  selectTarget(modbus.in(R160, 84), modbusCommand);

  // A go-to ends on arrival, and with a command of the start sequence.
  auto noCommand = entry.NOT("B_H_SER_OK_NOT", entry.OR("GO_CMD_OR", {typedCommand, modbusCommand}));
  entry.in(R40, 13).AND("ENTR_MTCHD", {noCommand, "SPDC.SPEED_REF.P_LIM_12"});
  entry.ONE_SHOT("IDL_RTD_OS", "IDLE_RTD.IDL_OR_RTD.OR", {.length = 0.2f});
  entry.ONE_SHOT("AUTO_ST_OS", "RMT_ENBL.ENBL_AUTO.AND", {.length = 0.2f});

  diagram.sheet("SPDC").in(R80, 21).A_SW(
      "RMT_SPD_KW_SW", "IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME",
      {.on = "RMT_SETPT.RMT_KW_DB.A_DEADBAND", .off = "RMT_SETPT.RMT_DEAD.A_DEADBAND"});
}

}  // namespace kest::application
