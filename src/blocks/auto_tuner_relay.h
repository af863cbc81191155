// The tuner's relay test: it switches the output between two levels so that the process oscillates across the
// reference, sizes the steps until the swing stands clear of the noise, and records every half-cycle.
#pragma once

#include <array>
#include <span>

#include "blocks/auto_tuner_types.h"

namespace kest::blocks {

// The lowest and highest of some samples. Begins empty.
struct Band {
  double low = 3e38;
  double high = -3e38;

  void include(double sample) { *this = {std::min(low, sample), std::max(high, sample)}; }
  double width() const { return high - low; }
};

struct HalfCycle {
  double switchTime = 0;    // s since the enable
  double crossingTime = 0;  // when the measurement came back into the noise band
  double swing = 0;         // of the measurement
  double levelSpan = 0;     // of the output
};

class RelayTest {
 public:
  static constexpr int kAnalysedHalfCycles = 9;
  using Oscillation = std::span<const HalfCycle, kAnalysedHalfCycles>;

  struct Start {
    double outputBase = 0;
    double step = 0;
    double noiseBand = 0;  // half the distance between the switching thresholds
    double reference = 0;
    Band settledProcess;
    bool upward = false;
  };

  struct Sample {
    double measurement;  // filtered
    double process;
    double timeSinceEnable;
    double timeInPhase;
  };

  RelayTest() = default;
  explicit RelayTest(const Start& start);

  // One pass. Returns whether the output changed sides.
  bool step(const Sample& sample, const TunerSettings& settings);

  bool upward() const { return upward_; }
  double level() const { return upward_ ? up_.level : down_.level; }
  double noiseBand() const { return start_.noiseBand; }
  int32_t alarms() const { return alarms_; }
  bool oscillates() const { return halfCycle_ > 1; }
  bool recordIsFull() const { return halfCycle_ > kRecordSize; }
  bool readyForAnalysis() const { return halfCycle_ >= recordStart_ + kAnalysedHalfCycles; }
  bool steadiedTooLate() const { return recordStart_ > kLatestRecordStart; }
  Oscillation oscillation() const;

 private:
  static constexpr int kRecordSize = 40;
  static constexpr int kNotStarted = kRecordSize + 1;
  static constexpr int kLatestRecordStart = 30;

  // A timeout upward, one whole cycle, and then a timeout downward mean that the time limit is marginal.
  enum class TimeoutPattern { None, UpTimedOut, ThenSwitchedUp, ThenSwitchedDown };

  // The two directions mirror each other. `sign` turns "above" into "beyond".
  struct Side {
    double sign = 0;
    double step = 0;
    double level = 0;
    double lastLevel = 0;  // of its last completed half-cycle
    double extreme = 0;    // the peak or trough that it caused, which shows in the other side's half-cycle
    double processExtreme = 0;
    bool timedOut = false;
  };

  Side& driving() { return upward_ ? up_ : down_; }
  Side& resting() { return upward_ ? down_ : up_; }
  double excursion(const Side& side, double value) const { return side.sign * (value - start_.reference); }

  void recordSwitch(const Sample& sample, const TunerSettings& settings);
  void recordTimeout();
  double widenedExcursion(const Side& side, double settledProcess) const;
  void changeSides(const Sample& sample, const TunerSettings& settings);
  void adaptStep(Side& side, const Side& other);
  void setLevel(Side& side, double moveLimit);
  void checkOscillation(const TunerSettings& settings);

  Start start_;
  Side up_;
  Side down_;
  bool upward_ = false;
  bool firstSwitchDone_ = false;
  int halfCycle_ = 1;              // counts from 1; a timeout starts it again
  int recordStart_ = kNotStarted;  // the first half-cycle that counts as steady
  double crossingTime_ = 0;        // of the present half-cycle; 0 while there is none
  TimeoutPattern timeouts_ = TimeoutPattern::None;
  int32_t alarms_ = 0;
  std::array<HalfCycle, kRecordSize> record_{};
};

}  // namespace kest::blocks
