// The eight current outputs and their readbacks: analog outputs 1 to 6 are channels 0 to 5, the actuators 6 and 7.
// The gather latches the readbacks and writes the outputs; the 10 ms frame that follows works on the records alone.
#pragma once

#include <array>

#include "drivers/board_control.h"
#include "drivers/calibration.h"
#include "drivers/readback_check.h"

namespace kest::drivers {

inline constexpr int kAnalogOutputs = 6;
inline constexpr int kActuators = 2;
inline constexpr int kCurrentOutputs = kAnalogOutputs + kActuators;

constexpr int channelOfActuator(int actuator) { return kAnalogOutputs + actuator; }

// The top of each range, and what one mA is in counts of the PWM.
inline constexpr float kLowRangeMa = 27.5f;
inline constexpr float kHighRangeMa = 210.0f;
inline constexpr float kAnalogOutCountsPerMa = 568.89f;
inline constexpr float kLowRangeCountsPerMa = 517.86f;
inline constexpr float kHighRangeCountsPerMa = 67.546f;

// Currents are in mA.
struct KestActData {
  static constexpr uint16_t kHighRange = 1;

  uint16_t SourceReadback = 0;  // converter counts
  uint16_t ReturnReadback = 0;
  float SourceRbMa = 0.0f;  // calibrated, never negative
  float ReturnRbMa = 0.0f;
  float FiltSrcRbMa = 0.0f;  // the median of the last three
  float FiltRtnRbMa = 0.0f;
  float MaDemand = 0.0f;
  float MaDemandCal = 0.0f;      // spare
  float SlopeMaBits = 0.0f;      // counts per mA
  float Dither = 0.0f;           // amplitude; cut back where the current would fall below the range's floor
  float DitherCal = 0.0f;        // spare
  uint16_t Command = 0;          // kHighRange, or anything else for the low range
  uint16_t Rategroup = 0;        // ms between two passes
  float S_actout = 0.0f;         // counts that the next gather writes to an actuator
  float MaDemandwDither = 0.0f;  // what the fault check expects
  bool Shutdown = false;
  bool SourceRbErr = false;
  bool SourceRbHiErr = false;
  bool SourceRbLoErr = false;
  bool ReturnRbErr = false;
  bool ReturnRbHiErr = false;
  bool ReturnRbLoErr = false;

  bool highRange() const { return Command == kHighRange; }
};

class CurrentOutputs {
 public:
  CurrentOutputs(platform::Platform& platform, const BoardControl& control, const Calibration& calibration)
      : platform_(platform), control_(control), calibration_(calibration) {}

  void InitKestReadbacksFpga();
  void InitKestActOut(int channel);
  void InitAnalogOut(int output);  // 1 to 6

  // The gather's part.
  void GatherKestSrcRetReadback(int channel);
  void WriteKestActOut(int channel, float counts);
  void WriteAnalogOut(int output, float counts);  // 1 to 6

  // The frame's part, in this order. The last turns an actuator's demand into `S_actout`.
  void CalcKestSrcRetReadback(int channel);
  void CheckKestSrcRetReadbackFaults(int channel);
  void CalcKestActOutput(int channel);

  // For outputs that are wired with one path only, or that stand by for another driver.
  void CalcKestSrcReadback(int channel);
  void CalcKestRetReadback(int channel);
  void CheckKestSrcReadbackFaults(int channel);
  void CheckKestRetReadbackFaults(int channel);
  void CheckKestSrcBkupRBFaults(int channel);
  void CheckKestRetBkupRBFaults(int channel);
  void CheckKestOpenWire(int channel);

  void printKestActData(int channel) const;

  std::array<KestActData, kCurrentOutputs> stKestActData;

 private:
  class MedianOfThree {
   public:
    float next(float value);

   private:
    float z1_ = 0.0f;
    float z2_ = 0.0f;
  };

  struct ChannelState {
    MedianOfThree sourceFilter, returnFilter;
    FaultBands bands = kLowRangeBands;
    ReadbackCheck both, sourceOnly, returnOnly, sourceBackup, returnBackup;
    uint16_t TimeCount = 0;  // ms into the dither cycle
  };

  float dithered(int channel);
  CheckInput checkInput(int channel, bool estopShutsDown = true) const;

  platform::Platform& platform_;
  const BoardControl& control_;
  const Calibration& calibration_;
  std::array<ChannelState, kCurrentOutputs> states_;
};

}  // namespace kest::drivers
