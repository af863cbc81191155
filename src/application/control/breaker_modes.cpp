// The generator and utility-tie breakers: their states, their opening events, and the mode of the speed loop that
// follows from them (off line, droop or isochronous).
#include "generator/diagram.h"

namespace kest::application {
namespace {

struct Breaker {
  Bool closed;
  Bool open;
  Bool wasClosed;  // as the 160 ms group last saw it, which makes an opening last long enough for every group
};

Breaker breaker(const Sheet& logic, const char* name, const Bool& contact, const char* openName, const char* memoryName,
                Where call = Where::caller()) {
  const CalledFrom scope(call);
  logic.sheet("IFACE_IN_LOAD").B_NAME(name, contact);
  auto closed = logic.B_NAME(name, contact);
  auto open = logic.NOT(openName, closed);
  return {closed, open, logic.in(R160, 26).LATCH(memoryName, {.set = closed, .reset = open})};
}

Bool setpointReaches(const Sheet& logic, const char* name, const Real& level, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return logic.in(R160, 26).A_COMPARE(name, "SPD_CTRL.SPD_SETPT.A_NAME",
                                      {.atLeast = level, .hysteresis = tunable(-2.0f, -10, 10)});
}

// An opening counts only when the setpoint is high enough for the unit to have carried load.
void generatorOpening(const Sheet& logic, const Breaker& generator, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto loaded = setpointReaches(logic, "SP_BLWSYNC", "SPD_SETPT.BELOW_SYNC.SAMP_TUNE");
  auto opened = logic.AND("GEN_OP_PLS", {generator.open, generator.wasClosed, loaded, tunable(true)});
  auto seconds = logic.in(R160, 26).A_NAME("GEN_OP_OS_T", tunable(2.0f, 0, 5));

  auto out = logic.sheet("IFACE_OUT_LOAD");
  out.B_NAME("GEN_OP_OS", logic.ONE_SHOT("GEN_OP_OS", opened, {.length = seconds}));
  out.in(R10, 20).B_NAME("GEN_OP_PLS", opened);
}

void tieOpening(const Sheet& logic, const Breaker& tie, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto loaded = setpointReaches(logic, "SPD_FREQ", "DROOP.RATED_USED.MULTIPLY");
  auto opened = logic.AND("TIE_OP_PLS", {tie.wasClosed, tie.open, loaded});

  auto next = logic.in(R10, 8);
  auto out = next.sheet("IFACE_OUT_LOAD");
  out.B_NAME("TIE_OP_OS", next.ONE_SHOT("UTIL_OP_OS", opened, {.length = tunable(2.0f, 0, 5)}));
  out.in(R10, 20).B_NAME("TIE_OP_PLS", opened);
}

// The tie closes on a unit that was holding the frequency.
void tieClosing(const Sheet& logic, const Breaker& tie, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto wasIsochronous =
      logic.in(R160, 26).DELAY("ISO_LDSH_STEP", "LOAD.A03_STEP.SFC_STEP", {.off = tunable(0.16f, 0, 1)});
  logic.sheet("IFACE_OUT_LOAD").B_NAME("ISO_TO_DROOP", logic.AND("ISO_TO_DROOP", {tie.closed, wasIsochronous}));
}

// Sends the reference to rated when load sharing or frequency control begins, until it arrives or is moved by hand.
void rampToRated(const Sheet& logic, const Breaker& generator, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto sharing = logic.AND("LS_CTRL_AND", {"LOAD_SHARE.LS_CTRL.AND", generator.closed});
  auto sharingBegan = logic.ONE_SHOT("LS_CTRL_ONE_SHOT", sharing, {.length = tunable(0.16f, 0, 1)});
  auto islanded = logic.in(R40, 12).ONE_SHOT("RTD_OS", "FREQ.ISOCH.AND", {.length = 0.1f});
  auto rampWhenIslanded = logic.AND("USE_SYNC_R", {"IFACE_IN_LOAD.TIE_OPEN_RAMP.B_NAME", islanded});
  auto begin = logic.OR("USE_SYNC_R_OR", {sharingBegan, rampWhenIslanded});

  auto notIsochronous = logic.sheet("FREQ").NOT("N_FREQ_CTR", "FREQ.ISOCH_CTRL.OR");
  auto end = logic.OR("SYNC_RESET", {"SHUTDOWNS.ANY_SD.B_NAME", generator.open, "SPD_R_L.RSE_LWR.OR", notIsochronous,
                                     "SPDC.SPEED_REF.P_LIM_7"});
  auto ramping = logic.LATCH("RTD_LTCH", {.set = begin, .reset = end});
  logic.sheet("IFACE_OUT_LOAD").in(R80, 19).B_NAME("RTD_LTCH", ramping);
}

// Only a generator unit has frequency control.
Bool frequencyControlConfigured(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto freq = diagram.sheet("FREQ").in(R160, 65);
  freq.NOT("NO_ARM", freq.B_NAME("ARM_CF", "CONF_VAL_1.ARM_DISARM.AND"));
  auto configured = freq.AND("INHIB", {freq.sheet("IFACE_IN_LOAD").B_NAME("GEN_SET", "CONF_VAL_1.GEN_SET.B_NAME")});
  freq.NOT("INHIB_NOT", configured);
  return configured;
}

// The unit droops on the grid, and on an isolated bus whose frequency another unit holds.
void selectMode(Diagram& diagram, const Breaker& generator, const Breaker& tie, const Bool& onGrid,
                Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto freq = diagram.sheet("FREQ").in(R10, 8);
  auto out = freq.sheet("IFACE_OUT_LOAD");

  auto disarmed = freq.in(R80, 16).NOT("FREQ_DISARMED", freq["FREQ_ARMD.B_SW"]);
  out.in(R80, 19).B_NAME("FREQ_DISARMED", disarmed);

  auto following =
      freq.AND("ISO_BUS_DROOP", {disarmed, generator.closed, tie.open, frequencyControlConfigured(diagram)});
  auto droop = freq.OR("DROOP", {following, onGrid});
  out.B_NAME("DROOP_CTRL", droop);

  auto later = freq.in(R10, 19);
  auto notDroop = later.NOT("NOT_DROOP", droop);
  out.in(R10, 20).B_NAME("NOT_DROOP_CTRL", notDroop);
  out.in(R10, 21).B_NAME("SPD_CTRL", later.AND("SPD_CTRL", {notDroop, Not(freq["ISOCH_CTRL.OR"])}));
}

}  // namespace

void breakerModes(Diagram& diagram) {
  auto logic = diagram.sheet("BRKR_LOGIC").in(R10, 7);
  const Breaker generator = breaker(logic, "GEN_BRKR", "BI_MUX.GEN_BRKR_CONT.B_NAME", "GEN_OPEN", "GEN_BRKFLT");
  const Breaker tie = breaker(logic, "UTIL_TIE", "BI_MUX.UTL_BRKR_CONT.B_NAME", "TIE_OPEN", "TIE_LTCH");

  auto onGrid = logic.AND("BOTH_BRKRS", {generator.closed, tie.closed});
  auto out = logic.sheet("IFACE_OUT_LOAD");
  out.B_NAME("BOTH_BRKRS", onGrid);
  out.in(R10, 20).B_NAME("BRKRS_OPEN", logic["BOTH_OPEN.AND"]);

  generatorOpening(logic, generator);
  tieOpening(logic, tie);
  tieClosing(logic.in(R10, 8), tie);
  rampToRated(logic.in(R80, 13), generator);
  selectMode(diagram, generator, tie, onGrid);

  // The tools' commands for the feed-forward.
  auto commands = diagram.sheet("IFACE_IN_LOAD").in(R80, 16);
  commands.B_NAME("FORWARD_EN", tunable(false));
  commands.B_NAME("FORWARD_DIS", tunable(false));
}

}  // namespace kest::application
