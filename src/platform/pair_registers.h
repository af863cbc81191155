// The FPGA registers by which the two CPUs of a redundant pair share the I/O and align their frames.
#pragma once

#include <cstdint>

namespace kest::platform::pair_register {

inline constexpr uint32_t kControl = 0x8080F046;
inline constexpr uint16_t kHandOver = 1 << 0;
inline constexpr uint16_t kRedundantMode = 1 << 1;
inline constexpr uint16_t kSyscon = 3 << 2;  // both read set on the CPU that drives the I/O
inline constexpr uint16_t kDiagnosticPulse = 1 << 5;

inline constexpr uint32_t kCpuDisable = 0x8080F070;
inline constexpr uint16_t kCpuEnabled = 0;
inline constexpr uint16_t kCpuDisabled = 2;

inline constexpr uint32_t kHealth = 0x8080F074;
inline constexpr uint16_t kPrimaryHealthy = 1 << 0;
inline constexpr uint16_t kSecondaryHealthy = 1 << 1;
inline constexpr uint16_t kBothHealthy = kPrimaryHealthy | kSecondaryHealthy;
inline constexpr uint16_t kWatchdogTimeout = 1 << 14;

inline constexpr uint32_t kFailoverReason = 0x8080F076;

inline constexpr uint32_t kFrameBias = 0x8080F020;        // signed
inline constexpr uint32_t kFrameBiasEnable = 0x8080F022;  // 1 applies the bias to one frame
inline constexpr uint32_t kFrameCount = 0x8080F028;       // two counts per microsecond since the tick

}  // namespace kest::platform::pair_register
