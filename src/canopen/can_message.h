// The stack's frame record, and the identifiers and states that CiA 301 fixes.
#pragma once

#include <cstdint>

#include "platform/target/can_driver.h"

namespace kest::canopen {

using platform::CanData;

// COB-IDs. Those that end in Base are followed by one for each node id.
inline constexpr uint32_t kNmtCobId = 0x000;
inline constexpr uint32_t kSyncCobId = 0x080;
inline constexpr uint32_t kTimeCobId = 0x100;
inline constexpr uint32_t kSdoReplyBase = 0x580;
inline constexpr uint32_t kSdoRequestBase = 0x600;
inline constexpr uint32_t kHeartbeatBase = 0x700;

// The predefined connection set, as the node that owns the PDOs sees it.
inline constexpr std::array<uint32_t, 4> kTransmitPdoBases{0x180, 0x280, 0x380, 0x480};
inline constexpr std::array<uint32_t, 4> kReceivePdoBases{0x200, 0x300, 0x400, 0x500};

inline constexpr uint32_t kFunctionCodeMask = 0x780;
inline constexpr uint32_t kNodeIdMask = 0x07F;

enum class NmtState : uint8_t { Initialising = 0, Stopped = 4, Operational = 5, PreOperational = 127 };

enum class NmtCommand : uint8_t {
  Start = 0x01,
  Stop = 0x02,
  EnterPreOperational = 0x80,
  ResetNode = 0x81,
  ResetCommunication = 0x82,
};

// The node id by which an NMT command means every node.
inline constexpr uint8_t kAllNodes = 0;

struct CanMessage {
  uint32_t identifierWord = 0;  // the controller's four identifier registers
  CanData data{};
  uint16_t DLC = 0;  // bytes

  // Of `cobId` only the low 11 bits count.
  static constexpr CanMessage to(uint32_t cobId, uint16_t length, const CanData& data = {}) {
    return {cobId << platform::kCanIdentifierShift, data, length};
  }
  constexpr uint32_t cobId() const { return identifierWord >> platform::kCanIdentifierShift; }
};

}  // namespace kest::canopen
