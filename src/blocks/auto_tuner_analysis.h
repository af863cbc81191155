// Works out PID gains from the oscillation that the relay test recorded.
#pragma once

#include "blocks/auto_tuner_relay.h"

namespace kest::blocks {

struct OscillationAnalysis {
  TunerFault fault = TunerFault::None;  // nothing else is valid after a fault
  int32_t alarms = 0;
  double meanPeriod = 0;        // s
  double relativeDeadTime = 0;  // as a share of the period
  double ratio = 0;             // output per measurement, weighted by FAST_SLOW
  double frequency = 0;         // 1/s, weighted by FAST_SLOW and raised for dead time
  double largestSwing = 0;
  Gains<double> gains;
};

OscillationAnalysis analyseOscillation(RelayTest::Oscillation halfCycles, double noiseBand, const OptiPidVars& in);

}  // namespace kest::blocks
