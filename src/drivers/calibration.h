// The calibration block in flash: a gain and an offset for every analog path of the board.
#pragma once

#include <array>
#include <optional>

#include "platform/platform.h"

namespace kest::drivers {

struct CalPair {
  float gain = 1.0f;
  float offset = 0.0f;

  constexpr float apply(float raw) const { return raw * gain + offset; }
};

// Which pair belongs to which path. Inputs, outputs, actuators and probes count from 0; a channel is one of the eight
// current outputs.
namespace cal {

constexpr int analogInput(int input) { return input; }
constexpr int analogOutput(int output) { return 8 + output; }
constexpr int actuatorLowRange(int actuator) { return 14 + actuator; }
constexpr int sourceLowRange(int channel) { return 16 + channel; }
constexpr int returnLowRange(int channel) { return 24 + channel; }
constexpr int actuatorHighRange(int actuator) { return 32 + 3 * actuator; }
constexpr int sourceHighRange(int actuator) { return 33 + 3 * actuator; }
constexpr int returnHighRange(int actuator) { return 34 + 3 * actuator; }
constexpr int probeSupply(int probe) { return 38 + probe; }
constexpr int proximityLow(int probe) { return 40 + probe; }
constexpr int proximityHigh(int probe) { return 42 + probe; }
inline constexpr int kPairs = 44;

}  // namespace cal

// The block as it lies in flash: the pairs, then a word that makes the sum of all words 0. Big-endian.
struct CalBlock {
  static constexpr size_t kBytes = 8 * cal::kPairs + 4;
  using Image = std::array<uint8_t, kBytes>;

  static CalBlock decode(const Image& image);
  Image encode() const;
  uint32_t sumOfPairs() const;
  void updateChecksum() { checksum = 0u - sumOfPairs(); }

  std::array<CalPair, cal::kPairs> pairs;
  uint32_t checksum = 0;
};

class Calibration {
 public:
  explicit Calibration(platform::Platform& platform) : platform_(platform) {}

  // Reads the flash. When that fails or the block is bad, it says so, applies the defaults and returns false.
  bool load();

  const CalPair& operator[](int pair) const { return KestCalData.pairs[pair]; }

  bool ReadCalValues();
  bool WriteCalValues();
  // 0 when the block is valid.
  int32_t ValidateCalChecksum() const;

  void SetCalDefaults();
  void SetSpdCalDefaults();
  // Both refuse a pair that does not exist.
  bool put_cal_mb(int pair, float gain, float offset);
  std::optional<CalPair> get_cal_mb(int pair) const;
  // Shows a pair on the console.
  void print(int pair) const;

  bool WriteFlash = false;  // a pair has been edited since the start

 private:
  platform::Platform& platform_;
  CalBlock KestCalData;
};

}  // namespace kest::drivers
