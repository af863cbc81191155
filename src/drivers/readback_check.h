// Decides from the readbacks of a current output whether its source or its return path has failed high or low.
#pragma once

#include <cstdint>
#include <span>

namespace kest::drivers {

// 1, 2, 5 and 10 % of an output's range, in mA.
struct FaultBands {
  float Act1PercentErr;
  float Act2PercentErr;
  float Act5PercentErr;
  float Act10PercentErr;
};
inline constexpr FaultBands kLowRangeBands{0.275f, 0.55f, 1.38f, 2.75f};
inline constexpr FaultBands kHighRangeBands{2.105f, 4.21f, 10.53f, 21.05f};

// One path of an output: its unfiltered current in mA, and where its verdicts go.
struct ReadbackPath {
  float current;
  bool& failedLow;
  bool& failedHigh;
  bool& failed;
};

// What tells the kinds of check apart.
struct CheckRule {
  bool followsDemand;          // the band narrows while the demand is steady and widens on a step; else it is 2 %
  float holdOffBelow;          // mA: a smaller reference holds the low faults off
  float lowRecovery;           // mA: a path that carries this much clears its low fault even while it is held off
  bool holdOffClears;          // a fresh hold-off clears a low fault by itself
  int16_t lowCountInShutdown;  // the hold-off that a shutdown leaves behind; 0 for none
};

// What one pass is told about the output.
struct CheckInput {
  float reference;  // mA
  bool shutdown;
  int periodMs;
  FaultBands bands;
};

class ReadbackCheck {
 public:
  static constexpr int16_t kHoldOff = -32;

  // One pass over one path or two, which then share the band. Always give the same paths in the same order.
  void run(const CheckInput& input, const CheckRule& rule, std::span<const ReadbackPath> paths);

 private:
  // Bad passes in a row. A negative count is a hold-off.
  struct Counts {
    int16_t low = 0;
    int16_t high = 0;
    int16_t highInShutdown = 0;
  };

  void checkShutDown(const CheckInput& input, const CheckRule& rule, const ReadbackPath& path, Counts& counts) const;
  void adaptBand(const CheckInput& input);
  void checkLow(float expected, const CheckRule& rule, const ReadbackPath& path, int16_t& count);
  void checkHigh(float expected, float recovery, const ReadbackPath& path, int16_t& count) const;

  float LastMaRef = 0.0f;
  int16_t steadyCnt = 0;
  bool LowCurrent = true;
  float band_ = 0.0f;  // mA
  Counts counts_[2];
};

}  // namespace kest::drivers
