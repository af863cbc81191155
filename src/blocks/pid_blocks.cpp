#include "blocks/pid_blocks.h"

namespace kest::blocks {
namespace {

OptiPidVars inputsOf(const TuningPid& b) {
  return {.process = b.process,
          .setpoint = b.setpoint,
          .droop = b.droop,
          .gains = {b.p, b.i, b.sdr},
          .bus = b.bus,
          .selected = b.selected,
          .threshold = b.threshold,
          .selectMode = static_cast<SelectMode>(b.selectMode),
          .clear = b.clear,
          .enable = b.enable,
          .tuner = {b.PRC_MV_LMT, b.OUT_MV_LMT, b.DRP_MV_LMT, b.RESP_TM_LMT, static_cast<Structure>(b.P_PI_PID),
                    b.FAST_SLOW, static_cast<ProcessType>(b.PROC_TYPE), b.DRP_REF},
          .period = b.T};
}

void storeMirror(const OptiPidOutputs& out, const TuningPid& b) {
  const OptiPidMirror& mirror = out.mirror;
  const std::array<float, TuningPid::kMirroredReals> reals{
      mirror.law.previousError,   mirror.law.leadLag, mirror.law.integrator, mirror.law.previousBus,
      mirror.filteredMeasurement, mirror.meanOutput,  out.setpointInUse};
  const std::array<bool, TuningPid::kMirroredFlags> flags{mirror.initialised, mirror.previousClear,
                                                          mirror.previousEnable};
  std::ranges::copy(reals, b.mirroredReals.begin());
  std::ranges::copy(flags, b.mirroredFlags.begin());
}

}  // namespace

void fixedPid(const FixedPid& b) {
  PidState state{b.previousError, b.leadLag, b.integrator, b.previousBus};
  b.PID_2 = pid2({.process = b.process,
                  .setpoint = b.setpoint,
                  .gains = {b.p, b.i, b.sdr},
                  .bus = b.bus,
                  .selected = b.selected,
                  .threshold = b.threshold,
                  .selectMode = static_cast<SelectMode>(b.selectMode),
                  .period = b.T,
                  .rateForm = b.rateForm},
                 state);
  b.previousError = state.previousError;
  b.leadLag = state.leadLag;
  b.integrator = state.integrator;
  b.previousBus = state.previousBus;
}

void TuningPids::run(const TuningPid& b) {
  OptiPidOutputs out;
  pid_opti(inputsOf(b), states_[static_cast<size_t>(b.instance)], out);
  b.PID_OPTI = out.PID_OPTI;
  b.PROC_ERR = out.PROC_ERR;
  b.CALC_P = out.CALC_P;
  b.CALC_I = out.CALC_I;
  b.CALC_SDR = out.CALC_SDR;
  b.OPTI_MON = out.OPTI_MON;
  b.OPTI_STATUS = static_cast<int32_t>(out.OPTI_STATUS);
  b.OPTI_ALARM = out.OPTI_ALARM;
  b.OPTI_FAULT = static_cast<int32_t>(out.OPTI_FAULT);
  storeMirror(out, b);
}

}  // namespace kest::blocks
