// The four speed channels: the board counts a 64 MHz clock between pulses, and this makes a filtered frequency of it.
// The master tick filters every 5 ms; the 10 ms frame configures and publishes; the probe tasks watch the voltages.
#pragma once

#include <array>
#include <optional>

#include "drivers/speed_probe.h"
#include "platform/platform.h"

namespace kest::drivers {

inline constexpr int kSpeedChannels = 4;

// A channel measures from this share of its maximum frequency up.
inline constexpr float kSpeedTurndown = 50.0f;

struct KestTssData {
  float speed = 0.0f;           // Hz
  float derivative = 0.0f;      // Hz/s
  float maxFrequency = 0.0f;    // Hz
  float slewSetting = 0.0f;     // 1 to 10000: millionths of the maximum frequency per sample
  bool belowMinimum = false;    // status: below the measurable range
  bool noSignal = false;        // status: too slow for the period counter
  int32_t pulsesPerPeriod = 0;  // 1 to 7
  int32_t filterTime1 = 0;      // ms, of the two stages that filter the frequency
  int32_t filterTime2 = 0;      // ms, of the derivative
  ProbeType probeType = ProbeType::Unset;
  bool mpuOption = false;
  bool openWire = false;  // the verdict of the last test
  int16_t toothCount = 0;
};

class TurbineSpeed {
 public:
  enum class ProxLevel { Highest = 0, Lowest = 1 };

  explicit TurbineSpeed(platform::Platform& platform) : platform_(platform) {}

  // Puts a channel to use. Set its filter times first.
  void InitKestTss(int channel);
  // Applies the settings of a channel's record. The filter goes on where it was.
  void ConfigKestTss(int channel);
  // Takes the 50 samples of the last tick.
  void FilterKestTss(int channel);
  void filterUsedChannels();
  // Publishes status, speed and derivative in the record.
  void RunKestTss(int channel);

  int16_t ReadToothCount(int channel);
  float ReadKestSpeedPhase(int channel);  // degrees

  void InitKestProxVThresh(int channel);
  void SetKestProxVThresh(int channel, float volts);
  void SetOpenWireTest(int channel, int32_t on);

  // In volts; nothing when the transfer fails.
  std::optional<float> ReadKestProxVolts(int device, ProxLevel level);
  std::optional<float> ReadKestMpuPs(int device);
  // Judges the pickup's supply while the test current is on. A failed transfer leaves the last verdict.
  std::optional<float> ReadOpenWire(int channel);

  std::array<KestTssData, kSpeedChannels> stKestTssData;

 private:
  // In double precision: at 10,000 samples a second, a float would stall short of the input.
  struct Filter {
    bool KestTssUsed = false;
    double TsTau1 = 0.0, TsTau2 = 0.0;  // sample time over filter time
    double DerivScale = 0.0;
    double MinSpeed = 0.0;   // Hz
    double SlewLimit = 0.0;  // Hz per sample
    double LastX1 = 0.0, LastY1 = 0.0, LastY2 = 0.0, LastX3 = 0.0, LastY3 = 0.0;

    void step(double frequency);
  };

  uint32_t readPeriodCount1(int channel);
  double admittedFrequency(int channel);
  std::optional<float> readMonitor(int device, uint16_t command, const char* complaint);

  platform::Platform& platform_;
  std::array<Filter, kSpeedChannels> filters_;
};

}  // namespace kest::drivers
