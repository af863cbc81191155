// The setpoint to which an output is forced by hand.
#include "application/patterns/forced_setpoint.h"

namespace kest::application {
namespace {

// The commands of COMMANDS, and the positions of FORCE_SETPT, by number.
enum Command { kRaise = 1, kLower, kToHighEnd, kToLowEnd, kGoTo };
enum Position { kLowEnd = 1, kHighEnd, kEntered };

// Which way the setpoint moves. Each movement is stored until it arrives, or another command or a release stops it.
struct Movements {
  Bool lowering;
  Bool raising;
  Bool goingTo;
  Bool goToPulse;
};

Movements commandMovements(const Sheet& channel, const ForcedSetpoint& setpoint, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto commands = channel.MOM_CMD(
      "COMMANDS", {.seconds = 60,
                   .settings = {tunable(false).tool("QT_FORCE_RAISE"), tunable(false).tool("QT_LOWER_IN"),
                                tunable(false).tool("QT_GOTO_MAX"), tunable(false).tool("QT_GOTO_MIN"),
                                tunable(false).tool("QT_GOTO_CMD")}});
  const auto arrivedAt = [&](Position k, Where at = Where::caller()) {
    const CalledFrom arrivedAtScope(at);
    return channel.ZMINUS1_B(fmt("P_LIM_{}_DLY", int{k}), channel[fmt("FORCE_SETPT.P_LIM_{}", int{k})]);
  };
  const auto movement = [&](const char* name, const Bool& command, const Bools& stops, Where at = Where::caller()) {
    const CalledFrom movementScope(at);
    return channel.B_ACTION(name, {.on = {command}, .unless = stops, .qualifier = tunable(kStored, 1, 8)});
  };

  // The end of forcing takes the setpoint back to its low end, ready for the next time.
  auto notForcing = channel.NOT("FRC_NOT", setpoint.forcing);
  auto ended = channel.ONE_SHOT("RST_FRC", notForcing, {.length = tunable(0.5f, 0.01, 10)});
  auto lower = channel.OR("LWR_CMD", {ended, commands[kToLowEnd], commands[kLower]});
  auto raise = channel.OR("RSE_CMD", {commands[kToHighEnd], commands[kRaise]});
  auto goTo = channel.ONE_SHOT(setpoint.goToPulseName, commands[kGoTo], {.length = tunable(0.32f, 0, 5)});

  const Pulse release{.length = setpoint.releasePulse};
  auto lowerReleased = channel.ONE_SHOT("NO_MOM_LWR_RST", channel.NOT("NO_MOM_LWR", commands[kLower]), release);
  auto raiseReleased = channel.ONE_SHOT("NO_MOM_RST", channel.NOT("NO__MOM_RSE", commands[kRaise]), release);
  auto wasGoingTo = channel.ZMINUS1_B("GOTO_CMD_DLY", channel["GOTO_CMD.B_ACTION"]);

  return {
      .lowering = movement("FRC_LWR", lower, {lowerReleased, arrivedAt(kLowEnd), wasGoingTo, raise}),
      .raising = movement("FRC_RSE", raise, {raiseReleased, arrivedAt(kHighEnd), wasGoingTo, notForcing, lower}),
      .goingTo = movement("GOTO_CMD", goTo, {arrivedAt(kEntered), notForcing, raise, lower}),
      .goToPulse = goTo,
  };
}

}  // namespace

Real forcedSetpoint(const Sheet& channel, const ForcedSetpoint& setpoint, Where call) {
  const CalledFrom scope(call);
  const Movements move = commandMovements(channel, setpoint);

  // Every start of forcing clears the entered value, and a go-to keeps the one that it began with.
  auto entered = channel.SAMP_TUNE(
      "ENTR_SETPT", tunable(setpoint.lowEnd, 0, setpoint.entryMax).tool("QT_FORCE_GOTO"),
      {.sample = setpoint.forcing, .value = 0, .low = 0, .high = setpoint.entryMax, .entryEnabled = tunable(true)});
  auto target = channel.A_SW("ENTR_SETPT_A_SW", move.goToPulse, {.on = entered, .off = ownOutput});

  // Without forcing, the way back to the low end takes no time.
  auto forcedDown = channel.AND("LWR_RT_ENBL", {move.lowering, setpoint.forcing});
  auto travelling = channel.OR("FRC_RATE_OR", {move.raising, forcedDown, move.goingTo});
  return channel.RAMP(
      "FORCE_SETPT",
      {.positions = {{move.lowering, setpoint.lowEnd}, {move.raising, setpoint.highEnd}, {move.goingTo, target}},
       .rates = {{travelling, channel.A_NAME("FORCE_RATE", setpoint.rate)}},
       .rate = 1000000.0f,
       .initial = setpoint.lowEnd});
}

}  // namespace kest::application
