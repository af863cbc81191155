// The setpoint of each auxiliary loop: raise and lower, the step test, the remote setpoint, and the ramp that they
// move.
#include "application/patterns/auxiliary_loop.h"

namespace kest::application {
namespace {

// Ranks first among the setpoint ramp's rates, for a power-up and for a test step. At 32500
// units/s one 80 ms pass can cover 2600 units, so such a move looks like a jump and not a ramp.
constexpr float kJumpRate = 32500;  // units/s

// The commands after every lockout has been applied. The first two steer the ramp, and the third
// ends a running step test.
struct Moves {
  Bool raise;
  Bool lower;
  Bool any;
};

// The level decides whether the contact counts now, and the pulse arms it. Both come from the same
// delayed signal, so they cannot disagree about when the contact closed.
struct Contact {
  Bool held;
  Bool closing;
};

Contact debounce(const Sheet& sheet, const char* delayName, const char* pulseName, const Bool& contact,
                 Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto held = sheet.DELAY(delayName, contact, {.on = 0.01f, .off = 0.01f});
  // The pulse is taken after the delay. Taken from the raw contact, every bounce could arm the
  // contact again.
  return {held, onRise(sheet, pulseName, held)};
}

// A contact counts while it is held, from its closing until the other contact closes, Modbus commands the other way or
// the display the same way; then it waits for its next closing. The display's command the other way leaves it armed.
// Nothing counts while the remote setpoint is enabled.
Moves raiseAndLower(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto copies = loop.sheet("IFACE_IN_{}", R80, 3, 2);
  auto early = loop.sheet("{}_R_L", R80, 4, 2);
  auto late = loop.sheet("{}_R_L", R80, 4, 3);
  const Bool poweringUp = loop.flag("PWR_UP_RST");
  const Bool contactsCount = loop.flag("SEL_CONT");

  auto lowerKey = copies.B_NAME("AUX_LWR", copies["RSE_LWR.OUT_2"]);
  auto raiseKey = loop.inputs(late).B_NAME("AUX_RSE", copies["RSE_LWR.OUT_1"]);
  auto lowerByModbus = copies.B_NAME("AUX_LWR_MOD", loop.modbusCommand(kAuxLower));
  auto raiseByModbus = loop.inputs(early).B_NAME("AUX_RSE_MOD", loop.modbusCommand(kAuxRaise));
  auto down = debounce(early.when(loop.used()), "DI_LWR_DLY", "PLS_L", loop.flag("AUX_LWR_CONT"));
  auto up = debounce(early.when(loop.used()), "DI_RSE_DLY", "PLS_R", loop.flag("AUX_RAISE_CONT"));

  // For example, the lower contact is held and the display's lower key is pressed. The key clears
  // this latch and lowers the setpoint itself. When the key is let go the setpoint stops, although
  // the contact is still held, and only a new closing sets the latch again.
  auto downWasLast = early.when(loop.used())
                         .B_ACTION("RST_LOW", {.on = {down.closing},
                                               .unless = {raiseByModbus, spareSetting(), lowerKey, up.closing},
                                               .qualifier = kStored});
  auto upWasLast = late.when(loop.used())
                       .B_ACTION("RST_RAISE", {.on = {up.closing},
                                               .unless = {lowerByModbus, spareSetting(), raiseKey, down.closing},
                                               .qualifier = kStored});

  // SEL_CONT switches off the contacts alone, while the display and Modbus still get through. A
  // power-up is handled as a lower command, since both lead to the target that lowerTarget picks.
  auto lowerAsked = early.OR("LOWER", {early.AND("RMT_LCL_L", {down.held, contactsCount, downWasLast}), lowerKey,
                                       spareSetting(), lowerByModbus, poweringUp});
  auto raiseAsked = late.OR(
      "RAISE", {late.AND("RMT_LCL_R", {up.held, contactsCount, upWasLast}), raiseKey, spareSetting(), raiseByModbus});

  // The lockout acts on the finished requests and not on the latches above. A contact that closes
  // while the remote setpoint is enabled is therefore armed, and if still held it starts to move
  // the setpoint when the remote setpoint is disabled.
  auto permitted = early.NOR("AUX_PERMIS", {loop.name("RMT_{}_EN.ENABLED.LATCH_R"), loop.flag("STEP_RMT_AUX")});
  auto lower = late.AND("AND_LOWER", {lowerAsked, permitted});
  auto raise = late.AND("AND_RAISE", {raiseAsked, permitted});
  // Power-up is already part of the lower request, but the lockout can stop it there. Adding it
  // again makes sure that a power-up ends the step test in any case.
  return {raise, lower, late.OR("AUX_BOTH", {lower, poweringUp, raise})};
}

// Each direction has its own timer, so a change of direction starts the wait again. With a delay
// of 3 s, 2 s of raising followed by 2 s of lowering stays at the normal rate.
Bool heldLong(const AuxiliaryLoop& loop, const Moves& moves, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto timing = loop.sheet("{}_R_L", R80, 11, 10);
  auto delay = timing.A_NAME("AUX_FST_DL", loop.value("FAST_RATE_DLY"));
  return loop.sheet("{}_SETPT", R160, 23, 20)
      .OR("FAST", {timing.DELAY("DI_AUX_LDL", moves.lower, {.on = delay}),
                   timing.DELAY("PNL_MD_RDL", moves.raise, {.on = delay})});
}

// While the test is enabled, each command adds one bounded step to the setpoint.
Choice<float> stepTest(const AuxiliaryLoop& loop, const Sheet& setpoint, const Bool& moved,
                       Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The values number the buttons from 1, and the last one also gives MOM_CMD its count. A button
  // added after kEnd would not be counted.
  enum Button { kApply = 1, kEnable, kEnd };
  const Limits range = loop.setpointRange();

  auto slow = loop.sheet("{}_R_L", R160, 23, 20);
  // A step may be at most a quarter of the setpoint range by default, in either direction. A range
  // of 0 to 400 allows -100 to 100.
  auto largest = slow.MULTIPLY("STEP_LIMIT", {slow.SUBTRACT("RANGE", range.high, range.low), tunable(0.25f, 0, 1)});
  auto smallest = slow.MULTIPLY("INV_LMT", {largest, -1});
  auto lostValve = slow.NOT("NOT_AUX_CTRL", loop.valveSelectFlag());

  auto test = setpoint.sheet(slow.path());
  auto buttons = test.MOM_CMD("GO_STEP_SP", {.seconds = 1, .count = kEnd});
  auto enabled = test.B_ACTION("IFENA_STEPTEST", {.on = {buttons[kEnable]},
                                                  .unless = {buttons[kEnd], moved, lostValve},
                                                  .qualifier = tunable(kStored, 1, 8),
                                                  .time = 0.5f});
  // Enabling the test loads a size of 0, so that a size left from an earlier test is not applied
  // by mistake. A new size can be entered only while the test is enabled.
  auto size =
      test.SAMP_TUNE("SP_STEP", tunable(0.0f, -100, 100),
                     {.sample = enabled, .value = 0, .low = smallest, .high = largest, .entryEnabled = enabled});
  // The step builds on the setpoint of the previous pass, because the ramp that makes the setpoint
  // takes this sum as an input. With the setpoint at 350 and a size of 25 the target is 375.
  auto stepped = test.ADD("ADD_STEP", {setpoint.ZMINUS1("SETPT_Z", setpoint["SETPT.RAMP"]), size});

  // The pulse lasts 0.08 s, one pass of this group. A longer one would add the size again on each
  // further pass, so that 350 would go to 375 and then to 400.
  return {
      setpoint.ONE_SHOT("ENA_STEP_ONE_SHOT", setpoint.AND("ENA_STEP", {enabled, buttons[kApply]}), {.length = 0.08f}),
      test.A_LIMITER("STEP_SP_LMT", stepped, range)};
}

// A controller that is not in control keeps its setpoint at the process value, and so takes over without a bump.
Choice<float> trackProcess(const AuxiliaryLoop& loop, const Sheet& slow, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Only a controller out of control gives true here. A limiter never tracks, so its setpoint
  // stays where the operator left it.
  auto idle = slow.B_SW("TRACK_SET", loop.name("IFACE_OUT_{}.AUX_IN_CONTROL.B_NAME"),
                        {.on = False, .off = loop.isController()});

  auto setpoint = loop.sheet("{}_SETPT", R80, 3, 2);
  // The droop is included because the PID can compare the setpoint with process value plus droop.
  // At a process value of 300 and a droop of 12 the setpoint has to wait at 312 for the error to
  // be zero.
  auto drooped =
      setpoint.when(loop.used()).ADD("AUX_TRACK", {loop.value("AUX_INPUT"), loop.name("{}_CTRL.AUX_DROOP.MULTIPLY")});
  auto target = setpoint.A_SW("TRAC_SW", loop.isController(), {.on = drooped, .off = loop.value("SW_AUXSET")});
  return {slow.OR("RMP_TRACK", {idle}), setpoint.A_LIMITER("DRP_LMTR", target, loop.setpointRange())};
}

// A power-up presets the remote range to where the setpoint range and the input's range overlap.
Limits remoteRange(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto remote = loop.sheet("REMOTE_{}", R160, 87, 87);
  const Limits range = loop.setpointRange();
  const Limits allowed = loop.rangeUnlessLocked(remote, loop.either<const char*>("MIN_AUX_HOLD", "MIN_AUX_SETPT_HOLD"),
                                                loop.either<const char*>("MAX_AUX_HOLD", "MAX_AUX_SETPT_HOLD"));
  auto end = [&](const char* name, const Real& preset, Where at = Where::caller()) {
    const CalledFrom endScope(at);
    return remote.SAMP_TUNE(
        name, tunable(0.0f, -20000, 20000),
        {.sample = loop.name("{}_RATE.H_R_AUX_S.B_SW"), .value = preset, .low = allowed.low, .high = allowed.high});
  };
  // The higher of the two minimums and the lower of the two maximums bound the overlap. A setpoint
  // range of 0 to 500 and an input range of 100 to 800 give 100 to 500.
  return {end("RMT_AUX_MN", remote.A_MAX("MIN_REMOTE", {range.low, loop.value("RMT_AUX_AI_MIN")})),
          end("RMT_AUX_MX", remote.A_MIN("MAX_SETPT", {range.high, loop.value("RMT_AUX_AI_MAX")}))};
}

Real remoteSetpoint(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto remote = loop.sheet("REMOTE_{}", R80, 3, 2).when(loop.flag("AUX_RMT"));
  auto limited = remote.A_LIMITER("REMOTE", loop.value("RMT_AUX_SP"), remoteRange(loop));

  loop.sheet("IFACE_OUT_{}", R80, 6, 6).A_NAME("REMOTE_AUX_SP", limited);

  // The lag works on half the value and the next step doubles it again, so 1200 is filtered as 600
  // and comes out as 1200. The two factors must be changed together.
  auto half = remote.LAG("RMT_AUX_L", remote.MULTIPLY("RMTDIV2", {limited, 0.5f}), tunable(0.0f, 0, 10));
  // The band is centred on the block's own last output, so small noise does not move the setpoint.
  // With a band of 2 and an output of 500, an input of 501 leaves it at 500.
  return remote.A_DEADBAND("RMT_AUX_D", remote.MULTIPLY("RMT", {2, half}),
                           {.band = loop.value("RMT_DB"), .reference = ownOutput});
}

// Lowering leads to the minimum. So does a power-up, except that a limiter then goes to its initial setpoint.
Real lowerTarget(const AuxiliaryLoop& loop, const Sheet& slow, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto initialising = slow.B_SW("USE_AUX_MN", loop.isController(), {.on = False, .off = loop.flag("PWR_UP_RST")});
  return slow.A_SW("AUX_MIN_SW", initialising, {.on = loop.value("SP_INI"), .off = loop.setpointRange().low});
}

void rampSetpoint(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto setpoint = loop.sheet("{}_SETPT", R80, 4, 3);
  auto slow = loop.sheet("{}_SETPT", R160, 23, 20);
  auto entry = slow.sheet(loop.name("{}_ENTRD"));
  auto rate = slow.sheet(loop.name("{}_RATE"));
  const Bool poweringUp = loop.flag("PWR_UP_RST");
  const Bool remote = loop.name("IFACE_OUT_{}.RMT_AUX_ACTIVE.B_NAME");

  auto moves = raiseAndLower(loop);
  auto tracking = trackProcess(loop, slow);
  auto step = stepTest(loop, setpoint, moves.any);
  auto entered = slow.OR("ENTER_SP", {entry["GOTO_M1_SP.LATCH_R"], tunable(false), entry["H_SER_LAT.LATCH_R"]});

  // In both lists the earliest true entry wins, so their order is the priority: tracking beats
  // remote, and a test step comes last. Position and rate are picked separately. A controller that
  // powers up out of control goes to the tracking value, but at the jump rate.
  const Ramp ramp{.positions = {tracking,
                                {remote, remoteSetpoint(loop)},
                                {entered, entry["ENTRD_MUX.A_MUX_HSS"]},
                                {setpoint.OR("INITIALZ", {moves.lower, poweringUp}), lowerTarget(loop, slow)},
                                {moves.raise, loop.setpointRange().high},
                                step},
                  .rates = {{setpoint.OR("PWR_UP_RST_OR", {poweringUp, step.when}), kJumpRate},
                            {tracking.when, rate["TRACK_RATE.MULTIPLY"]},
                            {entered, rate["ENTR_RATE.SAMP_TUNE"]},
                            {loop.name("RMT_{}_EN.N_MTCH_RTE.LATCH"), rate["N_MTCH_RMT.SAMP_TUNE"]},
                            {remote, rate["RMT_RATE.A_NAME"]},
                            {heldLong(loop, moves), rate["FST_RATE.SAMP_TUNE"]}},
                  .rate = loop.value("AUX_RATE")};
  loop.outputs(setpoint).A_NAME("AUX_SP", setpoint.when(loop.used()).RAMP("SETPT", ramp));
}

// The PID is given the setpoint through a second ramp. By a service setting, that one stays at the process value while
// the loop is out of control, and afterwards returns no faster than the setpoint itself can move.
void setpointForPid(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kFollowingRate = 32000;  // units/s
  auto track = loop.sheet("{}_TRACK", R80, 11, 10).when(loop.used());
  auto setpoint = track.sheet(loop.name("{}_SETPT"));

  auto standby = track.B_ACTION("IH_TRACK", {.on = {tunable(false)}, .unless = {loop.name("{}_CTRL.AUX_ACTIV.AND")}});
  auto atProcess = track.OR("AUX_ST_SP", {standby});
  auto returned = track.DELAY("DLY_NOTRC", track.NOT("NO_TRACKSE", standby), {.on = track["DLY_OFFTRA.DIVIDE"]});
  // The fast rate applies during standby, while the first ramp tracks, and again once the delay
  // has run out. Between the end of standby and the end of that delay, the ramp is held to the
  // rate from MX_RTE2. With the service setting off, standby never starts and this ramp simply
  // follows the setpoint.
  auto following = track.OR("OR_TRACK", {atProcess, setpoint["RMP_TRACK.OR"], returned});

  // The position switches one pass after the rate. When standby ends, the fast rate is therefore
  // gone before the target moves back to the setpoint, which would otherwise be reached in a jump.
  auto wasAtProcess = loop.sheet("{}_TRACK", R80, 11, 10).ZMINUS1_B("ZMINDLY", atProcess);
  track.RAMP("TR_SP", {.positions = {{wasAtProcess, setpoint["DRP_LMTR.A_LIMITER"]}, {True, setpoint["SETPT.RAMP"]}},
                       .rates = {{following, kFollowingRate}},
                       .rate = track["MX_RTE2.A_MAX"],
                       .clearsWhenOff = true});
}

}  // namespace

// The second function finds the first one's blocks by name (SETPT, RMP_TRACK and DRP_LMTR), so a
// block renamed there must be renamed here too. Its own result, TR_SP, is what the PID reads.
void auxiliarySetpoint(Diagram& diagram) {
  for (const auto& loop : auxiliaryLoops(diagram)) {
    rampSetpoint(loop);
    setpointForPid(loop);
  }
}

}  // namespace kest::application
