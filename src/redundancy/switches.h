// What the DIP switches of a CPU mean to the pair.
#pragma once

#include "redundancy/streams.h"

namespace kest::redundancy {

inline constexpr uint32_t kPositionSwitches = 0x7;
inline constexpr uint32_t kNetworkSwitch = 0x8;  // the setting of the link ports, which both CPUs must share

constexpr Chassis chassisOf(uint32_t switches) {
  const auto position = static_cast<Chassis>(switches & kPositionSwitches);
  return position == Chassis::Primary || position == Chassis::Secondary ? position : Chassis::Invalid;
}

}  // namespace kest::redundancy
