// The front end of the two probe inputs, which the turbine-speed and the engine-speed channels share.
#pragma once

#include "drivers/register_bits.h"

namespace kest::drivers {

inline constexpr int kProbeInputs = 2;

enum class ProbeType : int32_t { Unset = 0, MagneticPickup = 1, Proximity = 2 };

// Any other type leaves the input as it is.
inline void selectProbeType(platform::Bus& bus, int probe, ProbeType type) {
  if (type != ProbeType::MagneticPickup && type != ProbeType::Proximity) return;
  setBits(bus, reg::kBoardControl, reg::proximityProbe(probe), type == ProbeType::Proximity);
}

// How far the pulses of the second input lag those of the first, in degrees. 0 when it is more than a period.
inline float readProbePhase(platform::Bus& bus, float frequencyHz) {
  constexpr double kFullCircle = 360.0;
  const double degrees =
      bus.HVIO_fpgaRdUint32(reg::kSpeedPhase) / reg::kPulseClockHz * double{frequencyHz} * kFullCircle;
  return degrees > kFullCircle ? 0.0f : static_cast<float>(degrees);
}

}  // namespace kest::drivers
