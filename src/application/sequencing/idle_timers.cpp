// The holds at the idle speeds, and the levels and delays from which the start chart forms its conditions.
#include "application/patterns/speed_signals.h"

namespace kest::application {
namespace {

// Forms the signals behind the holds at three idle speeds and puts them on the SPDC and RATE_TIME
// sheets. Blocks find each other by name, so a block's sheet, name and output suffix must stay in
// step with its readers: hold reads the SPD_LT_L blocks of speedLevels, and atIdle reads the GT_L
// and LT_L blocks of referenceLevels. An Idle supplies the number and step that go into those
// names. timerDisplay looks up what atIdle formed and starts the display from it.
constexpr const char* kSequenceReset = "TURB_TIME.SD_OR_RST.OR";

struct Idle {
  // Goes into block names and must match the position in the loop of speedLevels: 2 selects
  // SPDC.SPD_LT_L2, which is formed from kIdle2.
  int number;
  const char* step;     // of the start chart, that holds there
  const char* seconds;  // the hold time
};

constexpr Idle kFirst{1, "A02", "IFACE_OUT_START.LO_DLY_SEC.A_NAME"};
constexpr Idle kSecond{2, "A04", "IFACE_OUT_START.HI_DLY_SEC.A_NAME"};
constexpr Idle kThird{3, "A06", "IFACE_OUT_START.HH_DLY_SEC.A_NAME"};

Real holdTime(const Sheet& spdc, const Idle& idle, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return spdc.A_NAME(fmt("S3{}_TMR", idle.step), idle.seconds);
}

Bool reached(const Sheet& spdc, const Idle& idle, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return spdc.OR(fmt("{}_OR", idle.step),
                 {fmt("SPDC.SR__GE_L{}.A_EQUAL", idle.number), fmt("SPDC.SR__GE_L{}.A_COMPARE", idle.number)});
}

// A hold runs from the first arrival at its idle. A trip clears it only once the rotor has fallen below that speed.
Action hold(const Sheet& spdc, const Idle& idle, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The latch remembers the arrival, so a later dip of the speed below the idle does not take it
  // back.
  auto arrived = spdc.LATCH_R(fmt("{}_LTCH", idle.step), {.set = reached(spdc, idle), .reset = kSequenceReset});
  // Both must hold. With a trip at 3000 rpm and an idle of 1000, SPD_LT_L1 is still false, so the
  // hold stays until the rotor coasts below 1000.
  auto cleared = spdc.AND(fmt("RST_IDLE_{}", idle.number), {kSequenceReset, fmt("SPDC.SPD_LT_L{}.NOT", idle.number)});
  return {
      .on = {arrived}, .unless = {tunable(false), cleared}, .qualifier = kStoredDelayed, .time = holdTime(spdc, idle)};
}

void holdTimers(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto out = spdc.sheet("IFACE_OUT_SPEED");
  auto starting = spdc.NOT("ST_ENABLE", spdc.DELAY("DLY_BEAN", inStep("A08"), {.on = 0.2f}));
  out.A_NAME("A02_TMR", spdc.when(starting).B_ACTION("A02_TMR", hold(spdc, kFirst))["R_TIME"]);
  out.A_NAME("A04_TMR", spdc.B_ACTION("A04_TMR", hold(spdc, kSecond))["R_TIME"]);

  // The third timer itself runs with the chart, a task later.
  holdTime(spdc, kThird);
  // Like holdTime above, called for the block it places on the sheet, here A06_OR; the return
  // value is not needed.
  reached(spdc, kThird);
}

// "Below" is formed by swapping the operands, not by negation, so both directions include
// equality: with the reference at exactly kIdle2, GT_L2 and LT_L2 are both true.
void referenceLevels(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  spdc.A_COMPARE("GT_L1", kReference, {.atLeast = kIdle1});
  spdc.A_COMPARE("GT_L2", kReference, {.atLeast = kIdle2});
  spdc.A_COMPARE("LT_L2", kIdle2, {.atLeast = kReference});
  spdc.A_COMPARE("LT_L3", kIdle3, {.atLeast = kReference});
  spdc.A_COMPARE("LT_MIN_GOV", kMinimumGovernor, {.atLeast = kReference});
}

void speedLevels(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  int number = 1;
  // The order fixes the numbers: kLowestIdle is 1, kIdle2 is 2, kIdle3 is 3. Here "below" is the
  // inverse of the comparison, so a speed equal to the level is not below it.
  for (const char* level : {kLowestIdle, kIdle2, kIdle3}) {
    spdc.NOT(fmt("SPD_LT_L{}", number),
             spdc.A_COMPARE(fmt("SPD_GT_L{}", number), "SPDC.LAG_SPEED.LAG_2", {.atLeast = level}));
    ++number;
  }
  spdc.NOT("SR__LT_MNG", spdc.A_COMPARE("SR__GE_MNG", "SPDC.MIN_SP_PV.A_MIN", {.atLeast = kMinimumGovernor}));
  spdc.NOT("SR__LT_RAT", "SPDC.SR__GE_RAT.A_COMPARE");
}

void chartSupport(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (const char* name : {"NO_L2", "NO_L2_W"}) spdc.NOT(name, "IFACE_IN_SPEED.USE_IDLE_2.B_NAME");
  for (const char* name : {"NO_L3", "NO_L3_W"}) spdc.NOT(name, "IFACE_IN_SPEED.USE_IDLE_2_3.B_NAME");

  auto limiterHasValve = spdc.ZMINUS1_B("Z_HPRP", "IFACE_OUT_VLV.ACT_LSS_SEL_4.B_NAME");
  spdc.DELAY("DLY_ON", spdc.NOT("NOT_HPRAMP", limiterHasValve), {.on = 1});
  // The off delay stretches the state before the run command: DLY_OUT falls 1 s after the command
  // latches.
  spdc.DELAY("DLY_OUT", spdc.NOT("NO_START", "START.RUN_CMD.LATCH_R"), {.off = 1});
  // Starting to follow an entered setpoint gives this pulse, and referenceMoved counts it as a
  // move of the reference.
  spdc.ONE_SHOT("ENTR_RESET", "ENTR_SETPT.IN_OVRSPD.B_SW", {.length = 0.2f});

  spdc.ONE_SHOT("SH_OSPDOFF", "SPDC.DLY_NOMOV.DELAY", {.length = 1});
  spdc.in(R80, 25).NOT("NOT_OSPD", "SPDC.OR_OSPD.OR");
}

// The unit is at an idle in that idle's step, and also while it waits between that idle and the next level.
void atIdle(const Sheet& timing, const Idle& idle, const Bool& nextIdleUsed, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const int next = idle.number + 1;
  // With no next idle in use, minimum governor is the upper bound instead. For the first idle with
  // a second one in use, waiting means kIdle1 <= reference <= kIdle2 in step A12.
  auto belowNext = timing.B_SW(fmt("LT_L{}_SW", next), nextIdleUsed,
                               {.on = fmt("SPDC.LT_L{}.A_COMPARE", next), .off = "SPDC.LT_MIN_GOV.A_COMPARE"});
  auto waiting = timing.AND(fmt("WAITING_IDLE_{}", idle.number),
                            {fmt("SPDC.GT_L{}.A_COMPARE", idle.number), belowNext, inStep("A12")});
  timing.OR(fmt("{}_STEP_OR", idle.step), {inStep(idle.step), waiting});
}

// An idle's timer is shown from the arrival there until the unit moves on.
void timerDisplay(const Sheet& timing, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto arrival = [&](const Idle& idle, Where at = Where::caller()) {
    const CalledFrom arrivalScope(at);
    return timing.ONE_SHOT(fmt("{}_STEP_ONE_SHOT", idle.step), timing[fmt("{}_STEP_OR.OR", idle.step)],
                           {.length = 0.16f});
  };
  auto hideAll = timing.OR("HIDE_ANY_TIMER", {"SPDC.MV_REF.OR", inStep("A07"), inStep("A08"), inStep("Z00"),
                                              inStep("Z01"), "SPDC.A00ASTEP.SFC_STEP"});
  const auto show = [&](const Idle& idle, const Bool& movingOn, Where at = Where::caller()) {
    const CalledFrom showScope(at);
    auto hide = timing.OR(fmt("HIDE_IDLE{}_TIMER", idle.number), {movingOn, hideAll});
    // The set input is a 0.16 s pulse, so a display once hidden does not return while the unit
    // merely stays at the idle; it takes a new arrival.
    auto shown = timing.LATCH_R(fmt("DISPLAY_IDLE{}_TIMER", idle.number), {.set = arrival(idle), .reset = hide});
    timing.sheet("IFACE_OUT_START").B_NAME(fmt("DISPLAY_IDLE{}_TMR", idle.number), shown);
  };
  show(kFirst, inStep("A03"));
  show(kSecond, inStep("A05"));
  arrival(kThird);
}

}  // namespace

void idleTimers(Diagram& diagram) {
  auto spdc = diagram.sheet("SPDC").in(R80, 7);
  holdTimers(spdc);
  referenceLevels(spdc);
  speedLevels(spdc.in(R160, 90));
  chartSupport(spdc.in(R160, 90));

  auto timing = spdc.sheet("RATE_TIME");
  atIdle(timing, kFirst, "CNFG_START.IDLE_2_ASEQ.AND");
  atIdle(timing, kSecond, "CNFG_START.IDLE_2_3.AND");
  timerDisplay(timing.in(R80, 19));
}

}  // namespace kest::application
