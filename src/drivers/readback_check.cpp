#include "drivers/readback_check.h"

#include <algorithm>
#include <cmath>

namespace kest::drivers {
namespace {

constexpr int16_t kSteadyPasses = 32;
constexpr int16_t kToleratedPasses = 5;
constexpr int16_t kPassesToFailInShutdown = 3;
constexpr int16_t kCountAfterFault = 2;  // positive, so that the first good pass clears the fault
constexpr int16_t kShortHoldOff = -2;    // the current may overshoot when it comes back
constexpr float kTransientShare = 0.25f;
constexpr int kFastestPeriodMs = 5;

// Counts a bad pass, and tells whether that makes a fault.
bool countBadPass(int16_t& count) {
  if (++count <= kToleratedPasses) return false;
  count = kCountAfterFault;
  return true;
}

}  // namespace

void ReadbackCheck::run(const CheckInput& input, const CheckRule& rule, std::span<const ReadbackPath> paths) {
  if (input.reference < rule.holdOffBelow) {
    for (Counts& counts : counts_) counts.low = kHoldOff;
  }

  if (input.shutdown) {
    steadyCnt = 0;
    band_ = std::max(kTransientShare * LastMaRef, input.bands.Act5PercentErr);
    for (size_t k = 0; k < paths.size(); ++k) checkShutDown(input, rule, paths[k], counts_[k]);
    LastMaRef = 0.0f;
    return;
  }

  // At the fastest rate the current has not quite followed the last step.
  const float expected =
      input.periodMs == kFastestPeriodMs ? (13.0f * input.reference + 3.0f * LastMaRef) / 16.0f : input.reference;
  if (rule.followsDemand) {
    adaptBand(input);
  } else {
    band_ = input.bands.Act2PercentErr;
  }
  // Every kind of check trusts the same current to tell a high fault gone.
  const float highRecovery = 2.0f * input.bands.Act5PercentErr;
  for (size_t k = 0; k < paths.size(); ++k) {
    const ReadbackPath& path = paths[k];
    counts_[k].highInShutdown = 0;
    checkLow(expected, rule, path, counts_[k].low);
    checkHigh(expected, highRecovery, path, counts_[k].high);
    path.failed = path.failedLow || path.failedHigh;
  }
  LastMaRef = input.reference;
}

// Only a current that will not fall is a fault now. The low fault and the summary stay as they are.
void ReadbackCheck::checkShutDown(const CheckInput& input, const CheckRule& rule, const ReadbackPath& path,
                                  Counts& counts) const {
  if (path.current > input.reference + band_) {
    if (counts.highInShutdown < kPassesToFailInShutdown) ++counts.highInShutdown;
    if (counts.highInShutdown == kPassesToFailInShutdown) path.failedHigh = true;
  } else {
    counts.highInShutdown = 0;
    path.failedHigh = false;
  }
  counts.high = kShortHoldOff;
  if (rule.lowCountInShutdown != 0) counts.low = rule.lowCountInShutdown;
}

void ReadbackCheck::adaptBand(const CheckInput& input) {
  const FaultBands& bands = input.bands;
  const float change = std::fabs(input.reference - LastMaRef);
  if (!(change < bands.Act1PercentErr)) {
    steadyCnt = 0;
  } else if (steadyCnt < kSteadyPasses) {
    ++steadyCnt;
  }

  const bool suspect = std::ranges::any_of(counts_, [](const Counts& c) { return c.low > 0 || c.high > 0; });
  if (steadyCnt == kSteadyPasses) {
    band_ = bands.Act2PercentErr;
  } else if (!suspect && change < bands.Act5PercentErr) {
    band_ = bands.Act10PercentErr;
  } else if (change > bands.Act5PercentErr) {
    band_ = std::max(kTransientShare * std::max(input.reference, LastMaRef), bands.Act10PercentErr);
  }
}

void ReadbackCheck::checkLow(float expected, const CheckRule& rule, const ReadbackPath& path, int16_t& count) {
  if (path.current < expected - band_ && expected > band_) {
    if (countBadPass(count)) path.failedLow = LowCurrent = true;
  } else if (count > 0 || (rule.holdOffClears && count == kHoldOff) || path.current >= rule.lowRecovery) {
    path.failedLow = LowCurrent = false;
    count = 0;
  }
}

void ReadbackCheck::checkHigh(float expected, float recovery, const ReadbackPath& path, int16_t& count) const {
  if (path.current > expected + band_) {
    if (countBadPass(count)) path.failedHigh = true;
  } else if (count > 0 || path.current >= recovery) {
    path.failedHigh = false;
    count = LowCurrent ? kShortHoldOff : 0;
  }
}

}  // namespace kest::drivers
