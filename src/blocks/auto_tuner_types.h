// What the auto-tuning PID is given, and the codes by which it reports.
#pragma once

#include "blocks/pid_law.h"

namespace kest::blocks {

inline constexpr double kLowestOutput = 0.0;     // %
inline constexpr double kHighestOutput = 100.0;  // %

// P_PI_PID
enum class Structure : int32_t { P = 1, PI, PID };

// PROC_TYPE: which signal the tuner watches, and whether it waits long for it to settle.
enum class ProcessType : int32_t { Direct = 1, Droop, SlowDirect, SlowDroop };

// OPTI_STATUS
enum class TunerStatus : int32_t {
  Off,
  Ready,
  Settling,
  StepUp,
  StepDown,
  StepUpToThreshold,  // how StepUp and StepDown are shown after the first half-cycle
  StepDownToThreshold,
  Calculating,
  FirstBaseline,
  FirstStepTest,
  FirstStepReturn,
  Aborted,
  SecondBaseline,
  SecondStepTest,
  SecondStepReturn,
  FinalSettling,
  Complete,
};

// The bits of OPTI_ALARM. An alarm does not end the tuning.
enum TunerAlarm : int32_t {
  kRateGroupTooSlow = 1,
  kStepOvershoot = 2,
  kStepSluggish = 4,
  kOutputLimited = 8,
  kHighDeadTime = 16,
  kProcessMovedInDroop = 32,
  kResponseTimeTooShort = 64,
};

// OPTI_FAULT. A fault ends the tuning and puts the operator's gains back in use.
enum class TunerFault : int32_t {
  None,
  ClearToggled,
  MoveLimitTooLow,
  IrregularPeriod,
  ImplausibleResponse,
  ProcessMovedTooFar,
  Timeout,
  DroopMovedTooFar,
  RateControl,
  NotSelected,
  ProcessLimitChanged,
  OutputLimitChanged,
  ResponseTimeChanged,
  StructureChanged,
  FastSlowChanged,
  ProcessTypeChanged,
  SdrCrossedOne,
  SetpointChanged,
  DroopReferenceChanged,
  ControllerFailed,
  DroopLimitChanged,
};

// The terms of a tuning run. None may change while it lasts.
struct TunerSettings {
  float PRC_MV_LMT = 0.0f;   // how far the process may move; its sign is the direction of the step tests
  float OUT_MV_LMT = 0.0f;   // how far the output may move, %
  float DRP_MV_LMT = 0.0f;   // as PRC_MV_LMT, for the droop term
  float RESP_TM_LMT = 0.0f;  // the longest response to wait for, s
  Structure P_PI_PID = Structure::PID;
  float FAST_SLOW = 50.0f;  // 0 asks for the gentlest gains, 100 for the boldest
  ProcessType PROC_TYPE = ProcessType::Direct;
  float DRP_REF = 0.0f;  // the droop term's value at the operating point

  bool watchesDroop() const { return PROC_TYPE == ProcessType::Droop || PROC_TYPE == ProcessType::SlowDroop; }
  bool settlesSlowly() const { return PROC_TYPE >= ProcessType::SlowDirect; }
};

struct OptiPidVars {
  float process = 0.0f;
  float setpoint = 0.0f;
  float droop = 0.0f;  // subtracted from the error
  Gains<float> gains;  // the operator's
  float bus = 0.0f;    // the value of the select block that the output feeds
  bool selected = false;
  float threshold = 0.0f;  // see OutputRule
  SelectMode selectMode = SelectMode::None;
  bool clear = false;   // a rising edge restarts the law from the bus
  bool enable = false;  // tunes while set
  TunerSettings tuner;
  float period = 0.0f;  // s
  bool rateForm = false;
  bool restart = false;  // holds a tuning run at its beginning
  bool controllerFailed = false;
  bool droopIsSupervised = true;
};

}  // namespace kest::blocks
