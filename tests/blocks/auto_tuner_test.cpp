// The auto-tuning PID in closed loop with a simulated plant.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>

#include "blocks/opti_pid.h"

namespace kest::blocks {
namespace {

// The controller's period and also the step of the simulated plant, so both advance by the same
// time in each pass.
constexpr float kPeriod = 0.01f;

// A valve lag, a dead time and a slow inertia, at rest at 50 %. In droop the plant is the load on a stiff grid.
class TunedLoop {
 public:
  // In droop the error at rest is also zero: the setpoint of 52.5 less the process of 50 less a
  // droop of 0.05 x 50 = 2.5. A tuning thus starts from a steady loop in each type.
  explicit TunedLoop(ProcessType type = ProcessType::Direct) {
    in.tuner.PROC_TYPE = type;
    if (in.tuner.watchesDroop()) {
      in.tuner.DRP_REF = 2.5f;
      in.setpoint = 52.5f;
    }
    // The first pass needs a process value, which the initialiser of the inputs leaves out.
    measure();
    run(5);
  }

  void run(float seconds) {
    // Rounded, since a quotient such as 0.1 / 0.01 may fall just short of 10 in float and would
    // lose a pass if cut off.
    for (float passes = std::round(seconds / kPeriod); passes > 0; --passes) {
      pid_opti(in, state, out);
      statuses.insert(static_cast<int>(out.OPTI_STATUS));
      outputs.include(double{out.PID_OPTI});
      in.bus = out.PID_OPTI;
      // The new output joins before the oldest is read, so with 20 values waiting the valve sees
      // each output 20 passes, or 0.2 s, late.
      pipe_.push_back(in.bus);
      valve_ += (pipe_.front() - valve_) * kPeriod / 0.3f;
      pipe_.pop_front();
      // A lag of 4 s towards 50 plus the gain times the valve's distance from 50, less the load.
      // With a gain of 2 and a load of 20, the valve must stand at 60 to hold the plant at 50.
      plant_ += (50 + plantGain * (valve_ - 50) - load - plant_) * kPeriod / 4;
      measure();
    }
  }

  // Gives up after 1000 simulated seconds, so a tuner that hangs fails the caller's check on the
  // status instead of blocking the test. It leaves enable on, and a finished tuning returns to
  // Ready only when the caller takes it off.
  void tune() {
    in.enable = true;
    for (int k = 0; k < 10'000 && out.OPTI_STATUS != TunerStatus::Complete && out.OPTI_FAULT == TunerFault::None; ++k) {
      run(0.1f);
    }
  }

  OptiPidVars in{.setpoint = 50,
                 .gains = {0.5f, 0.2f, 100},
                 .bus = 50,
                 .selected = true,
                 .tuner = {.PRC_MV_LMT = 5, .OUT_MV_LMT = 10, .DRP_MV_LMT = 1, .RESP_TM_LMT = 15},
                 .period = kPeriod};
  OptiPidState state;
  OptiPidOutputs out;
  float plantGain = 2;
  float load = 0;
  // Collects every status since construction. A set shows which were visited, but not in what
  // order.
  std::set<int> statuses;
  Band outputs;

 private:
  void measure() {
    in.process = in.tuner.watchesDroop() ? 50 : plant_;
    in.droop = in.tuner.watchesDroop() ? 0.05f * plant_ : 0;
  }

  // The parentheses matter: in braces this would be a queue of the two values 20 and 50.
  std::deque<float> pipe_ = std::deque<float>(20, 50.0f);
  float valve_ = 50;
  float plant_ = 50;
};

TEST(AutoTuner, FindsGainsThatHoldThePlant) {
  for (auto type : {ProcessType::Direct, ProcessType::Droop, ProcessType::SlowDirect}) {
    for (auto structure : {Structure::PI, Structure::PID}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(type) << " " << static_cast<int>(structure));
      TunedLoop loop(type);
      loop.in.tuner.P_PI_PID = structure;
      loop.tune();
      ASSERT_EQ(loop.out.OPTI_FAULT, TunerFault::None);
      ASSERT_EQ(loop.out.OPTI_STATUS, TunerStatus::Complete);
      for (int status : {1, 2, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15})
        EXPECT_TRUE(loop.statuses.contains(status)) << status;
      // The resting output of 50, give or take the OUT_MV_LMT of 10.
      EXPECT_GE(loop.outputs.low, 40);
      EXPECT_LE(loop.outputs.high, 60);
      EXPECT_FLOAT_EQ(loop.out.CALC_SDR, structure == Structure::PID ? 6.8531f : 100.0f);

      // The gains found are put to work against a new load. The first 30 s let the loop settle;
      // the band is then emptied, so that its width over the next 30 s shows only an oscillation
      // that remains.
      loop.in.gains = {loop.out.CALC_P, loop.out.CALC_I, loop.out.CALC_SDR};
      loop.in.enable = false;
      loop.load = 20;
      loop.run(30);
      EXPECT_EQ(loop.out.OPTI_STATUS, TunerStatus::Ready);
      loop.outputs = {};
      loop.run(30);
      EXPECT_NEAR(loop.out.PROC_ERR, 0, 0.01);
      EXPECT_LT(loop.outputs.width(), 0.1);
    }
  }
}

// The relay test is the same whatever structure is asked for; the analysis and the law that takes over differ. The
// derivative stays on the side, feedback or input, on which the operator had it.
TEST(AutoTuner, EachStructureHasItsGainsAndItsLaw) {
  const struct {
    Structure structure;
    float proportional, integral;  // P to the PID's, and I to the frequency
    float feedbackSdr, inputSdr;
  } cases[] = {
      {Structure::P, 0.2f / 0.35f, 0, 100, 0.01f},
      {Structure::PI, 0.3f / 0.35f, 0.4f, 100, 0.01f},
      {Structure::PID, 1, 0.76f, 6.8531f, 0.1459f},
  };
  for (const float operatorSdr : {100.0f, 1.0f}) {
    float pidProportional = 0;
    // The PID case runs first because the other two are measured against its proportional gain.
    for (const auto& c : {cases[2], cases[0], cases[1]}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.structure) << " " << operatorSdr);
      TunedLoop loop;
      loop.in.gains.sdr = operatorSdr;
      loop.in.tuner.P_PI_PID = c.structure;
      loop.in.enable = true;
      // One pass at a time, so that the short calculating status is not stepped over and the
      // results are read as soon as they stand.
      while (loop.out.OPTI_STATUS != TunerStatus::Calculating && loop.out.OPTI_FAULT == TunerFault::None) {
        loop.run(kPeriod);
      }
      if (c.structure == Structure::PID) pidProportional = loop.out.CALC_P;
      EXPECT_NEAR(loop.out.CALC_P, c.proportional * pidProportional, 1e-6);
      EXPECT_FLOAT_EQ(loop.out.CALC_I, c.integral * loop.out.OPTI_MON);
      EXPECT_FLOAT_EQ(loop.out.CALC_SDR, operatorSdr > 1 ? c.feedbackSdr : c.inputSdr);

      while (loop.out.OPTI_STATUS == TunerStatus::Calculating) loop.run(kPeriod);
      ASSERT_EQ(loop.out.OPTI_STATUS, TunerStatus::FirstBaseline);
      if (c.structure == Structure::P) {
        // With no integrator to carry the operating point, the output falls to P times the error, and the process
        // falls out of its band.
        EXPECT_NEAR(loop.out.PID_OPTI, std::clamp(loop.out.CALC_P * loop.out.PROC_ERR, 0.0f, 100.0f), 1e-4);
        loop.run(60);
        EXPECT_EQ(loop.out.OPTI_STATUS, TunerStatus::Aborted);
        EXPECT_EQ(loop.out.OPTI_FAULT, TunerFault::ProcessMovedTooFar);
      } else {
        // With an integrator the new gains take over without a bump, and the output stays at its
        // resting value.
        EXPECT_NEAR(loop.out.PID_OPTI, 50, 1e-4);
        loop.tune();
        EXPECT_EQ(loop.out.OPTI_STATUS, TunerStatus::Complete);
      }
    }
  }
}

TEST(AutoTuner, FaultsAbortAndTheFirstStaysShown) {
  // Each disturbance is paired with the number of the fault it must raise. Number 17 changes the
  // setpoint and a limit in the same pass, and the setpoint's fault is the one expected.
  const std::pair<int, std::function<void(TunedLoop&)>> cases[] = {
      {1, [](TunedLoop& l) { l.in.clear = true; }},
      {5, [](TunedLoop& l) { l.load = 200; }},
      {6, [](TunedLoop& l) { l.plantGain = 0; }},
      {9, [](TunedLoop& l) { l.in.selected = false; }},
      {11, [](TunedLoop& l) { l.in.tuner.OUT_MV_LMT = 9; }},
      {16, [](TunedLoop& l) { l.in.gains.sdr = 0.5f; }},
      {17, [](TunedLoop& l) { l.in.setpoint = 51, l.in.tuner.DRP_MV_LMT = 2; }},
      {19, [](TunedLoop& l) { l.in.controllerFailed = true; }},
  };
  for (const auto& [fault, disturb] : cases) {
    SCOPED_TRACE(fault);
    TunedLoop loop;
    loop.in.enable = true;
    // The disturbance strikes a tuning that is already under way.
    loop.run(3.1f);
    disturb(loop);
    loop.tune();
    // Changing a limit after the abort must not replace the fault shown.
    loop.in.tuner.DRP_MV_LMT = 3;
    loop.run(1);
    EXPECT_EQ(loop.out.OPTI_STATUS, TunerStatus::Aborted);
    EXPECT_EQ(static_cast<int>(loop.out.OPTI_FAULT), fault);

    // One pass without enable clears the fault, even though the disturbance itself is still there.
    loop.in.enable = false;
    loop.run(kPeriod);
    EXPECT_EQ(loop.out.OPTI_STATUS, TunerStatus::Ready);
    EXPECT_EQ(loop.out.OPTI_FAULT, TunerFault::None);
  }
}

TEST(AutoTuner, RefusesAMoveLimitWithinTheNoise) {
  TunedLoop loop;
  loop.in.tuner.PRC_MV_LMT = 0.2f;
  loop.tune();
  EXPECT_EQ(loop.out.OPTI_FAULT, TunerFault::MoveLimitTooLow);
}

TEST(AutoTuner, ClearRestartsFromTheBus) {
  TunedLoop loop;
  loop.in.setpoint = 70;
  loop.in.bus = 33;
  loop.in.clear = true;
  loop.run(kPeriod);
  EXPECT_FLOAT_EQ(loop.out.PID_OPTI, 33);
  // Clear is still on, yet the output moves: 0.5 x 0.2 x an error of 20 x 0.01 s adds 0.02 to the
  // 33 taken from the bus.
  loop.run(kPeriod);
  EXPECT_NEAR(loop.out.PID_OPTI, 33.02, 0.001);
}

TEST(AutoTuner, AProcessValueThatIsNotANumberClosesTheOutputAndAborts) {
  TunedLoop loop;
  loop.in.enable = true;
  // It lasts a single pass, since run() measures the plant anew at its end. The loop then recovers
  // its setpoint, while the abort stands as long as enable is on.
  loop.in.process = NAN;
  loop.run(kPeriod);
  EXPECT_EQ(loop.out.PID_OPTI, 0);
  EXPECT_EQ(loop.out.OPTI_FAULT, TunerFault::ImplausibleResponse);
  loop.run(60);
  EXPECT_EQ(loop.out.OPTI_STATUS, TunerStatus::Aborted);
  EXPECT_NEAR(loop.out.PROC_ERR, 0, 0.1);
}

TEST(AutoTuner, AFollowerComputesTheLeadersOutputFromTheMirror) {
  TunedLoop leader;
  leader.load = 10;
  leader.run(2);
  OptiPidState state;
  OptiPidOutputs out = leader.out;
  // The follower has a fresh state and only a copy of the leader's outputs. It must go first,
  // because the leader's pass changes the inputs that both are to use.
  pid_opti(leader.in, state, out, OptiPidMode::Follow);
  leader.run(kPeriod);
  EXPECT_NEAR(out.PID_OPTI, leader.out.PID_OPTI, 1e-4);
}

// Periods of 2 s and a ratio of 5, with the noise band crossed at a slope that gives the wanted dead time.
TEST(AutoTuner, DeadTimeTradesProportionalForIntegralGain) {
  for (const auto& [deadTime, factor] : {std::pair{0.5, 1.0}, {0.6, 1.5}, {1.0, 3.0}}) {
    std::array<HalfCycle, RelayTest::kAnalysedHalfCycles> record;
    // Half cycles follow each other by 1 s. The second time lies 0.05 s before the first for a
    // dead time of 0.5 and coincides with it for 1.0, the steepest crossing.
    for (double time = 10; auto& half : record) half = {time, time - (1 - deadTime) / 10, 2, 10}, ++time;
    const auto result = analyseOscillation(record, 0.1, {.gains = {.sdr = 1}, .period = kPeriod});
    EXPECT_NEAR(result.gains.p, 0.35 * 5 / factor * 1.125, 1e-9);
    EXPECT_NEAR(result.gains.i, 0.76 * 0.5 * factor, 1e-9);
    EXPECT_EQ(result.gains.sdr, 0.1459);
    EXPECT_EQ(result.alarms, factor > 1 ? kHighDeadTime : 0);
  }
}

}  // namespace
}  // namespace kest::blocks
