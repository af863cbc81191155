#include "blocks/opti_pid.h"

namespace kest::blocks {
namespace {

OptiPidVars limited(OptiPidVars in) {
  in.gains = {std::clamp(in.gains.p, 0.0f, 9e20f), std::clamp(in.gains.i, 1e-5f, 50.0f),
              std::clamp(in.gains.sdr, 0.01f, 100.0f)};
  in.selectMode = std::clamp(in.selectMode, SelectMode::None, SelectMode::HighSelect);
  in.tuner.OUT_MV_LMT = std::clamp(in.tuner.OUT_MV_LMT, 0.0f, 100.0f);
  in.tuner.FAST_SLOW = std::clamp(in.tuner.FAST_SLOW, 0.0f, 200.0f);
  in.tuner.PROC_TYPE = std::clamp(in.tuner.PROC_TYPE, ProcessType::Direct, ProcessType::SlowDroop);
  return in;
}

// Of several faults in one pass, the last of this list is reported.
TunerFault checkInputs(const OptiPidVars& in, const OptiPidVars& atEnable, TunerFault fault) {
  using enum TunerFault;
  const TunerSettings& now = in.tuner;
  const TunerSettings& then = atEnable.tuner;
  const auto differs = [](float a, float b) { return a < b || a > b; };
  const std::pair<bool, TunerFault> checks[] = {
      {in.clear, ClearToggled},
      {in.rateForm, RateControl},
      {!in.selected, NotSelected},
      {differs(now.PRC_MV_LMT, then.PRC_MV_LMT), ProcessLimitChanged},
      {differs(now.OUT_MV_LMT, then.OUT_MV_LMT), OutputLimitChanged},
      {differs(now.RESP_TM_LMT, then.RESP_TM_LMT) && !now.settlesSlowly(), ResponseTimeChanged},
      {now.P_PI_PID != then.P_PI_PID, StructureChanged},
      {differs(now.FAST_SLOW, then.FAST_SLOW), FastSlowChanged},
      {differs(now.DRP_REF, then.DRP_REF), DroopReferenceChanged},
      {differs(now.DRP_MV_LMT, then.DRP_MV_LMT), DroopLimitChanged},
      {now.PROC_TYPE != then.PROC_TYPE, ProcessTypeChanged},
      {(in.gains.sdr - 1.0f) * (atEnable.gains.sdr - 1.0f) < 0.0f, SdrCrossedOne},
      {differs(in.setpoint, atEnable.setpoint), SetpointChanged},
      {in.controllerFailed, ControllerFailed},
  };
  for (const auto& [found, code] : checks) {
    if (found) fault = code;
  }
  return fault;
}

// Returns whether any state had to be cleared.
bool clearNonFinite(LoopState& loop) {
  bool cleared = false;
  for (double* value :
       {&loop.law.leadLag, &loop.law.integrator, &loop.filteredMeasurement, &loop.meanOutput, &loop.previousOutput}) {
    if (std::isfinite(*value)) continue;
    *value = 0;
    cleared = true;
  }
  return cleared;
}

template <class To, class From>
LawState<To> converted(const LawState<From>& law) {
  return {static_cast<To>(law.previousError), static_cast<To>(law.leadLag), static_cast<To>(law.integrator),
          static_cast<To>(law.previousBus)};
}

void loadMirror(const OptiPidOutputs& out, OptiPidState& state) {
  state.loop.initialised = out.mirror.initialised;
  state.loop.law = converted<double>(out.mirror.law);
  state.loop.filteredMeasurement = double{out.mirror.filteredMeasurement};
  state.loop.meanOutput = double{out.mirror.meanOutput};
  state.previousClear = out.mirror.previousClear;
  state.previousEnable = out.mirror.previousEnable;
  state.latchedFault = out.OPTI_FAULT;
}

OptiPidMirror mirrorOf(const OptiPidState& state) {
  return {state.loop.initialised,
          converted<float>(state.loop.law),
          static_cast<float>(state.loop.filteredMeasurement),
          static_cast<float>(state.loop.meanOutput),
          state.previousClear,
          state.previousEnable};
}

void control(const OptiPidVars& in, bool clearEdge, OptiPidState& state, OptiPidOutputs& out) {
  AutoTuner::Result result = state.tuner.RunOptiPID(in, clearEdge, state.inputFault, state.loop);
  if (clearNonFinite(state.loop)) {
    result.output = 0;
    if (in.enable) result.fault = state.inputFault = TunerFault::ImplausibleResponse;
  }
  if (!in.enable || state.latchedFault == TunerFault::None) state.latchedFault = result.fault;

  out.PID_OPTI = static_cast<float>(result.output);
  out.CALC_P = static_cast<float>(result.calculated.p);
  out.CALC_I = static_cast<float>(result.calculated.i);
  out.CALC_SDR = static_cast<float>(result.calculated.sdr);
  out.OPTI_MON = static_cast<float>(result.monitor);
  out.OPTI_STATUS = result.status;
  out.OPTI_ALARM = result.alarms;
  out.OPTI_FAULT = state.latchedFault;
  out.setpointInUse = static_cast<float>(result.setpointInUse);
  out.mirror = mirrorOf(state);
}

}  // namespace

void pid_opti(const OptiPidVars& inputs, OptiPidState& state, OptiPidOutputs& out, OptiPidMode mode) {
  const OptiPidVars in = limited(inputs);
  out.PROC_ERR = in.setpoint - in.process - in.droop;
  if (mode == OptiPidMode::Follow) loadMirror(out, state);

  const bool clearEdge = in.clear && !state.previousClear;
  if (in.enable && !state.previousEnable) state.atEnable = in;
  state.inputFault = in.enable ? checkInputs(in, state.atEnable, state.inputFault) : TunerFault::None;
  state.previousClear = in.clear;
  state.previousEnable = in.enable;

  if (mode == OptiPidMode::Control) {
    control(in, clearEdge, state, out);
  } else {
    out.PID_OPTI = static_cast<float>(PID_2_OPTI(in, double{in.setpoint}, widened(in.gains), state.loop.law));
  }
}

}  // namespace kest::blocks
