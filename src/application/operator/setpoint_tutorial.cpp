// A setpoint that controls nothing, on which an operator can practise raising, lowering and entering.
#include "application/patterns/entry_range.h"

namespace kest::application {
namespace {

// Builds a practice setpoint on the sheet TUTORIAL, moved by three momentary commands: go to an
// entered value, raise and lower. An entry is checked and held, each command is latched until
// something cancels it, and the latched requests steer SP_TUTORIAL_RAMP. The ramp's arrival
// signals come back through one-pass delays and cancel the requests, which closes the loop.
constexpr const char* kGoTo = "TUTORIAL.SP_TUT_COMMANDS.OUT_1";
constexpr const char* kRaise = "TUTORIAL.SP_TUT_COMMANDS.OUT_2";
constexpr const char* kLower = "TUTORIAL.SP_TUT_COMMANDS.OUT_3";

// The position counts along the ramp's list in setpointTutorial: 1 is the low end at 0, 2 the high
// end at 100, 3 the entered value. Reordering that list would let a request run on past its own
// arrival.
Bool arrivedAt(const Sheet& tutorial, int position, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return tutorial.ZMINUS1_B(fmt("P_LIM_{}", position), tutorial[fmt("SP_TUTORIAL_RAMP.P_LIM_{}", position)]);
}

Bool latched(const Sheet& tutorial, Name name, const Bool& command, const Bools& cancels,
             Where call = Where::caller()) {
  const CalledFrom scope(call);
  return tutorial.B_ACTION(name, {.on = {command}, .unless = cancels, .qualifier = tunable(kStored, 1, 8)});
}

// Gives a short pulse when the button is let go. It cancels the latched request, so raising and
// lowering last only while the button is held.
Bool released(const Sheet& tutorial, Name negation, Name pulse, const Bool& button, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return tutorial.ONE_SHOT(pulse, tutorial.NOT(negation, button), {.length = tunable(0.1f, 0, 5)});
}

Choice<float> enteredTarget(const Sheet& tutorial, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto invalid = tutorial.OR("INVALID_SP", {tutorial["SP_BLW_MIN.AND"], tutorial["SP_ABV_MAX.AND"]});
  tutorial.B_NAME("INVALID_SETPOINT", invalid);
  tutorial.ZMINUS1_B("SAMPLE_Z", entryExpired(tutorial, invalid));

  // An invalid entry blocks the command itself, so neither the held value nor the request to move
  // changes.
  auto command = tutorial.AND("GOTO_CMD", {kGoTo, tutorial.NOT("NOT_LIMITED", invalid)});
  auto accept = tutorial.ONE_SHOT("GOTO_VAL_SAMP", command, {.length = tunable(0.32f, 0, 5)});
  auto accepted =
      tutorial.A_SW("ENTR_SETPT_HOLD", accept, {.on = tutorial["ENTR_TUT_SETPT.SAMP_TUNE"], .off = ownOutput});
  tutorial.ZMINUS1("ENTR_SETPT_HOLD_Z", accepted);
  return {latched(tutorial, "GOTO_TUT_SP", accept, {arrivedAt(tutorial, 3), kRaise, kLower}), accepted};
}

}  // namespace

void setpointTutorial(Diagram& diagram) {
  auto tutorial = diagram.sheet("TUTORIAL").in(R160, 93);

  const Choice<float> entered = enteredTarget(tutorial);
  auto going = tutorial.ZMINUS1_B("GOTO_CMD_Z", entered.when);
  auto lowering =
      latched(tutorial, "LWR", kLower,
              {released(tutorial, "NO_MOM_LWR", "NO_MOM_LWR_RST", kLower), arrivedAt(tutorial, 1), going, kRaise});
  auto raising =
      latched(tutorial, "RSE", kRaise,
              {released(tutorial, "NO_MOM_RSE", "NO_MOM_RST", kRaise), arrivedAt(tutorial, 2), going, kLower});
  tutorial.RAMP("SP_TUTORIAL_RAMP", {.positions = {{lowering, 0}, {raising, 100}, entered},
                                     .rates = {{tunable(true), tunable(5.0f, 0, 100)}},
                                     .rate = 10});

  // One example of each other kind of entry.
  tutorial.I_NAME("I_DROPDOWN", tunable(1, 1, 5));
  tutorial.I_NAME("I_TUNABLE", tunable(100, -20000, 20000));
  tutorial.S_NAME("S_TUNABLE", tunable("Halvoran"));
}

}  // namespace kest::application
