// Chooses the droop in use, in per cent: from the remote input, as entered, or as written over Modbus.
#include "application/patterns/entry_range.h"
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

// Picks a target from the remote input, Modbus or the typed entry and ramps the droop to it. The
// permitted range is settled first, then the Modbus and typed values are held against it, and
// selecting one of these two cancels the other. The ramp's last value and its arrival come back
// through the delays DRP_SP_Z and AT_ENTERED_VAL_Z, and together they end a Modbus request that
// has been met. Outside power-up, with nothing selected, the target is the droop as it stands.
constexpr const char* kGenerator = "IFACE_IN_SPEED.GEN_SET.B_NAME";
constexpr const char* kPoweringUp = "PWR_UP_MSG.PWR_UP_RST.ONE_SHOT";
constexpr const char* kRemoteSelected = "DROOP_CMD.SEL_REM.LATCH_R";
constexpr const char* kEntrySelected = "DROOP_CMD.SEL_FR.LATCH_R";
constexpr const char* kSavedDroop = "DROOP_CMD.ENTR_DROOP_SP.TUNE";
constexpr const char* kLastDroop = "DROOP_SEL.DRP_SP_Z.ZMINUS1";

Limits droopRange(const Sheet& selection, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto lowest = selection.A_NAME("MIN_DROOP", "IFACE_IN_SPEED.DROOP_MIN.IN");
  auto highest = selection.A_NAME("MAX_DROOP", "IFACE_IN_SPEED.DROOP_MAX.IN");
  // A minimum set above the maximum gives way to it: 8 and 5 become a range from 5 to 5, not an
  // inverted one.
  return {selection.A_MIN("SEL_MINDR", {lowest, highest}), highest};
}

// The register holds hundredths of a per cent. It stays selected until the droop has arrived there.
Choice<float> modbusDroop(const Sheet& command, const Limits& range, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto written = command.DIVIDE("DIV_DROOP1", command.A_NAME("M1_DROOP", "MOD.MOD1.AW_V_5"), 100);
  // AT_ENTERED_VAL_Z also comes true for a typed entry or the power-up value, so the comparison is
  // needed to show that the droop arrived at is the register's.
  auto compared = command.A_COMPARE("AT_MOD_VAL", written, {.atLeast = kLastDroop});
  auto arrived = command.AND("AT_MOD_VAL_RST", {compared["A_EQUAL"], "DROOP_SEL.AT_ENTERED_VAL_Z.ZMINUS1_B"});

  auto dropped =
      command.OR("RST_M1", {command["ZM1_OFF.ZMINUS1_B"], kRemoteSelected, "IFACE_IN_SPEED.MOD_LINK_ALARM.B_NAME",
                            "MOD_BW.NOT_USED.NOT", command["BY_PASS.NOT"], arrived});
  auto selected = command.when(kGenerator).LATCH_R("SEL_M1", {.set = command["M1_SH_ON.B_ACTION"], .reset = dropped});
  return {selected, command.SAMP_TUNE("DROOP1", tunable(1.0f, 1, 15),
                                      {.sample = selected, .value = written, .low = range.low, .high = range.high})};
}

// Gives the last accepted entry. That starts as the saved one, so a refused first entry has a droop to return to.
Real enteredDroop(const Sheet& command, const Limits& range, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // A refused entry is overwritten with the last accepted droop when SAMPLE_Z comes true. That
  // value comes back through the delay ENTR_SP_Z, since the hold that gives it depends on this
  // block.
  auto entered = command.SAMP_TUNE("ENTR_DROOP_SP", tunable(5.0f, -1, kUnlimited),
                                   {.sample = command.ZMINUS1_B("SAMPLE_Z", command["LIMITED.DELAY"]),
                                    .value = command.ZMINUS1("ENTR_SP_Z", command["ENTR_DROOP_SP_HOLD.A_SW"]),
                                    .low = 0,
                                    .high = 16,
                                    .entryEnabled = tunable(true)});
  const EntryValidity entry = validateEntry(command, entered, range);
  entryExpired(command.in(R160, 62), entry.invalid);
  auto accept = command.AND("GOTO_CMD", {"IFACE_IN_SPEED.DROOP_CMD_TUNE_OK.B_NAME", entry.valid});

  Block hold = command.block("ENTR_DROOP_SP_HOLD");
  // Without acceptance the block repeats its own output: after 5 is accepted, an entry of 12
  // against a range of 2 to 10 leaves 5 in force.
  auto accepted = hold.computes("A_SW", choose(accept, entered, ownOutput));
  hold.initially(accepted, kSavedDroop);
  return accepted;
}

// Selecting one source cancels the other.
void cancelOtherSource(const Sheet& command, const Bool& modbusSelected, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto generator = command.when(kGenerator);
  auto entryOff = command.OR("FR_OFF", {modbusSelected, tunable(false)});
  auto modbusOff = command.OR("OFF_M1", {tunable(false), kEntrySelected, "MOD_BW.BW_CMD.SEL_71"});
  // Only the rising edge cancels. If the level did, an entry that stays selected would keep
  // resetting Modbus, which could then never take over.
  command.ZMINUS1_B("ZFR_OFF", onRise(generator, "FR_SH_OFF", entryOff));
  command.ZMINUS1_B("ZM1_OFF", onRise(generator, "M1_SH_OFF", modbusOff));
}

}  // namespace

void droopCommand(Diagram& diagram) {
  auto command = diagram.sheet("DROOP_CMD").in(R160, 46);
  auto selection = command.sheet("DROOP_SEL");

  const Limits range = droopRange(selection);
  const Choice<float> modbus = modbusDroop(command, range);
  auto accepted = enteredDroop(command, range);
  cancelOtherSource(command.in(R160, 62), modbus.when);

  auto standing =
      command.A_SW("SET_CNFG_VAL", kPoweringUp, {.on = command["ENTR_DROOP_SP.SAMP_TUNE"], .off = kLastDroop});
  auto target = command.A_MUX_HSS("ENTRD_MUX", {modbus, {kEntrySelected, accepted}}, standing);
  auto commanded = selection.OR("SEL_FR", {kEntrySelected, modbus.when, kPoweringUp});
  // Until power-up is complete the ramp may move at 1000 % a second, so it reaches its target
  // almost at once. Afterwards the default 0.2 % a second takes 5 s from 4 to 5 %.
  auto startingUp = command.sheet("CONF_LATCH").NOT("COMPLETE_N", "PWR_UP_MSG.PWR_UP_COMPLETE.DELAY");

  auto droop = selection.RAMP("DROOP_SETPOINT", {.positions = {{kRemoteSelected, command["REMOTE_DROOP.A_LIMITER"]},
                                                               {commanded, target},
                                                               {False, command.A_NAME("DROOP_TRAC", 0)}},
                                                 .rates = {{startingUp, 1000}},
                                                 .rate = tunable(0.2f, 0.01, 0.5),
                                                 .initial = kSavedDroop});
  selection.ZMINUS1("DRP_SP_Z", droop);
  // P_LIM_2 belongs to the second position, `commanded`; a position added before it would shift
  // the number.
  selection.ZMINUS1_B("AT_ENTERED_VAL_Z", droop["P_LIM_2"]);
  selection.in(R160, 62).MULTIPLY("M4DROOPPV", {droop, 100});
}

}  // namespace kest::application
