// Order, gates, rate groups, charts and names.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Every block here shows the pass in which the value that it read was made.
void order(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto s = diagram.sheet("ORDER").in(R10, 2);
  // A reference by text may name a block that is drawn later, since names are resolved once the
  // whole diagram is known.
  s.A_NAME("STATED_FIRST", s["PASSES.ADD"]);
  // Counts passes. ownOutput states the loop openly; a block that names its own output by text is
  // refused as a loop with no delay.
  auto passes = s.ADD("PASSES", {ownOutput, 1});
  s.A_NAME("PREVIOUS", previous(passes));
  // Task 1 runs before task 2 in the same pass, so this block sees the count of the pass before.
  s.in(R10, 1).A_NAME("EARLIER_TASK", passes);
  s.ZMINUS1("TWO_BACK", s.ZMINUS1("ONE_BACK", passes));
  s.when("IN.TEST.A").A_NAME("GATED", passes);

  auto slow = s.in(R40, 1);
  s.A_NAME("ROUND_TRIP", slow.A_NAME("AT_40", passes));
  diagram.publish("passesAt20", passes, R20);
  diagram.publishAll("mixed", {passes, Bool("IN.TEST.A")});
}

void chart(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto s = diagram.sheet("CHART").in(R10, 3);
  s.SFC_STEP("IDLE", {{"IN.TEST.A", "RUN"}, {"IN.TEST.B", "TEST"}}, kInitialStep);
  s.SFC_STEP("RUN", {{"IN.TEST.RESET", "IDLE"}});
  // TEST is left through an action that is itself on while TEST is active. It runs in task 1,
  // whereas IDLE, which leads to it and follows it, runs in task 3.
  s.in(R10, 1).SFC_STEP("TEST", {{s.B_ACTION("DONE", {.on = {s["TEST.SFC_STEP"]}}), "IDLE"}});
}

void names(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto outer = diagram.compound("PLANT.PUMP", 7).in(R160, 1);
  outer.pin("SPEED_OUT", outer.A_NAME("SPEED", tunable(3.0f, 0, 10).tool("QT_SPEED")));
  diagram.compound("PLANT.PUMP.MOTOR", 8).in(R160, 1).I_NAME("POLES", tunable(4).tool("PANEL.QT_POLES"));
  diagram.sheet("PANEL").in(R160, 1).A_NAME("A:B!", "_ub7.SPEED.IN");
}

}  // namespace

void wiring(Diagram& diagram) {
  order(diagram);
  chart(diagram);
  names(diagram);
}

}  // namespace kest::application
