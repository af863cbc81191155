// One block of each kind. The test drives them through the inputs of the sheet IN.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The tests write these values from outside, and the helpers below only read them. The helpers
// share them, so one input moves blocks in several groups at once.
struct Drive {
  Bool a, b, reset;
  Real x, y;
  Int n;
};

void logic(const Sheet& s, const Drive& in, Where call = Where::caller()) {
  const CalledFrom scope(call);
  s.NOR("NONE", {s.AND("BOTH", {in.a, in.b}), s.XOR("ONE", in.a, in.b)});
  // Input 2 has no source here, as at(3, ...) fills input 3. With A and B equal, SAME is 1 and
  // IN_3 is true by default, so the output is 0; IN_3 tuned to 0 makes it 1.
  s.NAND("NOT_SAME", {s.XNOR("SAME", in.a, in.b), at(3, tunable(true))});
  s.A_SW("HOLD", in.a, {.on = ownOutput, .off = in.x});
  s.A_SW_REV("CROSS", in.a, {.first = in.x, .second = in.y});
  // While A is off both outputs follow X. Once A is on, NC keeps the last X and NO goes on
  // following: X going from 1 to 3 leaves NC at 1 and gives NO 3.
  s.A_SW_REV("TRACK", in.a, {.first = in.x, .second = ownOutput});
  // A negative hysteresis lowers the point of clearing: on at 10, still on at 8.5, off at 7.9.
  // Tuned to +2 it raises the point of setting instead, so 11 stays off and 12 sets.
  s.A_COMPARE("LATE_CLEAR", in.x, {.atLeast = 10, .hysteresis = tunable(-2.0f, -5, 5)});
  s.I_COMPARE("INT", in.n, 2);
  s.DB_RAISE_LOWER("BAND", {.enable = in.a, .first = in.x, .second = in.y, .band = 2, .outerBand = 100});
  s.LATCH("SET_WINS", {.set = in.a, .reset = in.reset});
  s.LATCH_R("RESET_WINS", {.set = in.a, .reset = in.reset});
  s.T_FLIPFLOP("TOGGLE", {in.a, in.b}, {.reset = in.reset});
  // Counting starts at the preset: the first rise of A gives 6, the second gives 7 and turns on
  // the compare output. A reset returns to 5, even with A still on.
  s.COUNTER("COUNT", in.a, {.reset = in.reset, .compare = 7, .preset = tunable(5.0f)});
  s.LATCH1("FIRST", {in.a, at(3, in.b)}, {.reset = in.reset});
  s.LATCH1("FIRST_HELD", {in.a, at(3, in.b)}, {.reset = in.reset, .holds = true});
}

void timers(const Sheet& s, const Drive& in, Where call = Where::caller()) {
  const CalledFrom scope(call);
  s.DELAY("DELAY", in.a, {.on = 1.0f, .off = 0.05f});
  s.ONE_SHOT("PULSE", in.a, {.length = 0.045f, .reset = in.reset});
  s.B_ALARM("ALARM", in.a, {.reset = in.reset, .overridden = tunable(false), .delay = 0.015f});
  s.MOM_CMD("BUTTONS", {.seconds = 0.025f, .count = 2, .tool = "QT_BUTTON_{}"});
  s.in(R160, 1).ELAP_TIME("RUN_TIME", True);
  s.B_ACTION("ACTION", {.on = {in.a}, .unless = {in.reset}, .qualifier = tunable(1, 1, 9), .time = 0.015f});
}

void numbers(const Sheet& s, const Drive& in, Where call = Where::caller()) {
  const CalledFrom scope(call);
  s.DIVIDE("RATIO", in.x, in.y);
  s.SUBTRACT("SPREAD", s.A_MAX("MOST", {in.x, in.y}), s.A_MIN("LEAST", {in.x, in.y}));
  s.MULTIPLY("MIXED", {s.ADD("SUM", {in.x, s.NEGATE("MINUS", in.y), 1}), s.ABSOLUTE("SIZE", in.y)});
  s.I_SUBTRACT("WRAPPED", s.I_MULTIPLY("TWICE", {s.I_ADD("NEXT", {in.n, 1}), 2}), 2);
  s.CALCULATE("FORMULA", in.x / in.y + 1);
  s.CALC_N("HISTORY", {.reals = {in.x / in.y}, .ints = {in.n, previous(s["HISTORY.I_OUT_1"])}});
  s.I_TO_AN("BACK", {s.A_TO_INT("WHOLE", {in.x})});
  s.A_HOLD("SAMPLE", in.a, {in.x, in.y});
  s.I_TO_BITS("BITS", s.DYN_PACK8("PACK", {in.a, at(3, in.b)}));
  s.WORD_TO_BITS("WORD", in.x, BitOrder::MostFirst);
  auto duration = s.A_TO_T("DURATION", in.x);
  s.T_TO_AN("SECONDS", duration);
  s.T_BREAKDOWN("CLOCK", duration);
}

void dynamics(const Sheet& s, const Drive& in, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // With low above high, the high limit decides first: 7 gives 5, while 3, which is not above 5,
  // gives 10.
  s.A_LIMITER("CROSSED", in.x, {.low = 10, .high = 5});
  s.LSS_BUS("LOWEST", {40, in.x, in.y}, {.low = 0, .high = 100});
  s.HSS_BUS("HIGHEST", {in.x, in.y}, {.low = 0, .high = 0});
  s.A_DEADBAND("DEAD", in.x, {.band = 2});
  // Measured from its own output, the band becomes play: 7 gives 5, and a return to 3 leaves it at
  // 5, where DEAD gives 1.
  s.A_DEADBAND("BACKLASH", in.x, {.band = 2, .reference = ownOutput});
  s.RATE_LIMIT("SLEW", in.x, {.up = 40, .down = 100});
  s.LAG("LAG", in.x, tunable(1.0f, 0, 20));
  s.LAG_2("LIVE_LAG", in.x, in.y);
  s.RUNNING_AVG("MEAN", in.x, {.window = 4});
  s.SAMP_TUNE("ENTRY", tunable(20.0f, -200, 200), {.sample = in.a, .value = in.x, .low = 0, .high = 100});
  s.SAMP_ITUNE("CHOICE", tunable(3, 1, 66), {.sample = in.a, .value = in.n});
  // The outer segments run on beyond the end points: -4 gives -1 at the slope 10/40, and 120 gives
  // 160 at the slope 100/50.
  s.CURVES_2("CURVE", in.x, {{0, 0}, {tunable(40.0f), 10}, {50, 20}, {100, 120}});
  s.AO_FORCE("FORCE", in.x, {.when = in.a, .value = 25, .rate = 1000});

  auto gated = s.when(!in.reset);
  gated.PROP("PROP", in.x, {.gain = 2, .reference = 10});
  // A rate of 100 is 1 a pass, so from 2 towards 3.5 the output goes 3, then 3.5. A shut gate
  // shows 77 but keeps the position, and the ramp comes back at 3.5. B selects position 3 and also
  // the instant rate, so -1 is reached in one pass.
  gated.RAMP("RAMP", {.positions = {{in.a, in.x}, {at(3, in.b), tunable(-1.0f)}},
                      .rates = {{in.b, kInstant}},
                      .rate = 100,
                      .initial = 2,
                      .whenOff = 77});
}

void selectors(const Sheet& s, const Drive& in, Where call = Where::caller()) {
  const CalledFrom scope(call);
  s.A_MUX_N("PICK", in.n, {in.x, in.y});
  s.A_MUX_HSS("LAST", {{in.a, 1.5f}, {at(4, in.b), 2.5f}}, in.x);
  // Both routes may name the same output, and then the later one wins: with N at 2, output 2
  // carries Y. With N at 4 there is no such output, so Y goes nowhere and output 2 carries X.
  s.A_DEMUX_N("SPREAD_OUT", {.outputs = 3, .routes = {{2, in.x}, {in.n, in.y}}, .defaults = {at(3, 9)}});
  s.A_LIST("LIST", {in.x, at(3, tunable(4.0f))}, {.enable = in.a});
  auto words = s.I_TO_STR("WORDS", in.n, {"one", at(3, "three")}, "other");
  auto message = s.B_TO_STR("MESSAGE", {{in.a, "first"}, {at(5, in.b), "fifth"}}, "quiet");
  s.S_SW("SHOWN", in.reset, {.on = text("reset"), .off = s.S_MUX_N("EITHER", 1, {words, message})});
}

void controllers(const Sheet& s, const Drive& in, Where call = Where::caller()) {
  const CalledFrom scope(call);
  s.PID_2("PID", {.process = in.x,
                  .setpoint = 5,
                  .gains = {.p = 2, .i = 1, .sdr = 100},
                  .bus = {.value = in.y, .selected = in.a, .threshold = tunable(4.0f, 0, 110), .mode = kLowSelect}});

  // No two terms are equal, so that a swap shows.
  const PidTuning tuning{.enable = in.b,
                         .processLimit = 6,
                         .outputLimit = 10,
                         .droopLimit = 1,
                         .droopReference = 0.25f,
                         .responseTime = 15,
                         .structure = 2,
                         .fastSlow = 40,
                         .processType = 3};
  // The test of the tuner repeats these terms for its direct call of the rule, so a change here
  // must be made there too.
  TuningPid loop{.process = in.x,
                 .setpoint = 50,
                 .droop = 0.5f,
                 .gains = {.p = 0.75f, .i = 0.2f, .sdr = 100},
                 .bus = {.value = in.y, .selected = in.a},
                 .clear = in.reset,
                 .tuning = tuning};
  s.PID_OPTI("TUNED", loop);
  loop.tuning.enable = False;
  s.PID_OPTI("UNTUNED", loop);
}

}  // namespace

void blockKinds(Diagram& diagram) {
  Block inputs = diagram.sheet("IN").block("TEST");
  // The table test takes a name of up to five letters for an input and looks for longer ones on
  // sheet K. RESET just fits; a longer name here would not be found.
  const Drive in{inputs.external<bool>("A"),  inputs.external<bool>("B"),  inputs.external<bool>("RESET"),
                 inputs.external<float>("X"), inputs.external<float>("Y"), inputs.external<int32_t>("N")};
  for (auto draw : {logic, timers, numbers, dynamics, controllers, selectors}) {
    // A call through a function pointer cannot use the default argument, so the place is handed
    // over explicitly.
    draw(diagram.sheet("K").in(R10, 1), in, Where::caller());
  }
}

}  // namespace kest::application
