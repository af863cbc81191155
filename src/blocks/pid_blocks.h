// The two PID kinds as the generated code calls them: on their slots of the value memory.
#pragma once

#include <array>
#include <span>

#include "blocks/opti_pid.h"
#include "blocks/pid.h"

namespace kest::blocks {

struct FixedPid {
  float& PID_2;
  float& previousError;
  float& leadLag;
  float& integrator;
  float& previousBus;
  float process;
  float setpoint;
  float p;
  float i;
  float sdr;
  float bus;
  bool selected;
  float threshold;
  int32_t selectMode;
  bool rateForm;
  float T;
};

void fixedPid(const FixedPid& b);

struct TuningPid {
  static constexpr int kMirroredReals = 7;
  static constexpr int kMirroredFlags = 3;

  float& PID_OPTI;
  float& PROC_ERR;
  float& CALC_P;
  float& CALC_I;
  float& CALC_SDR;
  float& OPTI_MON;
  int32_t& OPTI_STATUS;
  int32_t& OPTI_ALARM;
  int32_t& OPTI_FAULT;
  std::span<float> mirroredReals;  // OptiPidMirror, and the setpoint in use
  std::span<bool> mirroredFlags;
  int32_t instance;
  float process;
  float setpoint;
  float droop;
  float p;
  float i;
  float sdr;
  float bus;
  bool selected;
  float threshold;
  int32_t selectMode;
  bool clear;
  bool enable;
  float PRC_MV_LMT;
  float OUT_MV_LMT;
  float DRP_MV_LMT;
  float RESP_TM_LMT;
  int32_t P_PI_PID;
  float FAST_SLOW;
  int32_t PROC_TYPE;
  float DRP_REF;
  float T;
};

// The states of the application's auto-tuning PIDs. They are in double precision, which the value memory cannot hold.
class TuningPids {
 public:
  static constexpr int kInstances = 4;

  void run(const TuningPid& b);

 private:
  std::array<OptiPidState, kInstances> states_;
};

}  // namespace kest::blocks
