/*
 * Runs the blocks of sheet K and compares their outputs with expected values. Rules that show in a
 * few passes are rows of one table, which a single test plays through by name. Rules that need a
 * longer sequence, a text, a time or a closed loop have tests of their own. Blocks keep state
 * between passes, so each table case and each qualifier starts from a new Sample.
 */
#include <cmath>
#include <map>

#include "blocks/opti_pid.h"
#include "generator/sample.h"

namespace kest {
namespace {

using Values = std::map<std::string, float>;

// Inputs that are set before the passes, and the values expected after each of them.
struct Step {
  // Inputs keep their value until a later step changes them, so a step lists only what is new.
  Values inputs;
  // Must hold after every pass of the step, not only after the last.
  Values expected;
  int passes = 1;
};

// The steps of a case build on one another, as they share one Sample; the cases do not.
struct Case {
  const char* name;
  std::vector<Step> steps;
};

// In the case of the 1 s delay, the first step holds A on for 101 passes and the output must be 0
// in each. The empty step after it runs one more pass with A still on and expects 1. The off time
// of 0.05 s works the same way: six passes at 1, then 0. The filters begin with an empty step so
// that they see X at 0 before it steps to 1.
const Case kCases[] = {
    {"gates",
     {{{}, {{"NONE.NOR", 1}, {"NOT_SAME.NAND", 0}}},
      {{{"A", 1}}, {{"NONE.NOR", 0}, {"ONE.XOR", 1}, {"NOT_SAME.NAND", 1}}},
      {{{"B", 1}, {"NOT_SAME.IN_3", 0}}, {{"BOTH.AND", 1}, {"SAME.XNOR", 1}, {"NOT_SAME.NAND", 1}}}}},
    {"switches",
     {{{{"X", 1}, {"Y", 2}}, {{"HOLD.A_SW", 1}, {"CROSS.NC", 1}, {"CROSS.NO", 2}, {"TRACK.NC", 1}, {"TRACK.NO", 1}}},
      {{{"A", 1}, {"X", 3}}, {{"HOLD.A_SW", 1}, {"CROSS.NC", 2}, {"CROSS.NO", 3}, {"TRACK.NC", 1}, {"TRACK.NO", 3}}}}},
    {"hysteresis",
     {{{{"X", 10}}, {{"LATE_CLEAR.A_COMPARE", 1}, {"LATE_CLEAR.A_EQUAL", 1}}},
      {{{"X", 8.5f}}, {{"LATE_CLEAR.A_COMPARE", 1}}},
      {{{"X", 7.9f}}, {{"LATE_CLEAR.A_COMPARE", 0}}},
      {{{"X", 11}, {"LATE_CLEAR.HYSTER", 2}}, {{"LATE_CLEAR.A_COMPARE", 0}}},
      {{{"X", 12}}, {{"LATE_CLEAR.A_COMPARE", 1}}}}},
    {"error band",
     {{{{"A", 1}, {"X", 3}}, {{"BAND.RAISE_VAL", 1}, {"BAND.LOWER_VAL", 0}, {"BAND.EXCD_DB_2", 0}}},
      {{{"Y", 104}}, {{"BAND.RAISE_VAL", 0}, {"BAND.LOWER_VAL", 1}, {"BAND.EXCD_DB_2", 1}}}}},
    {"latches, toggle and counter",
     {{{{"A", 1}, {"B", 1}}, {{"RESET_WINS.LATCH_R", 1}, {"TOGGLE.T_FLIPFLOP", 0}, {"COUNT.COUNTER", 6}}},
      {{{"A", 0}}, {{"SET_WINS.LATCH", 1}, {"COUNT.CMP_OUT", 0}}},
      {{{"A", 1}}, {{"TOGGLE.T_FLIPFLOP", 1}, {"COUNT.CMP_OUT", 1}}},
      {{{"RESET", 1}}, {{"SET_WINS.LATCH", 1}, {"RESET_WINS.LATCH_R", 0}, {"COUNT.COUNTER", 5}, {"COUNT.CMP_OUT", 0}}},
      {{{"RESET", 0}}, {{"TOGGLE.T_FLIPFLOP", 0}}}}},
    {"first out",
     {{{{"B", 1}}, {{"FIRST.FIRST_ALM", 3}, {"FIRST.HORN", 1}}},
      {{}, {{"FIRST.FIRST_ALM", 0}, {"FIRST.HORN", 0}, {"FIRST.SEL_3", 1}, {"FIRST_HELD.HORN", 1}}},
      {{{"A", 1}}, {{"FIRST.FIRST_ALM", 1}, {"FIRST.ALM_NO_1", 2}, {"FIRST_HELD.FIRST_ALM", 3}}},
      {{{"RESET", 1}, {"B", 0}}, {{"FIRST.SEL_3", 0}, {"FIRST.ALM_NO_1", 1}, {"FIRST_HELD.FIRST_ALM", 1}}}}},
    {"a delay of 1 s takes 101 additions of 10 ms",
     {{{{"A", 1}}, {{"DELAY.DELAY", 0}}, 101},
      {{}, {{"DELAY.DELAY", 1}}},
      {{{"A", 0}}, {{"DELAY.DELAY", 1}}, 6},
      {{}, {{"DELAY.DELAY", 0}}}}},
    {"a pulse outlasts its input, and a reset ends it for good",
     {{{{"A", 1}}, {{"PULSE.ONE_SHOT", 1}}},
      {{{"A", 0}}, {{"PULSE.ONE_SHOT", 1}}, 4},
      {{}, {{"PULSE.ONE_SHOT", 0}}, 2},
      {{{"A", 1}}, {{"PULSE.ONE_SHOT", 1}}},
      {{{"RESET", 1}}, {{"PULSE.ONE_SHOT", 0}}},
      {{{"RESET", 0}}, {{"PULSE.ONE_SHOT", 0}}}}},
    {"alarm",
     {{{{"A", 1}}, {{"ALARM.B_ALARM", 0}}, 2},
      {{{"RESET", 1}}, {{"ALARM.B_ALARM", 1}, {"ALARM.HORN", 1}}, 2},
      {{{"ALARM.OVRD", 1}}, {{"ALARM.B_ALARM", 0}}}}},
    {"a momentary command lets go",
     {{{{"QT_BUTTON_2", 1}}, {{"BUTTONS.OUT_2", 1}, {"BUTTONS.OUT_1", 0}}, 3},
      {{}, {{"BUTTONS.OUT_2", 0}, {"BUTTONS.IN_2", 0}}}}},
    {"arithmetic",
     {{{{"X", -3}}, {{"RATIO.DIVIDE", -1e34f}, {"FORMULA.CALCULATE", 0}, {"HISTORY.ALM", 1}}},
      {{{"Y", -2}, {"N", 4}}, {{"SPREAD.SUBTRACT", 1}, {"FORMULA.CALCULATE", 2.5f}, {"WRAPPED.I_SUBTRACT", 8}}},
      {{{"N", 6}}, {{"HISTORY.I_OUT_1", 6}, {"HISTORY.I_OUT_2", 4}, {"HISTORY.ALM", 1}}}}},
    {"conversions",
     {{{{"X", 3e9f}, {"B", 1}}, {{"BACK.OUT_1", 2147483648.0f}, {"WORD.OUT_1_1", 1}, {"BITS.OUT_3_1", 1}}},
      {{{"X", 3661.9f}, {"A", 1}}, {{"WHOLE.OUT_1", 3661}, {"CLOCK.HOUR", 1}, {"CLOCK.MICROSEC", 900000}}},
      {{{"X", 1}}, {{"SAMPLE.OUT_1", 3661.9f}, {"WORD.OUT_16_1", 1}, {"WORD.OUT_1_1", 0}}}}},
    {"limits and selects",
     {{{{"X", 7}, {"Y", 7}}, {{"CROSSED.A_LIMITER", 5}, {"LOWEST.SEL_2", 1}, {"LOWEST.SEL_3", 0}}},
      {{}, {{"HIGHEST.HI_LIM_I", 1}, {"HIGHEST.LO_LIM_I", 1}, {"DEAD.A_DEADBAND", 5}, {"BACKLASH.A_DEADBAND", 5}}},
      {{{"X", 3}}, {{"CROSSED.A_LIMITER", 10}, {"DEAD.A_DEADBAND", 1}, {"BACKLASH.A_DEADBAND", 5}}}}},
    {"filters",
     {{{}, {}},
      {{{"X", 1}}, {{"SLEW.RATE_LIMIT", 0.4f}, {"MEAN.RUNNING_AVG", 0.25f}, {"LAG.LAG", 0.01f / 2.01f}}},
      {{{"X", NAN}}, {{"SLEW.RATE_LIMIT", 0}}}}},
    {"tuning a lag takes effect at once",
     {{{{"X", 1}, {"Y", 3}, {"LAG.LAG_TAU", 3}}, {{"LAG.LAG", 0.01f / 6.01f}, {"LIVE_LAG.LAG_2", 0.01f / 6.01f}}}}},
    {"ramp",
     {{{{"A", 1}, {"X", 3.5f}}, {{"RAMP.RAMP", 3}, {"RAMP.MOVING_UP", 1}, {"RAMP.POS_SEL", 1}}},
      {{}, {{"RAMP.RAMP", 3.5f}, {"RAMP.MOVING_UP", 0}, {"RAMP.P_LIM_1", 1}}},
      {{{"RESET", 1}}, {{"RAMP.RAMP", 77}, {"PROP.PROP", 0}}},
      {{{"RESET", 0}, {"A", 0}}, {{"RAMP.RAMP", 3.5f}, {"RAMP.POS_SEL", 0}, {"PROP.PROP", 13}}},
      {{{"B", 1}}, {{"RAMP.RAMP", -1}, {"RAMP.POS_SEL", 3}, {"RAMP.MOVING_DN", 0}}}}},
    {"sample and tune",
     {{{{"ENTRY.TUNE", 150}}, {{"ENTRY.TUNE", 100}, {"ENTRY.LIMITED", 1}, {"CHOICE.SAMP_ITUNE", 3}}},
      {{{"A", 1}, {"X", 30}, {"N", 70}}, {{"ENTRY.SAMP_TUNE", 30}, {"ENTRY.LIMITED", 0}, {"CHOICE.TUNE", 66}}},
      {{{"X", 40}}, {{"ENTRY.SAMP_TUNE", 30}}}}},
    {"curve",
     {{{{"X", -4}}, {{"CURVE.CURVES_2", -1}, {"CURVE.LIMIT_ALM", 0}}},
      {{{"X", 45}}, {{"CURVE.CURVES_2", 15}}},
      {{{"X", 120}, {"CURVE.X_2", 50}}, {{"CURVE.CURVES_2", 160}, {"CURVE.FIRST_X_A", 2}, {"CURVE.LIMIT_ALM", 1}}}}},
    {"a force is let go at its rate",
     {{{{"A", 1}}, {{"FORCE.AO_FORCE", 25}}},
      {{{"A", 0}}, {{"FORCE.AO_FORCE", 15}, {"FORCE.FRC", 1}}},
      {{}, {{"FORCE.AO_FORCE", 5}}},
      {{}, {{"FORCE.AO_FORCE", 0}, {"FORCE.FRC", 0}}}}},
    {"selectors",
     {{{{"X", 1}, {"Y", 2}, {"N", 2}}, {{"PICK.A_MUX_N_1", 2}, {"SPREAD_OUT.OUT_2", 2}, {"SPREAD_OUT.OUT_3", 9}}},
      {{{"N", 4}}, {{"PICK.A_MUX_N_1", 2}, {"SPREAD_OUT.OUT_2", 1}, {"LAST.A_MUX_HSS", 1}, {"LIST.LIST_3", 0}}},
      {{{"A", 1}, {"B", 1}}, {{"LAST.A_MUX_HSS", 2.5f}, {"LAST.INT_SEL", 4}, {"LIST.LIST_3", 4}}},
      {{{"A", 0}}, {{"MESSAGE.MSG_SEL", 5}}}}},
};

TEST(BlockKinds, FollowTheirRules) {
  for (const Case& each : kCases) {
    Sample sample;
    for (const Step& step : each.steps) {
      // The length of the name decides the sheet: RESET, with five letters, becomes IN.TEST.RESET,
      // while LAG.LAG_TAU becomes K.LAG.LAG_TAU. A block and field that together take five letters
      // or fewer would be taken for an input.
      for (const auto& [name, value] : step.inputs) sample.set((name.size() <= 5 ? "IN.TEST." : "K.") + name, value);
      for (int pass = 0; pass < step.passes; ++pass) {
        sample.pass();
        for (const auto& [name, value] : step.expected) {
          // Allows for a few units in the last place, which quotients such as 0.01/2.01 need. The
          // step in the message counts from 0.
          EXPECT_FLOAT_EQ(sample.get("K." + name), value)
              << each.name << ", step " << &step - each.steps.data() << ", pass " << pass << ": " << name;
        }
      }
    }
  }
}

TEST(BlockKinds, StepActionsFollowTheirQualifiers) {
  // One character is one pass of 10 ms. The step is active in passes 1 to 4 and again in pass 7,
  // counted from 0, and the reset comes in pass 9.
  const std::string active = "01111001000", reset = "00000000010";
  // The action's time is 0.015 s, so it runs out in the second pass after a start. Qualifier 3 is
  // therefore on in passes 1 and 2, and 4 only from pass 3. Qualifier 2 stays on from pass 1 until
  // the reset in pass 9. The single pass 7 is too short for 4 but enough for 5, which gives one
  // pass at each start. 8 does not start again in pass 7, as no reset has come before it. 6 and 7
  // give the same output for this input.
  const std::map<int, std::string> outputs{
      {1, "01111001000"}, {2, "01111111100"}, {3, "01100001000"}, {4, "00011000000"}, {5, "01000001000"},
      {6, "00011111100"}, {7, "00011111100"}, {8, "01100000000"}, {9, "00000000000"},
  };
  for (const auto& [qualifier, expected] : outputs) {
    Sample sample;
    // Set before the first pass, so that the whole sequence runs under one qualifier.
    sample.set("K.ACTION.ACT_Q", static_cast<float>(qualifier));
    std::string seen;
    for (size_t k = 0; k < active.size(); ++k) {
      sample.set("IN.TEST.A", active[k] == '1');
      sample.set("IN.TEST.RESET", reset[k] == '1');
      sample.pass();
      // Collecting the outputs in one string lets a failure show the whole course at once.
      seen += sample.get("K.ACTION.B_ACTION") != 0 ? '1' : '0';
    }
    EXPECT_EQ(seen, expected) << "qualifier " << qualifier;
    // Qualifiers 1 to 8 are reported as they are, and 9 as 0.
    EXPECT_EQ(sample.get("K.ACTION.ACT_OUT"), qualifier % 9);
  }
}

TEST(BlockKinds, TextsAreChosenByNumberAndByFlag) {
  Sample sample;
  // Reads the text slot directly, because get() gives 0 for anything that is not a number.
  const auto shown = [&](const char* name) { return sample.values.at<TextSlot>(sample.slotOf(name)).view(); };
  // The list has words for 1 and 3 only, so 0 and 2 fall to the default. The text reaches SHOWN
  // through EITHER, whose number is fixed at 1.
  for (const auto& [number, words] :
       std::map<float, std::string>{{0, "other"}, {1, "one"}, {2, "other"}, {3, "three"}}) {
    sample.set("IN.TEST.N", number);
    sample.pass();
    EXPECT_EQ(shown("K.SHOWN.S_SW"), words);
  }
  EXPECT_EQ(shown("K.MESSAGE.B_TO_STR"), "quiet");
}

// X stays at 0 and the setpoint is 5, so the error is 5. That is beyond the threshold of 4, and
// the output goes to 101, above the bus, where a low select does not take it. With the threshold
// at 6 the same error lies within it, and the output returns to the bus plus the proportional
// part, 30 + 2 * 5 = 40.
TEST(BlockKinds, PidStaysBesideTheBusAndLeavesItBeyondItsThreshold) {
  Sample sample;
  sample.set("IN.TEST.Y", 30);
  for (int pass = 0; pass < 1000; ++pass) sample.pass();
  EXPECT_EQ(sample.get("K.PID.PID_2"), 101);
  sample.set("K.PID.THRESH", 6);
  sample.pass();
  EXPECT_NEAR(sample.get("K.PID.PID_2"), 30 + 2 * 5, 0.1);
}

TEST(BlockKinds, TuningPidHandsEachTermToItsOwnTuner) {
  using blocks::TunerStatus;
  // Must match the terms of TUNED in the diagram one for one. The values differ from each other,
  // so a term wired to the wrong place makes the two outputs part.
  blocks::OptiPidVars in{.process = 49.5f,
                         .setpoint = 50,
                         .droop = 0.5f,
                         .gains = {0.75f, 0.2f, 100},
                         .bus = 50,
                         .selected = true,
                         .tuner = {.PRC_MV_LMT = 6,
                                   .OUT_MV_LMT = 10,
                                   .DRP_MV_LMT = 1,
                                   .RESP_TM_LMT = 15,
                                   .P_PI_PID = blocks::Structure::PI,
                                   .FAST_SLOW = 40,
                                   .PROC_TYPE = blocks::ProcessType::SlowDirect,
                                   .DRP_REF = 0.25f},
                         .period = 0.01f};
  blocks::OptiPidState state;
  blocks::OptiPidOutputs out;
  Sample sample;
  // Selects the bus for the block, as .selected does for the bare rule.
  sample.set("IN.TEST.A", 1);

  // The block and the bare rule see the same plant: a valve lag before an inertia.
  float valve = 50;
  // The limit of 100,000 passes ends the loop if the tuner never completes; the status compared
  // below then fails the test.
  for (int pass = 0; pass < 100'000 && out.OPTI_STATUS != TunerStatus::Complete; ++pass) {
    // Off in the first pass and on from the second, so both sides see the enable rise.
    in.enable = pass > 0;
    // The block gets its inputs before the plant moves on, so that both sides compute from the
    // same numbers.
    sample.set("IN.TEST.B", in.enable);
    sample.set("IN.TEST.X", in.process);
    sample.set("IN.TEST.Y", in.bus);
    sample.pass();
    blocks::pid_opti(in, state, out);
    ASSERT_EQ(out.OPTI_FAULT, blocks::TunerFault::None) << pass;
    // Exact equality, checked in every pass: the loop is fed from the bare rule's output alone, so
    // the first difference belongs to the block and is not carried round.
    ASSERT_EQ(sample.get("K.TUNED.PID_OPTI"), out.PID_OPTI) << pass;
    in.bus = out.PID_OPTI;
    valve += (in.bus - valve) * in.period / 0.5f;
    // First-order, with a gain of 2 and a time constant of 4 s behind the valve's 0.5 s. It rests
    // at 49.5 with the valve at 50, and would settle at 51.5 with the valve at 51.
    in.process += (49.5f + 2 * (valve - 50) - in.process) * in.period / 4;
  }
  const std::pair<std::string, float> results[] = {{"OPTI_STATUS", 16},        {"OPTI_ALARM", out.OPTI_ALARM},
                                                   {"OPTI_MON", out.OPTI_MON}, {"CALC_P", out.CALC_P},
                                                   {"CALC_I", out.CALC_I},     {"CALC_SDR", 100},
                                                   {"PROC_ERR", out.PROC_ERR}};
  for (const auto& [field, expected] : results) EXPECT_EQ(sample.get("K.TUNED." + field), expected) << field;
  // The same loop with its tuner never enabled must not have moved on.
  EXPECT_EQ(sample.get("K.UNTUNED.OPTI_STATUS"), 1);

  sample.set("IN.TEST.RESET", 1);
  sample.pass();
  EXPECT_EQ(sample.get("K.TUNED.OPTI_FAULT"), 1);
}

// Seven passes of 0.16 s make 1.12 s. The carry into the second drops the 0.12, so the eighth pass
// leaves 1 s and 160000 microseconds, while OUT_1 shows the full 1.28.
TEST(BlockKinds, ElapsedTimeDropsTheFractionAtEachCarry) {
  Sample sample;
  for (int pass = 0; pass < 8; ++pass) sample.pass(RateGroup::R160);
  EXPECT_EQ(sample.values.at<HVTime>(sample.slotOf("K.RUN_TIME.ELAP_TIME")), (HVTime{1, 160000}));
  EXPECT_FLOAT_EQ(sample.get("K.RUN_TIME.OUT_1"), 1.28f);
}

}  // namespace
}  // namespace kest
