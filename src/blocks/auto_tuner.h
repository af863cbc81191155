// The auto-tuner. It lets the process settle, makes it oscillate, works out gains from the oscillation, and refines
// them with two setpoint steps. While it is not enabled it is a plain PID with the operator's gains.
#pragma once

#include <optional>

#include "blocks/auto_tuner_analysis.h"

namespace kest::blocks {

inline Gains<double> widened(const Gains<float>& gains) {
  return {double{gains.p}, double{gains.i}, double{gains.sdr}};
}

// One pass of the law, with an output of 0 to 100 %. With `bumplessFrom` the law starts anew from that output.
double PID_2_OPTI(const OptiPidVars& in, double setpoint, const Gains<double>& gains, LawState<double>& state,
                  std::optional<double> bumplessFrom = std::nullopt);

// What the tuner carries from pass to pass, whether it is tuning or not.
struct LoopState {
  bool initialised = false;
  LawState<double> law;
  double filteredMeasurement = 0;
  double previousMeasurement = 0;
  double meanOutput = 0;
  double previousOutput = 0;
};

class AutoTuner {
 public:
  struct Result {
    double output;
    double setpointInUse;
    Gains<double> calculated;
    TunerStatus status;
    int32_t alarms;
    TunerFault fault;
    double monitor;  // in turn: the first step, the frequency, the relative dead time, the first step test's verdict
  };

  // One pass. `inputFault` is what the caller found wrong with the inputs.
  Result RunOptiPID(const OptiPidVars& in, bool clearEdge, TunerFault inputFault, LoopState& loop);

 private:
  static constexpr double kLightestFilter = 0.3;

  struct Pass;

  void initialise(Pass& pass);
  void idle(Pass& pass);
  void tune(Pass& pass);
  void settle(Pass& pass);
  void startRelayTest(Pass& pass);
  void oscillate(Pass& pass);
  void adoptAnalysis(Pass& pass);
  void holdOutput(Pass& pass);
  void takeBaseline(Pass& pass, TunerStatus next);
  bool stepSetpoint(Pass& pass, double size);
  void refineIntegralGain(Pass& pass);
  void judgeStepResponse(Pass& pass);
  void supervise(Pass& pass);
  void abort(Pass& pass);
  double output(Pass& pass);
  TunerStatus status() const;
  void enter(TunerStatus phase);

  TunerStatus phase_ = TunerStatus::Ready;
  TunerFault fault_ = TunerFault::None;
  int32_t alarms_ = 0;
  double monitor_ = 0;
  double timeInPhase_ = 0;      // s
  double timeSinceEnable_ = 0;  // s
  double filter_ = kLightestFilter;
  double outputBase_ = 0;  // the operating point around which the test runs
  Band measured_;          // while settling, and during a step test
  Band settledProcess_;
  RelayTest relay_;
  OscillationAnalysis analysis_;
  double testStep_ = 0;
  double baselineOutput_ = 0;
  double baselineMeasurement_ = 0;
};

}  // namespace kest::blocks
