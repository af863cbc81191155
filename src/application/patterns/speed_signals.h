// The signals that most sheets about the speed reference read.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

inline constexpr const char* kSpeed = "IFACE_IN_SPEED.SPEED.A_NAME";
inline constexpr const char* kReference = "IFACE_OUT_SPEED.SPD_REF.A_NAME";
inline constexpr const char* kLastReference = "IFACE_OUT_SPEED.Z_SETPOINT.A_NAME";  // one 40 ms pass old

inline constexpr const char* kLowestIdle = "SPDC.NO_LOW_IDL.A_SW";  // where the first ramp of a start ends
inline constexpr const char* kIdle1 = "IFACE_IN_SPEED.IDLE_1.A_NAME";
inline constexpr const char* kIdle2 = "IFACE_IN_SPEED.IDLE_2.A_NAME";
inline constexpr const char* kIdle3 = "IFACE_IN_SPEED.IDLE_3.A_NAME";
inline constexpr const char* kMinimumGovernor = "IFACE_IN_SPEED.MIN_GOV.A_NAME";
inline constexpr const char* kMaximumGovernor = "IFACE_IN_SPEED.MAX_GOV.A_NAME";

// Per second. It takes a ramp to its target within a few passes.
inline constexpr float kSnapRate = 32500;

// True while that step of the start chart (A.., Z..) or of the remote-control chart (B..) is active.
inline Bool inStep(const char* step) { return fmt("SPDC.{}_STEP.SFC_STEP", step); }

}  // namespace kest::application
