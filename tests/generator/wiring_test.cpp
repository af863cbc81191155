/*
 * Runs the generated sample program pass by pass and checks what its blocks and its chart hold
 * afterwards. A Sample carries the values and the directory of names: a test sets inputs, lets a
 * rate group pass and reads the results by name. Where several rate groups take part, the test
 * makes the copies between them by hand, so that it decides what each has seen. The last two tests
 * look names up, first in all their forms and then under the rules for configuration files.
 */
#include "generated/handles.h"
#include "generator/sample.h"

namespace kest {
namespace {

TEST(Wiring, TasksComeFirstAndThenDataFlow) {
  Sample sample;
  // A is true in passes 1 and 2 alone, so GATED ends at 2. Of the others, 5 is a value from the
  // same pass and 4 one that is a pass old.
  for (int pass = 1; pass <= 5; ++pass) {
    sample.set("IN.TEST.A", pass <= 2);
    sample.pass();
  }
  EXPECT_EQ(sample.get("ORDER.STATED_FIRST.A_NAME"), 5);
  EXPECT_EQ(sample.get("ORDER.PREVIOUS.A_NAME"), 4);
  EXPECT_EQ(sample.get("ORDER.EARLIER_TASK.A_NAME"), 4);
  EXPECT_EQ(sample.get("ORDER.GATED.A_NAME"), 2);
  // These are already what the next pass will see.
  EXPECT_EQ(sample.get("ORDER.ONE_BACK.ZMINUS1"), 5);
  EXPECT_EQ(sample.get("ORDER.TWO_BACK.ZMINUS1"), 4);
}

TEST(Wiring, OtherGroupsSeeOnlyWhatWasCopiedForThem) {
  Sample sample;
  const auto copy = [&](RateGroup slow) { generated::program().move_vals[0][indexOf(slow)](sample.values); };
  sample.pass();
  sample.pass(RateGroup::R40);
  EXPECT_EQ(sample.get("ORDER.AT_40.A_NAME"), 0);

  copy(RateGroup::R40);
  sample.pass();
  sample.pass(RateGroup::R40);
  sample.pass();
  // The copy was made after the first pass, so R40 sees 1 although a second pass has run since.
  // Its result has not been copied back yet, hence the 0 below.
  EXPECT_EQ(sample.get("ORDER.AT_40.A_NAME"), 1);
  EXPECT_EQ(sample.get("ORDER.ROUND_TRIP.A_NAME"), 0);
  EXPECT_EQ(sample.values[generated::passesAt20], 0);

  copy(RateGroup::R20);
  copy(RateGroup::R40);
  sample.pass();
  EXPECT_EQ(sample.get("ORDER.ROUND_TRIP.A_NAME"), 1);
  // Three passes had run when the copy for R20 was made; the fourth, which came after it, shows in
  // the next value alone.
  EXPECT_EQ(sample.values[generated::passesAt20], 3);
  EXPECT_EQ(sample.values.at<float>(generated::mixed[0]), 4);
}

TEST(Wiring, AChartTakesItsFirstTrueTransitionAtTheEndOfThePass) {
  Sample sample;
  const auto after = [&](bool a, bool b, bool reset) {
    sample.set("IN.TEST.A", a);
    sample.set("IN.TEST.B", b);
    sample.set("IN.TEST.RESET", reset);
    sample.pass();
    std::string active;
    // The names are joined, so two active steps would show as IDLERUN and none as an empty text.
    for (const std::string step : {"IDLE", "RUN", "TEST"})
      active += sample.get("CHART." + step + ".SFC_STEP") ? step : "";
    return active;
  };
  EXPECT_EQ(after(false, false, false), "IDLE");
  // With all inputs true, RUN wins over TEST, which B alone reaches below, and RESET does not lead
  // on to IDLE in the same pass.
  EXPECT_EQ(after(true, true, true), "RUN");
  EXPECT_EQ(after(false, false, false), "RUN");
  EXPECT_FLOAT_EQ(sample.get("CHART.RUN.ACTIVETIME"), 0.01f);
  EXPECT_EQ(after(false, true, true), "IDLE");
  EXPECT_EQ(after(false, true, false), "TEST");
  EXPECT_EQ(after(false, false, false), "TEST");  // its condition comes from a later task
  EXPECT_EQ(after(false, false, false), "IDLE");
}

TEST(Names, EveryFormResolves) {
  Sample sample;
  EXPECT_EQ(sample.slotOf("PLANT.PUMP.QT_SPEED"), sample.slotOf("_ub7.SPEED.IN"));
  EXPECT_EQ(sample.slotOf("PLANT.PUMP.SPEED_OUT"), sample.slotOf("PLANT.PUMP.SPEED.A_NAME"));
  EXPECT_EQ(sample.slotOf("PANEL.QT_POLES"), sample.slotOf("PLANT.PUMP.MOTOR.POLES.IN"));
  EXPECT_EQ(sample.directory.get_block_name(sample.slotOf("PANEL.QT_POLES")), "_ub8.POLES.IN");
  sample.pass(RateGroup::R160);
  EXPECT_EQ(sample.get("PANEL.A:B!.A_NAME"), 3);
  sample.directory.forEachName([&](const std::string& name, const DirectoryRow& row) {
    EXPECT_EQ(sample.directory.resolve(name), &row) << name;
  });
}

TEST(Names, ConfigurationFilesHaveNarrowerRules) {
  using Status = Directory::Status;
  const Sample sample;
  // Two of the names that are not found here, PLANT.PUMP.MOTOR.POLES.IN and PANEL.QT_POLES, do
  // resolve in the test above; their slot is reached as _ub8.POLES.IN.
  const std::tuple<const char*, char, Status> cases[] = {
      {"PLANT.PUMP.QT_SPEED", 'A', Status::Found},
      {"PLANT.PUMP.SPEED.IN", 0, Status::Found},
      {"_ub8.POLES.IN", 'I', Status::Found},
      {"PLANT.PUMP.SPEED.IN", 'I', Status::WrongKind},
      {"K.LAG.LAG_TAU", 0, Status::WrongKind},
      {"PLANT.PUMP.MOTOR.POLES.IN", 0, Status::NotFound},
      {"PANEL.QT_POLES", 0, Status::NotFound},
      {"K.DELAY.onElapsed", 0, Status::NotFound},
      {"PANEL", 0, Status::NotFound},
      {"PANEL.", 0, Status::NotFound},
  };
  for (const auto& [name, kind, status] : cases) {
    EXPECT_EQ(sample.directory.get_dbug_address(name, kind).status, status) << name;
  }
  EXPECT_EQ(sample.directory.get_dbug_address("_ub8.POLES.IN", 0, true).status, Status::NotWriteable);
}

}  // namespace
}  // namespace kest
