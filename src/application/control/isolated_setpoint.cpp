// The setpoint of the isolated process controller: raised and lowered, remote, or tracking the process value.
#include "application/patterns/isolated_loop.h"

namespace kest::application {
namespace {

using namespace isolated;

// The edges of the contact and the display's buttons select the remote setpoint. A failed input drops it.
Bool selectRemote(const Sheet& setpoint, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto closed = setpoint.B_NAME("ENA_RMTSP", "BI_MUX.ISO_PID_RMT_ENBL.B_NAME");
  auto failed = setpoint.AND("REMSP_FLT", {used(), "AI_MUX.ISO_PID_SP_FLT.B_NAME"});
  return setpoint.B_ACTION(
      "REMOT_SP", {.on = {onRise(setpoint, "REMSP_ON", closed), pressed(kRemoteOn)},
                   .unless = {onRise(setpoint, "REMSP_OFF", setpoint.NOT("NOT", closed)), pressed(kRemoteOff), failed},
                   .qualifier = tunable(kStored, 1, 8)});
}

struct Direction {
  const char* word;  // in the names of the contact's blocks
  const char* way;   // in the names of the commands
  const char* cancelBlock;
  Key key;
  int modbusCommand;
  const char* failsThisWay;  // the option by which a failed input drives the valve in this direction
};

constexpr Direction kUp{"RSE", "UP", "R_LTCH_DIS", kRaiseSetpoint, 90, "FORC_TOMAX"};
constexpr Direction kDown{"LWR", "DW", "L_LTCH_DIS", kLowerSetpoint, 91, "FORC_TOMIN"};

// A contact is latched from its closing until it opens or another command takes over. The opposite contact does so
// only if its direction is the safe one.
Bool moveRequest(const Sheet& moves, const Direction& own, const Direction& opposite, const Bool& remote,
                 Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool contact = fmt("BI_MUX.ISO_SP_{}.B_NAME", own.word);
  auto steady = moves.DELAY(fmt("DI_{}_DLY", own.word), contact, {.on = 0.08f, .off = 0.08f});
  auto closing = moves.ONE_SHOT(fmt("{}_OS", own.word), steady, {.length = 0.1f});
  auto commanded =
      moves.OR(fmt("NON_DI_FRC_{}", own.way), {pressed(own.key), modbusCommand(own.modbusCommand), tunable(false)});

  auto opposed = moves.ZMINUS1_B(fmt("FORC_{}_OR_Z", opposite.way), moves[fmt("FORC_{}_OR.OR", opposite.way)]);
  auto newlyOpposed = moves.ONE_SHOT(fmt("ANY_{}_OS", opposite.word), opposed, {.length = 0.2f});
  auto overruled = moves.AND(fmt("{}_PRIORITY", opposite.word), {flag(opposite.failsThisWay), newlyOpposed});
  auto cancelled = moves.OR(own.cancelBlock, {moves.NOT(fmt("N_DI_{}", own.word), contact), remote, commanded,
                                              pressed(opposite.key), overruled});

  auto held = moves.LATCH(fmt("{}_LTCH", own.word), {.set = closing, .reset = cancelled});
  return moves.OR(fmt("FORC_{}_OR", own.way), {closing, held, commanded});
}

// Tracking begins in manual or on request, and ends on request or at a raise or lower. The remote setpoint outranks it.
Bool trackProcess(const Sheet& setpoint, const Bool& moving, const Bool& remote, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto inUse = setpoint.when(used());
  auto manual = setpoint.AND("MAN_DMD_CMD", {flag("USE_MANUL"), setpoint["GO_MAN.B_ACTION"], setpoint["NO_FLT.NOT"]});
  auto byService = onRise(setpoint, "PID_TK_I", setpoint.B_NAME("INIT_TRK", tunable(false)));
  auto wanted = inUse.B_ACTION("PID_SPTK", {.on = {pressed(kTrackOn), manual, byService},
                                            .unless = {pressed(kTrackOff), onRise(inUse, "RAZLOW_CMD", moving)},
                                            .qualifier = kStored});
  setpoint.B_NAME("SP_TRACK", wanted);
  return setpoint.AND("PID_SP_TRK", {wanted, setpoint.NOT("USE_MAN_SP", remote)});
}

// The input may be scaled either way round.
Real limitedProcess(const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto reversed = ctrl.A_COMPARE("CPMNMX", value("PV_MN"), {.atLeast = value("PV_MX")});
  auto ends = ctrl.A_SW_REV("REV_SW", reversed, {.first = value("PV_MN"), .second = value("PV_MX")});
  return ctrl.A_LIMITER("LIM_PV", value("PV"), {.low = ends.NC, .high = ends.NO});
}

}  // namespace

void isolatedSetpoint(Diagram& diagram) {
  auto setpoint = diagram.sheet("ISOL_SP").in(R80, 6);
  auto remote = selectRemote(setpoint.in(R80, 5));

  auto moves = setpoint.sheet("ISOL_RSE_LWR");
  auto raise = moveRequest(moves.in(R80, 5), kUp, kDown, remote);
  auto lower = moveRequest(moves, kDown, kUp, remote);
  auto moving = moves.OR("OR_RLSP", {raise, lower});
  auto heldLong = moves.when(used()).DELAY("DLY_FSTSP", moving, {.on = value("DLY_4_FAST")});
  auto rate =
      moves.sheet("IFACE_IN_ISOL").A_SW("PID_SPRT", heldLong, {.on = value("SP_FRATE"), .off = value("SP_RATE")});

  auto initialising = setpoint.B_ACTION(
      "PID_INIT_P",
      {.on = {setpoint.OR("GO_INIT", {used(), tunable(false)})}, .unless = {tunable(false)}, .qualifier = kPulse});
  auto tracking = trackProcess(setpoint, moving, remote);

  const Ramp ramp{.positions = {{initialising, value("SP_INIT")},
                                {tracking, limitedProcess(setpoint.sheet("ISOL_CNTRL"))},
                                {lower, value("SP_MIN")},
                                {raise, value("SP_MAX")},
                                {remote, value("RMT_SP")}},
                  .rates = {{setpoint.OR("INSTRATE", {initialising, tracking}), kInstant}, {remote, value("RMT_RATE")}},
                  .rate = rate};
  auto outputs = setpoint.sheet("IFACE_OUT_ISOL");
  outputs.A_NAME("SP", setpoint.when(used()).RAMP("PID_SP", ramp));
  outputs.in(R80, 19).B_NAME("RMT_SP_ENBLED", remote);
}

}  // namespace kest::application
