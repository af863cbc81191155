// The cascade setpoint's ramp, with its raise and lower commands and its step test.
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

// Works out a ramp target and a rate from competing sources: tracking, the remote setpoint, an
// entered value, lower, raise and a step test. Raise and lower are gathered first from contacts,
// Modbus and the display, then gated, and the time they are held helps to pick the rate. The step
// test starts from the ramp's previous value in SETPT_Z, which closes a loop around the ramp. The
// result goes out as CASC_SP, while cascadePid reads the ramp itself.
constexpr const char* kUsed = "IFACE_IN_CASC.USE_CASC.B_NAME";
constexpr const char* kConfigured = "CASC_ENBL.CASC_CF.B_NAME";
constexpr const char* kPoweringUp = "RESET.PWR_UP_RST.ONE_SHOT";
constexpr const char* kInCascade = "SPDC.B02_STEP.SFC_STEP";
constexpr const char* kMinSetpoint = "CASC_SETPT.MIN_SETPT.A_NAME";
constexpr const char* kMaxSetpoint = "CASC_SETPT.MAX_SETPT.A_NAME";
// At one pass each 80 ms this allows 2600 units a pass, so a test step, which is at most 100
// units, lands in a single pass.
constexpr float kAtOnce = 32500;  // units per second

struct RaiseLower {
  Bool raise;
  Bool lower;
};

// A contact counts while it is held, from its closing until Modbus or the display commands the same way, so that a
// contact that sticks can be released. The lower contact's closing disarms raise; the raise contact's closing disarms
// lower only while that is open, so a held lower contact keeps its latch. Out of cascade control, the contacts go to
// the speed setpoint instead, through the NC outputs.
RaiseLower contacts(const Sheet& keys, const RaiseLower& modbus, const RaiseLower& display,
                    Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto configured = keys.when(kConfigured);
  const Delays debounce = {.on = 0.01f, .off = 0.01f};
  auto lower = configured.DELAY("DI_LWR_DLY", "BI_MUX.CASC_LWR_CONT.B_NAME", debounce);
  auto raise = configured.DELAY("DI_RSE_DLY", "BI_MUX.CASC_RAISE_CONT.B_NAME", debounce);
  auto lowerClosed = onRise(configured, "PLS_L", lower);
  auto raiseClosed = onRise(configured, "PLS_R", raise);
  auto raiseAlone = configured.AND("RAZ_CMD", {configured.NOT("NOT_LWR", lower), raiseClosed});

  // Arming takes a closing edge, not a closed contact. Once Modbus, the display or the opposite
  // contact has disarmed it, a contact that is still held does nothing until it opens and closes
  // again.
  auto lowerArmed = configured.B_ACTION(
      "ENAB_LOWER",
      {.on = {lowerClosed}, .unless = {modbus.lower, spareSetting(), display.lower, raiseAlone}, .qualifier = kStored});
  auto raiseArmed =
      configured.B_ACTION("ENAB_RAISE", {.on = {raiseClosed},
                                         .unless = {modbus.raise, spareSetting(), display.raise, lowerClosed},
                                         .qualifier = kStored});

  const Bool permitted = "RMT_LOCAL.SEL_CONT.B_SW";
  auto forCascade = keys.in(R80, 4).OR("RSELWR_SEL", {"IFACE_IN_CASC.CASC_R_L_ONLY.B_NAME", kInCascade});
  // The stored arming outlasts the contact, so the contact's own state is in the AND as well: its
  // opening ends the command after the 10 ms debounce.
  return {keys.B_SW_REV("RSE_SP", forCascade, {keys.AND("RMT_LCL_R", {raise, permitted, raiseArmed})}).NO,
          keys.B_SW_REV("LWR_SP", forCascade, {keys.AND("RMT_LCL_L", {permitted, lower, lowerArmed})}).NO};
}

// The power-up pulse counts as a lower command: that takes the setpoint to its initial value.
RaiseLower raiseAndLower(const Sheet& keys, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto page = keys.sheet("IFACE_IN_CASC");
  const RaiseLower display = {page.B_NAME("CASC_RSE", page["RSE_LWR.OUT_1"]),
                              page.in(R80, 4).B_NAME("CASC_LWR", page["RSE_LWR.OUT_2"])};
  const RaiseLower modbus = {"MOD_BW.BW_CMD.SEL_26", "MOD_BW.BW_CMD.SEL_25"};
  const RaiseLower contact = contacts(keys, modbus, display);

  auto notRemote = keys.NOR("NOR_REM", {"SPDC.B03_STEP.SFC_STEP"});
  auto raise = keys.AND("PERM_RAISE",
                        {keys.OR("RAISE", {contact.raise, modbus.raise, spareSetting(), display.raise}), notRemote});
  auto lower = keys.AND(
      "PERM_LOWE",
      {keys.OR("LOWER", {contact.lower, modbus.lower, spareSetting(), display.lower, kPoweringUp}), notRemote});
  // The power-up pulse is joined again here, past the PERM_LOWE gate, so it is reported even while
  // B03_STEP is active. cascadeEntry ends its pending requests on this output.
  keys.OR("RSE_OR_LWR", {raise, lower, kPoweringUp});
  return {raise, lower};
}

// A command that is held changes to the fast rate.
Bool heldLong(const Sheet& keys, const RaiseLower& command, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Each direction has its own timer, so changing from raise to lower starts the wait again.
  const Delays delay = {.on = keys.A_NAME("CAS_FST_DL", "IFACE_IN_CASC.FAST_RATE_DLY.A_NAME")};
  auto configured = keys.when(kConfigured);
  return keys.sheet("CASC_SETPT")
      .in(R160, 49)
      .OR("FAST",
          {configured.DELAY("DI_CAS_LDL", command.lower, delay), configured.DELAY("DI_CAS_RDL", command.raise, delay)});
}

// For tuning: the setpoint jumps by a small amount, for one pass's command.
Choice<float> stepTest(const Sheet& keys, Where call = Where::caller()) {
  const CalledFrom scope(call);
  enum Command { kApply = 1, kEnable, kDisable };
  auto setpoint = keys.sheet("CASC_SETPT");
  auto slow = keys.in(R160, 48);

  auto commands = keys.MOM_CMD("GO_STEP_SP", {.seconds = 1, .count = kDisable});
  auto enabled = keys.B_ACTION("IFENA_STEPTEST", {.on = {commands[kEnable]},
                                                  .unless = {commands[kDisable], slow.NOT("NOT_CASC_CTRL", kInCascade)},
                                                  .qualifier = tunable(kStored, 1, 8),
                                                  .time = 0.5f});

  // With setpoints from 100 to 300 and the default 0.25, a step may be 50 at most, and INV_LMT
  // makes the lower bound -50.
  auto largest =
      slow.MULTIPLY("STEP_LIMIT", {slow.SUBTRACT("RANGE", kMaxSetpoint, kMinSetpoint), tunable(0.25f, 0, 1)});
  auto amount = keys.SAMP_TUNE("SP_STEP", tunable(0.0f, -100, 100).tool("IFACE_IN_CASC.QT_STEP_AMOUNT"),
                               {.sample = enabled,
                                .value = 0,
                                .low = slow.MULTIPLY("INV_LMT", {largest, -1}),
                                .high = largest,
                                .entryEnabled = enabled});
  auto stepped = keys.ADD("ADD_STEP", {setpoint["SETPT_Z.ZMINUS1"], amount});
  // The target is the present setpoint plus the step, so it moves along with the setpoint. The
  // command lasts a second, and without the one-shot of one 80 ms pass the step would be added
  // again and again.
  return {
      setpoint.ONE_SHOT("ENA_STEP_ONE_SHOT", setpoint.AND("ENA_STEP", {enabled, commands[kApply]}), {.length = 0.08f}),
      keys.A_LIMITER("STEP_SP_LMT", stepped, {kMinSetpoint, kMaxSetpoint})};
}

}  // namespace

void cascadeSetpoint(Diagram& diagram) {
  auto setpoint = diagram.sheet("CASC_SETPT").in(R80, 5);
  auto slow = setpoint.in(R160, 49);
  auto keys = setpoint.sheet("CASC_R_L");

  const RaiseLower command = raiseAndLower(keys);
  const Choice<float> step = stepTest(keys);
  const Bool tracking = "CASC_RATE.EN_TRACK.AND";
  const Bool remote = "IFACE_OUT_CASC.REM_CAS_SEL.B_NAME";
  auto entered = slow.OR("ENTRD_SP", {"CASC_ENTRD.H_SER_LAT.LATCH_R", "CASC_ENTRD.GOTO_M1_SP.LATCH_R", tunable(false)});
  auto tracked = slow.when(kUsed).A_LIMITER("DROOP_LMT", "CASC_CTRL.CASC_DROOP.ADD", {kMinSetpoint, kMaxSetpoint});
  // With setpoint tracking configured, the power-up pulse does not select the initial value, and
  // the lower command it gives aims at the minimum setpoint.
  auto initialising = slow.B_SW("USE_MIN_SW", "CNFG_CASC.USE_SP_TRACK.B_NAME", {.on = False, .off = kPoweringUp});
  auto lowest = slow.A_SW("CASC_MIN_S", initialising, {.on = "CNFG_CASC.CONFIG_A.LIST_3", .off = kMinSetpoint});

  // cascadeEntry reads P_LIM_3 to learn that the entered value is reached, so `entered` has to
  // stay the third position. The step needs its place in INST_RATE too: at the default 5 units a
  // second, its one pass would move the setpoint by only 0.4.
  auto ramped = setpoint.when(kUsed).RAMP(
      "SETPT", {.positions = {{slow.OR("TRACK_MODE", {tracking}), tracked},
                              {remote, "RMT_CAS.RMT_CASC_D.A_DEADBAND"},
                              {entered, "CASC_ENTRD.ENTRD_MUX.A_MUX_HSS"},
                              {command.lower, lowest},
                              {command.raise, kMaxSetpoint},
                              step},
                .rates = {{setpoint.OR("INST_RATE", {kPoweringUp, step.when}), kAtOnce},
                          {tracking, "CASC_RATE.TRACK_RATE.MULTIPLY"},
                          {entered, "CASC_RATE.ENTRD_RATE.SAMP_TUNE"},
                          {"RMT_CAS_EN.Z_LOOP.ZMINUS1_B", "CASC_RATE.RT_N_MTCH.SAMP_TUNE"},
                          {remote, "IFACE_IN_CASC.RMT_RATE.A_NAME"},
                          {heldLong(keys.in(R80, 13), command), "CASC_RATE.FST_RATE.SAMP_TUNE"}},
                .rate = "IFACE_IN_CASC.CASC_RATE.A_NAME"});
  // stepTest and cascadeEntry build their targets from this delayed copy, because the ramp itself
  // depends on those targets.
  slow.ZMINUS1("SETPT_Z", ramped);
  setpoint.sheet("IFACE_OUT_CASC").A_NAME("CASC_SP", ramped);
}

}  // namespace kest::application
