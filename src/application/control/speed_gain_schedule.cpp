// On line, the speed PID's gains can follow the setpoint through up to three points, which are learnt from the tuner.
#include "application/patterns/speed_signals.h"

namespace kest::application {
namespace {

constexpr const char* kSetpoint = "SPD_CTRL.SPD_SETPT.A_NAME";
constexpr const char* kTwoPoints = "SPD_GAINS.USE_2PT_AND.AND";
constexpr const char* kThreePoints = "SPD_GAINS.USE_3PT_AND.AND";

// The edges on which points 1 to 3 take new values.
struct Learning {
  Bools gains;
  Bools speeds;
};

// Accepting a point also overwrites those above it. Initialising loads all gains, and leaves the first speed alone.
Learning acceptance(const Sheet& gains, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr int kInitialise = 4, kOffline = 4;
  auto page = gains.sheet("IFACE_IN_SPEED").in(R40, 14);
  auto requests = page.MOM_CMD("ANLYZ_RQST", {.seconds = 1, .count = 4});
  auto accept = page.MOM_CMD("USE_OPID_OUTS", {.seconds = 2, .count = 4});

  const Bool complete = "_ub60.OPTI_CMPLT.EQ";
  auto first = gains.AND("USE_ACPT_PT1", {complete, accept[1]});
  auto second = gains.AND("ACPT_PT2", {complete, accept[2]});
  auto third = gains.AND("ACPT_PT3", {accept[3], complete});
  auto offline = gains.AND("ACPT_OFFLINE", {accept[kOffline], complete});
  auto initialise = gains.B_ACTION("INIT_ONLINE", {.on = {requests[kInitialise]},
                                                   .unless = {"SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", tunable(false)},
                                                   .qualifier = kPulse});

  auto upToSecond = gains.OR("ACCEPT_1_2", {first, second, initialise});
  auto any = gains.OR("ACCEPT_OR_INIT", {gains.OR("ANY_ACCEPT", {first, second, third}), initialise});

  // The tuner is released once its results have been taken.
  auto later = gains.in(R40, 16);
  later.DELAY("OPTI_OFF", later.OR("RST_OPTI", {any, offline}), {.on = 0.1f});
  return {{gains.OR("INIT_1", {first, initialise}), upToSecond, any}, {first, upToSecond, any}};
}

// The points in rising order, with one more at each end that keeps the curves flat there.
Reals breakpoints(const Sheet& gains, const Bools& learn, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kLeastSpacing = 5, kFlatEnd = 10;  // rpm
  const auto learnt = [&](int k, float byDefault, Where at = Where::caller()) {
    const CalledFrom learntScope(at);
    return gains.SAMP_TUNE(
        fmt("ONLIN_SP{}", k), tunable(byDefault, 1000, 20000),
        {.sample = learn[k - 1], .value = kSetpoint, .low = 1000, .high = 20000, .entryEnabled = tunable(false)});
  };
  auto first = gains.A_NAME("SPD_SETPT1", gains.A_MAX("PT1_MIN", {learnt(1, 3600), kMinimumGovernor}));
  auto aboveFirst = gains.ADD("PT1_ADD1", {first, kLeastSpacing});
  auto second = gains.A_NAME("SPD_SETPT2", gains.A_MAX("PT2_MIN", {aboveFirst, learnt(2, 3690)}));
  auto aboveSecond = gains.ADD("PT2_ADD1", {second, kLeastSpacing});
  auto third = gains.A_NAME("SPD_SETPT3", gains.A_MAX("PT3_MIN", {aboveSecond, learnt(3, 3750)}));

  auto middle = gains.A_SW("PT2_X", kTwoPoints, {.on = second, .off = aboveFirst});
  auto top = gains.A_SW("PT3_X", kThreePoints, {.on = third, .off = aboveSecond});
  return {gains.SUBTRACT("PT1_X", first, kFlatEnd), first, middle, top, gains.ADD("LAST_XIN", {kFlatEnd, top})};
}

struct Term {
  const char* letter;
  const char* tuned;  // the tuner's field
  int task;
  float byDefault;
  float minSetting;  // of the learnt gain's tunable, whose maximum is `max`
  float min;         // to which a learnt gain is limited, with `max`
  float max;
};

constexpr Term kTerms[] = {
    {.letter = "D", .tuned = "CALC_SDR", .task = 15, .byDefault = 5, .minSetting = 0.0099f, .min = 0.001f, .max = 100},
    {.letter = "I", .tuned = "CALC_I", .task = 16, .byDefault = 0.5f, .minSetting = 0.0099f, .min = 0.001f, .max = 50},
    {.letter = "P", .tuned = "CALC_P", .task = 16, .byDefault = 1, .minSetting = 0.01f, .min = 0, .max = 100},
};

// A point that is not in use has the gain of the one below.
void gainCurve(const Sheet& gains, const Term& term, const Bools& learn, const Reals& x, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto offered = gains.A_SW(
      fmt("INIT_{}", term.letter), "SPD_CTRL.ENA_OPTI.B_ACTION",
      {.on = fmt("SPD_CTRL.SPD_PID.{}", term.tuned), .off = fmt("CNFG_SPEED.{}_ONLINE.SAMP_TUNE", term.letter)});
  const auto learnt = [&](int k, Where at = Where::caller()) {
    const CalledFrom learntScope(at);
    auto gain = gains.SAMP_TUNE(
        fmt("ONLIN_{}GAIN{}", term.letter, k), tunable(term.byDefault, term.minSetting, term.max),
        {.sample = learn[k - 1], .value = offered, .low = term.min, .high = term.max, .entryEnabled = tunable(false)});
    return gains.A_NAME(fmt("{}GAIN_PT{}", term.letter, k), gain);
  };
  auto first = learnt(1);
  auto second = gains.A_SW(fmt("PT2_Y_{}", term.letter), kTwoPoints, {.on = learnt(2), .off = first});
  auto third = gains.A_SW(fmt("PT3_Y_{}", term.letter), kThreePoints, {.on = learnt(3), .off = second});
  gains.in(R40, 16).CURVES_2(fmt("{}_CURV", term.letter), kSetpoint,
                             {{x[0], first}, {x[1], first}, {x[2], second}, {x[3], third}, {x[4], third}});
}

}  // namespace

void speedGainSchedule(Diagram& diagram) {
  auto gains = diagram.sheet("SPD_GAINS").in(R40, 15);
  const Bool twoWanted = "IFACE_IN_SPEED.USE_2PT.B_NAME";
  gains.in(R160, 91).AND("USE_2PT_AND", {twoWanted});
  gains.in(R160, 91).AND("USE_3PT_AND", {"IFACE_IN_SPEED.USE_3PT.B_NAME", twoWanted});

  const Learning learning = acceptance(gains);
  const Reals speeds = breakpoints(gains, learning.speeds);
  for (const Term& term : kTerms) gainCurve(gains.in(R40, term.task), term, learning.gains, speeds);
}

}  // namespace kest::application
