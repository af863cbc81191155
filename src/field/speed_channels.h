// The block of a speed probe: turns a channel's pulse frequency into rpm, and watches it.
#pragma once

#include "drivers/turbine_speed.h"

namespace kest::field {

// MPU_OPENW_STATUS. The block allows a test and starts afresh; the probe's task runs the test.
enum OpenWireStatus : int32_t { kNoTest = 0, kTestAllowed = 1, kTestRunning = 2, kTestDone = 3 };

// Speeds are in rpm.
struct SpeedBlock {
  float& TSS_KEST;  // never below the measurable minimum
  float& MONITOR;   // follows down to 0
  float& DERIV;     // rpm/s
  bool& MIN_SPEED;  // below the measurable minimum
  bool& LO_LATCH;
  bool& HI_LATCH;
  bool& LATCH_OR;
  bool& TOOTH_DET;    // a tooth has passed since the last frame
  float& PHASE_DIFF;  // degrees between the two probes
  bool& MPU_OPENW_FAULT;
  int32_t& MPU_OPENW_STATUS;
  float& lowMs;
  float& highMs;
  float& hertzPerRpm;
  float& topSpeed;
  bool& wasResettingOpenWire;
  int32_t channel;
  bool started;  // from now on the teeth, the gear and the range stay
  int32_t teeth;
  float gear;
  float maxSpeed;
  float lowSpeed;
  int32_t probeType;
  float ACCEL_LIM;
  float LATCH_DLY;  // ms
  bool MPU_10K;
  bool overridden;  // a low speed is expected
  bool reset;
  bool resetOpenWire;
};

class SpeedChannels {
 public:
  explicit SpeedChannels(drivers::TurbineSpeed& driver) : driver_(driver) {}

  // Puts a channel to use.
  void init(int channel);
  void pass(const SpeedBlock& b);

 private:
  void setRange(const SpeedBlock& b);
  void superviseOpenWire(const SpeedBlock& b);

  drivers::TurbineSpeed& driver_;
};

}  // namespace kest::field
