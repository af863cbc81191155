/*
 * Drives the output to one side until the measurement has passed the reference by the noise band
 * or the time limit ends, then changes sides. Each switch in time records a half-cycle, and the
 * next side's step is resized from the excursion it caused last time. A timeout starts the count
 * again. recordStart_ marks the first half-cycle to analyse and is withdrawn when an excursion
 * stays too small. The caller must stop stepping once the record is full.
 */
#include "blocks/auto_tuner_relay.h"

namespace kest::blocks {
namespace {

// The swing that the steps are sized for, in noise bands beyond the reference.
constexpr double kLargestExcursion = 6.0;
constexpr double kSmallestExcursion = 1.1;

constexpr double kNearlyAtMoveLimit = 0.99;
constexpr double kNearlyAtTimeLimit = 0.75;

double further(double sign, double a, double b) { return sign > 0 ? std::max(a, b) : std::min(a, b); }

}  // namespace

RelayTest::RelayTest(const Start& start) : start_(start), upward_(start.upward) {
  const Band none;
  up_ = {.sign = 1,
         .step = start.step,
         .level = std::min(start.outputBase + start.step, kHighestOutput),
         .extreme = none.high,
         .processExtreme = none.high};
  down_ = {.sign = -1,
           .step = start.step,
           .level = std::max(start.outputBase - start.step, kLowestOutput),
           .extreme = none.low,
           .processExtreme = none.low};
}

bool RelayTest::step(const Sample& sample, const TunerSettings& settings) {
  // The process can coast on after a switch, so the peak made by the upward side shows while the
  // downward side drives.
  Side& other = resting();
  other.extreme = further(other.sign, other.extreme, sample.measurement);
  other.processExtreme = further(other.sign, other.processExtreme, sample.process);

  const double progress = excursion(driving(), sample.measurement);
  // Going upward with a reference of 500 and a band of 2, the crossing is timed above 498 and the
  // switch comes above 502.
  if (crossingTime_ == 0 && progress > -start_.noiseBand) crossingTime_ = sample.timeSinceEnable;

  if (progress > start_.noiseBand) {
    recordSwitch(sample, settings);
  } else if (sample.timeInPhase > double{settings.RESP_TM_LMT}) {
    recordTimeout();
  } else {
    return false;
  }
  changeSides(sample, settings);
  return true;
}

RelayTest::Oscillation RelayTest::oscillation() const {
  // recordStart_ counts from 1. Call this only when readyForAnalysis holds and steadiedTooLate
  // does not: a start of 30 reads entries 29 to 37 of 40.
  return std::span(record_).subspan(static_cast<size_t>(recordStart_ - 1)).first<kAnalysedHalfCycles>();
}

void RelayTest::recordSwitch(const Sample& sample, const TunerSettings& settings) {
  // The second switch in a row, at half-cycle 2, sets the start to 4; the analysis can then run
  // when halfCycle_ reaches 13.
  if (halfCycle_ > 1 && recordStart_ == kNotStarted) recordStart_ = halfCycle_ + 2;
  driving().lastLevel = driving().level;
  driving().timedOut = false;

  const double swing = settings.watchesDroop() ? widenedExcursion(up_, start_.settledProcess.high) +
                                                     widenedExcursion(down_, start_.settledProcess.low)
                                               : up_.extreme - down_.extreme;
  record_[static_cast<size_t>(halfCycle_ - 1)] = {sample.timeSinceEnable, crossingTime_, swing,
                                                  up_.lastLevel - down_.lastLevel};
  ++halfCycle_;

  if (!upward_ && timeouts_ == TimeoutPattern::UpTimedOut) timeouts_ = TimeoutPattern::ThenSwitchedUp;
  if (upward_ && timeouts_ == TimeoutPattern::ThenSwitchedUp) timeouts_ = TimeoutPattern::ThenSwitchedDown;
}

void RelayTest::recordTimeout() {
  halfCycle_ = 1;
  recordStart_ = kNotStarted;
  driving().timedOut = true;
  if (upward_ && timeouts_ == TimeoutPattern::None) timeouts_ = TimeoutPattern::UpTimedOut;
  if (!upward_ && timeouts_ == TimeoutPattern::ThenSwitchedDown) alarms_ |= kResponseTimeTooShort;
}

// In droop, part of the response shows in the process value. It counts too, up to as much again as the droop term's.
double RelayTest::widenedExcursion(const Side& side, double settledProcess) const {
  const double own = excursion(side, side.extreme);
  const double process = side.sign * (side.processExtreme - settledProcess);
  if (process > own) return 2 * own;
  return process >= 0 ? own + process : own;
}

void RelayTest::changeSides(const Sample& sample, const TunerSettings& settings) {
  upward_ = !upward_;
  crossingTime_ = 0;
  // At the first switch the new side has not driven yet, so there is no excursion to size its step
  // from.
  if (firstSwitchDone_) {
    adaptStep(driving(), resting());
    setLevel(driving(), double{settings.OUT_MV_LMT});
    checkOscillation(settings);
  }
  firstSwitchDone_ = true;
  resting().extreme = sample.measurement;
  resting().processExtreme = sample.process;
}

void RelayTest::adaptStep(Side& side, const Side& other) {
  // Without timeouts and with a noise band of 2, the step shrinks beyond 12, grows by half from
  // 2.2 to 12, and below 2.2 doubles and makes the steady record start later.
  const double reached = excursion(side, side.extreme);
  if (side.timedOut) {
    side.step *= reached >= 0 ? 2 : 4;
  } else if (reached > kLargestExcursion * start_.noiseBand) {
    side.step *= 0.75;
  } else if (other.timedOut) {
    return;
  } else if (reached >= kSmallestExcursion * start_.noiseBand) {
    side.step *= 1.5;
  } else {
    side.step *= 2;
    recordStart_ = kNotStarted;
  }
}

void RelayTest::setLevel(Side& side, double moveLimit) {
  const double room = side.sign > 0 ? kHighestOutput - start_.outputBase : start_.outputBase - kLowestOutput;
  // From a base of 70 a step of 40 upward has room for 30; with a limit of 20 the level becomes 90
  // and the alarm is set.
  const double move = std::min(side.step, room);
  if (side.step > room || move >= kNearlyAtMoveLimit * moveLimit) alarms_ |= kOutputLimited;
  side.level = start_.outputBase + side.sign * std::min(move, moveLimit);
}

void RelayTest::checkOscillation(const TunerSettings& settings) {
  if (recordStart_ >= kRecordSize) return;
  if (settings.watchesDroop() && recordStart_ < halfCycle_ &&
      up_.extreme - down_.extreme < up_.processExtreme - down_.processExtreme) {
    alarms_ |= kProcessMovedInDroop;
  }
  if (halfCycle_ > 2) {
    const auto last = static_cast<size_t>(halfCycle_ - 2);
    // halfCycle_ has already moved on, so the half-cycle just recorded is at index halfCycle_ - 2.
    const double halfPeriod = record_[last].crossingTime - record_[last - 1].crossingTime;
    if (halfPeriod > kNearlyAtTimeLimit * double{settings.RESP_TM_LMT}) alarms_ |= kResponseTimeTooShort;
  }
}

}  // namespace kest::blocks
