/*
 * Runs one control pass per call of RunOptiPID: it filters the measurement, moves the tuning
 * phases on or idles, and only then works out the output. The phases hold the output, let the
 * relay test drive it, and hand over to the PID law with the analysed gains for two setpoint
 * steps. A phase acts on the law through Pass, by changing the setpoint or asking for a bumpless
 * start. A fault lasts until a pass without enable resets the tuner, and meanwhile the operator's
 * gains control.
 */
#include "blocks/auto_tuner.h"

namespace kest::blocks {
namespace {

constexpr law::SlowestReset<double> kSlowestReset{.rate = 0.00001, .time = 99999.99999999999};
constexpr double kMeanOutputFilter = 0.005;
constexpr double kLeastRelativeNoise = 0.0005;
constexpr double kSmallestFirstStep = 0.5;    // %
constexpr double kResponseTimesPerTest = 40;  // before the relay test is given up

}  // namespace

double PID_2_OPTI(const OptiPidVars& in, double setpoint, const Gains<double>& gains, LawState<double>& state,
                  std::optional<double> bumplessFrom) {
  const bool proportionalOnly = in.tuner.P_PI_PID == Structure::P;
  const auto k = law::coefficients(gains, double{in.period}, in.rateForm, proportionalOnly, kSlowestReset);
  const double error = setpoint - (double{in.process} + double{in.droop});
  if (bumplessFrom) {
    // The third value is the starting output less the proportional share: from 40 % with a gain of
    // 2 and an error of 3 it is 34, and 34 + 2 * 3 gives 40 again.
    state = {error, error, std::clamp(*bumplessFrom, kLowestOutput, kHighestOutput) - k.gain * error, *bumplessFrom};
  } else {
    law::advance(state, k, error, double{in.bus}, in.rateForm);
  }
  return law::output(state, k, {kLowestOutput, kHighestOutput, in.selectMode, in.selected, double{in.threshold}});
}

// The inputs of one pass as the process type has the tuner see them, and what the phases ask of the law.
struct AutoTuner::Pass {
  const OptiPidVars& in;
  LoopState& loop;
  const double measurement{in.tuner.watchesDroop() ? in.droop : in.process};
  const double reference{in.tuner.watchesDroop() ? in.tuner.DRP_REF : in.setpoint};
  const double moveLimit{in.tuner.watchesDroop() ? in.tuner.DRP_MV_LMT : in.tuner.PRC_MV_LMT};
  const double stepDirection = moveLimit < 0 ? -1 : 1;
  const double responseTime{in.tuner.RESP_TM_LMT};

  double setpoint{in.setpoint};
  std::optional<double> bumplessFrom{};
};

AutoTuner::Result AutoTuner::RunOptiPID(const OptiPidVars& in, bool clearEdge, TunerFault inputFault, LoopState& loop) {
  Pass pass{in, loop};
  if (!loop.initialised) initialise(pass);
  loop.filteredMeasurement += filter_ * ((pass.measurement + loop.previousMeasurement) / 2 - loop.filteredMeasurement);
  loop.previousMeasurement = pass.measurement;

  if (in.enable) {
    if (clearEdge) fault_ = TunerFault::ClearToggled;
    tune(pass);
    if (fault_ == TunerFault::None) supervise(pass);
    fault_ = std::max(fault_, inputFault);
    if (fault_ != TunerFault::None) abort(pass);
  } else {
    idle(pass);
    if (clearEdge) pass.bumplessFrom = double{in.bus};
  }

  const double demand = output(pass);
  loop.meanOutput += kMeanOutputFilter * ((demand + loop.previousOutput) / 2 - loop.meanOutput);
  loop.previousOutput = demand;
  return {demand, pass.setpoint, analysis_.gains, status(), alarms_, fault_, monitor_};
}

// Assigning a fresh tuner also drops faults, alarms, phase and gains. The loop's history starts at
// the bus value and the present measurement, so neither filter has a jump to work off.
void AutoTuner::initialise(Pass& pass) {
  const double bus{pass.in.bus};
  *this = {};
  outputBase_ = bus;
  pass.loop = {.initialised = true,
               .law = {.integrator = bus, .previousBus = bus},
               .filteredMeasurement = pass.measurement,
               .previousMeasurement = pass.measurement,
               .meanOutput = bus,
               .previousOutput = bus};
}

void AutoTuner::idle(Pass& pass) {
  // Read before initialise, which overwrites the mean with the bus; otherwise the end of a tuning
  // run would lose the long-term operating point.
  const double meanOutput = pass.loop.meanOutput;
  if (phase_ != TunerStatus::Ready) {
    initialise(pass);
    pass.bumplessFrom = double{pass.in.bus};
  }
  pass.loop.filteredMeasurement = pass.measurement;
  outputBase_ = meanOutput;
}

void AutoTuner::tune(Pass& pass) {
  using enum TunerStatus;
  if (phase_ == Ready || pass.in.restart) {
    enter(Settling);
    timeSinceEnable_ = 0;
    filter_ = kLightestFilter;
    measured_ = settledProcess_ = {};
    analysis_ = {};
  }

  const bool timeIsUp = timeInPhase_ >= pass.responseTime;
  switch (phase_) {
    case Settling: return settle(pass);
    case StepUp:
    case StepDown: return oscillate(pass);
    case Calculating: return holdOutput(pass);
    case FirstBaseline: return takeBaseline(pass, FirstStepTest);
    case FirstStepTest:
      if (stepSetpoint(pass, testStep_)) refineIntegralGain(pass);
      return;
    case FirstStepReturn: return takeBaseline(pass, SecondBaseline);
    case SecondBaseline: return takeBaseline(pass, SecondStepTest);
    case SecondStepTest:
      if (stepSetpoint(pass, 2 * testStep_)) judgeStepResponse(pass);
      return;
    case SecondStepReturn:
      if (timeIsUp) enter(FinalSettling);
      return;
    case FinalSettling:
      if (timeIsUp) enter(Complete);
      return;
    default: return;
  }
}

// Waits for one window with the output held, and measures the noise in the next.
void AutoTuner::settle(Pass& pass) {
  // With a response time of 100 s the window is 10 s, or 50 s if settlesSlowly holds. At 10 s,
  // noise is gathered from 10 to 20 s and the relay test starts at 20 s.
  const double window = pass.responseTime / (pass.in.tuner.settlesSlowly() ? 2 : 10);
  if (timeInPhase_ >= 2 * window) {
    startRelayTest(pass);
  } else if (timeInPhase_ >= window) {
    measured_.include(pass.loop.filteredMeasurement);
    settledProcess_.include(double{pass.in.process});
  }
}

void AutoTuner::startRelayTest(Pass& pass) {
  const double noiseBand = std::max(measured_.width(), kLeastRelativeNoise * pass.reference);
  // The relay test is still set up, but RunOptiPID sees the fault and aborts before the output is
  // worked out.
  if (noiseBand > std::abs(pass.moveLimit) / 10) fault_ = TunerFault::MoveLimitTooLow;

  const double measurement = pass.loop.filteredMeasurement;
  const double outputLimit{pass.in.tuner.OUT_MV_LMT};
  // Five noise bands as a percentage of the measurement: a band of 2 at 500 asks for a step of 2
  // %. The output limit is applied last, so it wins even over the smallest first step.
  const double wanted = measurement == 0 ? outputLimit : 500 * noiseBand / measurement;
  const double step = std::min(std::max(wanted, kSmallestFirstStep), outputLimit);
  monitor_ = step;
  relay_ = RelayTest({outputBase_, step, noiseBand, pass.reference, settledProcess_, measurement < pass.reference});
  enter(relay_.upward() ? TunerStatus::StepUp : TunerStatus::StepDown);
}

void AutoTuner::oscillate(Pass& pass) {
  // Each change of side enters a phase again, which restarts timeInPhase_; the relay test thus
  // times single half-cycles by it.
  if (relay_.step({pass.loop.filteredMeasurement, double{pass.in.process}, timeSinceEnable_, timeInPhase_},
                  pass.in.tuner)) {
    enter(relay_.upward() ? TunerStatus::StepUp : TunerStatus::StepDown);
  }
  alarms_ |= relay_.alarms();

  if (relay_.recordIsFull() || timeSinceEnable_ > kResponseTimesPerTest * pass.responseTime) {
    fault_ = TunerFault::Timeout;
  } else if (relay_.readyForAnalysis()) {
    adoptAnalysis(pass);
  }
}

void AutoTuner::adoptAnalysis(Pass& pass) {
  analysis_ = relay_.steadiedTooLate() ? OscillationAnalysis{.fault = TunerFault::ImplausibleResponse}
                                       : analyseOscillation(relay_.oscillation(), relay_.noiseBand(), pass.in);
  if (analysis_.fault != TunerFault::None) {
    fault_ = analysis_.fault;
    return;
  }
  alarms_ |= analysis_.alarms;
  monitor_ = analysis_.frequency;
  filter_ = std::min(20 * double{pass.in.period} / pass.responseTime, kLightestFilter);
  // The second test doubles this step, so the cap of a quarter keeps it within half the move
  // limit.
  testStep_ = std::min(std::max(relay_.noiseBand(), analysis_.largestSwing / 5), std::abs(pass.moveLimit) / 4);
  enter(TunerStatus::Calculating);
}

// A quarter of a period more at the last level leaves the process near the reference for the hand-over.
void AutoTuner::holdOutput(Pass& pass) {
  if (timeInPhase_ < analysis_.meanPeriod / 4) return;
  monitor_ = analysis_.relativeDeadTime;
  // The law has not run since settling began, so its state is stale and it must start anew from
  // the operating point.
  pass.bumplessFrom = outputBase_;
  enter(TunerStatus::FirstBaseline);
}

// Overwrites the baseline every pass, so the values of the last pass before the step remain. It
// also collapses measured_ to one sample, which the step test then widens.
void AutoTuner::takeBaseline(Pass& pass, TunerStatus next) {
  measured_ = {pass.measurement, pass.measurement};
  baselineOutput_ = pass.loop.previousOutput;
  baselineMeasurement_ = pass.loop.filteredMeasurement;
  if (timeInPhase_ >= pass.responseTime) enter(next);
}

// Returns whether the step has lasted its time.
bool AutoTuner::stepSetpoint(Pass& pass, double size) {
  pass.setpoint += pass.stepDirection * size;
  measured_.include(pass.measurement);
  return timeInPhase_ >= pass.responseTime;
}

// A process that regulates itself needs a lasting change of output to follow a step, and bears more integral action.
void AutoTuner::refineIntegralGain(Pass& pass) {
  enter(TunerStatus::FirstStepReturn);
  const double moved = pass.loop.filteredMeasurement - baselineMeasurement_;
  if (moved == 0) {
    fault_ = TunerFault::ImplausibleResponse;
    return;
  }
  const double staticRatio = std::abs((pass.loop.previousOutput - baselineOutput_) / moved);
  // An oscillation ratio ten times the static one gives about 0 and a gain factor of 1; 5.5 times
  // gives 2 and a factor of 1.5; equal ratios give 4 and a factor of 2.
  monitor_ = staticRatio == 0 ? 0 : -0.444444 * analysis_.ratio / staticRatio + 4.444444;
  const double factor = std::clamp(0.25 * monitor_ + 1, 1.0, 2.0);
  analysis_.gains.i *= (double{pass.in.tuner.FAST_SLOW} * 0.0075 + 0.5) * factor;
}

void AutoTuner::judgeStepResponse(Pass& pass) {
  enter(TunerStatus::SecondStepReturn);
  // The step was twice testStep_: with a testStep_ of 2 the setpoint moved by 4, and reaching more
  // than 6 counts as overshoot, less than 2 as sluggish. Both are alarms and leave the run going.
  const double reached = pass.stepDirection < 0 ? pass.reference - measured_.low : measured_.high - pass.reference;
  if (reached > 3 * testStep_) alarms_ |= kStepOvershoot;
  if (reached < testStep_) alarms_ |= kStepSluggish;
}

void AutoTuner::supervise(Pass& pass) {
  const OptiPidVars& in = pass.in;
  // The law balances process plus droop against the setpoint, so with the droop at DRP_REF the
  // process belongs at the setpoint less DRP_REF.
  const double centre = double{in.setpoint} - (in.tuner.watchesDroop() ? double{in.tuner.DRP_REF} : 0);
  if (std::abs(double{in.process} - centre) > double{std::abs(in.tuner.PRC_MV_LMT)}) {
    fault_ = TunerFault::ProcessMovedTooFar;
  }
  if (in.droopIsSupervised && std::abs(in.droop - in.tuner.DRP_REF) > std::abs(in.tuner.DRP_MV_LMT)) {
    fault_ = TunerFault::DroopMovedTooFar;
  }
  // The clocks advance after the phase has acted, so a phase entered in this pass already counts
  // one period at the next.
  if (phase_ < TunerStatus::Complete) {
    timeInPhase_ += double{in.period};
    timeSinceEnable_ += double{in.period};
  }
}

void AutoTuner::abort(Pass& pass) {
  pass.setpoint = double{pass.in.setpoint};
  // Later passes only drop the setpoint step; a bumpless start in each would keep the law from
  // ever moving off outputBase_.
  if (phase_ == TunerStatus::Aborted) return;
  pass.bumplessFrom = outputBase_;
  enter(TunerStatus::Aborted);
}

double AutoTuner::output(Pass& pass) {
  using enum TunerStatus;
  if (phase_ == Settling) return outputBase_;
  if (phase_ == StepUp || phase_ == StepDown || phase_ == Calculating) return relay_.level();
  const Gains<double> gains = phase_ == Ready || phase_ == Aborted ? widened(pass.in.gains) : analysis_.gains;
  return PID_2_OPTI(pass.in, pass.setpoint, gains, pass.loop.law, pass.bumplessFrom);
}

TunerStatus AutoTuner::status() const {
  if (phase_ == TunerStatus::StepUp && relay_.oscillates()) return TunerStatus::StepUpToThreshold;
  if (phase_ == TunerStatus::StepDown && relay_.oscillates()) return TunerStatus::StepDownToThreshold;
  return phase_;
}

void AutoTuner::enter(TunerStatus phase) {
  phase_ = phase;
  timeInPhase_ = 0;
}

}  // namespace kest::blocks
