// The two PIDs.
#include "blocks/pid_blocks.h"
#include "generator/kinds/lists.h"
#include "generator/model.h"

namespace kest::generator {
namespace {

// Both PIDs bind their gains and bus here, under one set of argument names, so an input added here
// reaches blocks::fixedPid and field->tuningPids.run alike. The block comes by reference because
// the inputs have to land on the caller's own block.
void declareGainsAndBus(Block& pid, const PidGains& gains, const PidBus& bus) {
  pid.in("p", gains.p, "P_GAIN");
  pid.in("i", gains.i, "I_GAIN");
  pid.in("sdr", gains.sdr, "SDR");
  pid.in("bus", bus.value, "FDBK");
  pid.in("selected", bus.selected, "FEEDBACK1");
  pid.in("threshold", bus.threshold, "THRESH");
  pid.in("selectMode", bus.mode, "LSS_HSS");
}

// Only PID_OPTI calls this: the fixed PID has no tuning inputs.
void declareTuning(Block& pid, const PidTuning& tuning) {
  pid.in("enable", tuning.enable, "ENA_OPTI");
  pid.in("PRC_MV_LMT", tuning.processLimit);
  pid.in("OUT_MV_LMT", tuning.outputLimit);
  pid.in("DRP_MV_LMT", tuning.droopLimit);
  pid.in("RESP_TM_LMT", tuning.responseTime);
  pid.in("P_PI_PID", tuning.structure);
  pid.in("FAST_SLOW", tuning.fastSlow);
  pid.in("PROC_TYPE", tuning.processType);
  pid.in("DRP_REF", tuning.droopReference);
}

}  // namespace

Real Sheet::PID_2(Name name, const FixedPid& loop) const {
  Block pid = block(name);
  const Real output = pid.out<float>("PID_2");
  // These four words are the fixed loop's own state, declared under the block's name like its
  // output.
  for (const char* word : {"previousError", "leadLag", "integrator", "previousBus"}) pid.state<float>(word);
  pid.in("process", loop.process, "PV");
  pid.in("setpoint", loop.setpoint, "SP");
  declareGainsAndBus(pid, loop.gains, loop.bus);
  pid.in("rateForm", loop.rateForm, "RATE_CTRL");
  pid.period();
  pid.calls("blocks::fixedPid", "blocks/pid_blocks.h");
  return output;
}

Real Sheet::PID_OPTI(Name name, const TuningPid& loop) const {
  Block pid = block(name);
  const Real output = pid.out<float>("PID_OPTI");
  for (const char* field : {"PROC_ERR", "CALC_P", "CALC_I", "CALC_SDR", "OPTI_MON"}) pid.out<float>(field);
  for (const char* field : {"OPTI_STATUS", "OPTI_ALARM", "OPTI_FAULT"}) pid.out<int32_t>(field);
  // The sizes come from blocks::TuningPid itself, so the generated storage follows when that type
  // changes its counts.
  pid.states<float>("mirroredReals", blocks::TuningPid::kMirroredReals);
  pid.states<bool>("mirroredFlags", blocks::TuningPid::kMirroredFlags);

  // The index is taken from a counter in the model, so tuning PIDs are numbered in the order in
  // which the sheets state them: the first gets 0, the second 1. Were kInstances 4, indexes 0 to 3
  // would pass and the fifth PID, with index 4, would be refused.
  const int instance = model_->tuningPids++;
  if (instance >= blocks::TuningPids::kInstances) pid.refuse("needs room: raise blocks::TuningPids::kInstances");
  pid.in("instance", Int(instance));
  pid.in("process", loop.process, "PV");
  pid.in("setpoint", loop.setpoint, "SP");
  pid.in("droop", loop.droop, "DROOP");
  declareGainsAndBus(pid, loop.gains, loop.bus);
  pid.in("clear", loop.clear, "CLR_STATE");
  declareTuning(pid, loop.tuning);
  pid.period();
  // The rule is called on an object of the field, not as a free function, hence the other header.
  // The instance bound above tells it which PID is meant.
  pid.calls("field->tuningPids.run", "field/field.h");
  return output;
}

}  // namespace kest::generator
