// The auto-tuning PID block: limits and watches the tuner's inputs, and publishes its results.
#pragma once

#include "blocks/auto_tuner.h"

namespace kest::blocks {

// The state that a standby CPU needs in order to follow, in the precision of the value memory.
struct OptiPidMirror {
  bool initialised = false;
  LawState<float> law;
  float filteredMeasurement = 0.0f;
  float meanOutput = 0.0f;
  bool previousClear = false;
  bool previousEnable = false;
};

struct OptiPidOutputs {
  float PID_OPTI = 0.0f;  // %
  float PROC_ERR = 0.0f;
  float CALC_P = 0.0f;
  float CALC_I = 0.0f;
  float CALC_SDR = 0.0f;
  float OPTI_MON = 0.0f;
  TunerStatus OPTI_STATUS = TunerStatus::Off;
  int32_t OPTI_ALARM = 0;                    // TunerAlarm bits
  TunerFault OPTI_FAULT = TunerFault::None;  // the first since the enable
  float setpointInUse = 0.0f;
  OptiPidMirror mirror;
};

struct OptiPidState {
  AutoTuner tuner;
  LoopState loop;
  bool previousClear = false;
  bool previousEnable = false;
  OptiPidVars atEnable;
  TunerFault inputFault = TunerFault::None;
  TunerFault latchedFault = TunerFault::None;
};

enum class OptiPidMode {
  Control,  // runs the tuner, and writes the mirror
  Follow,   // takes its state from the mirror, and runs the law alone
};

// One pass.
void pid_opti(const OptiPidVars& inputs, OptiPidState& state, OptiPidOutputs& out,
              OptiPidMode mode = OptiPidMode::Control);

}  // namespace kest::blocks
