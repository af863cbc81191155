// The record by which a change to the running application reaches the partner of a redundant pair.
#pragma once

#include <cstdint>

namespace kest::platform {

// Each comment gives the meaning of the index, the first value and the second.
enum class PairMessageKind : uint32_t {
  CounterStep = 0x2201,     // integer slot
  ModbusWrite = 0x2208,     // instance key; kPairCoilWrite or kPairRegisterWrite + value; address
  ModbusReply = 0x2211,     // master number
  ModbusError = 0x2221,     // instance key; error value; element
  Command = 0x7710,         // PairCommand; operand
  Date = 0x8800,            // year; month; day
  TimeOfDay = 0x8811,       // hour; minute; second
  Integer = 0x9000,         // slot; value; tune-log marker + name row, or 0
  Real = 0x9001,            // the same
  Boolean = 0x9002,         // the same
  CurvePoint = 0x9004,      // table; field << 16 | point; value
  Time = 0x9005,            // slot; seconds; tune-log marker + name row << 12 + the low 12 bits of the microseconds
  CurveElement = 0x9006,    // array; element; value
  FirstTextPiece = 0x9007,  // slot; eight characters, the first in the top byte. Five kinds in a row.
  LastTextPiece = 0x900B,
};

enum class PairCommand : uint32_t {
  SaveValues = 0x1211,
  LockIo = 0x1212,
  Reset = 0x1213,
  // Run the tuning hook of the slot in the operand.
  RetuneReal = 0x1221,
  RetuneInteger,
  RetuneBoolean,
  RetuneTime,
  RetuneText,
};

inline constexpr uint32_t kPairTuneLogMarker = 0xE8000000;
inline constexpr int kPairMicrosecondBits = 12;
inline constexpr uint32_t kPairCoilWrite = 0x50000;
inline constexpr uint32_t kPairRegisterWrite = 0x60000;

struct PairSysMessage {
  PairMessageKind kind{};
  uint32_t index = 0;
  uint32_t value1 = 0;
  uint32_t value2 = 0;

  friend bool operator==(const PairSysMessage&, const PairSysMessage&) = default;
};

constexpr PairSysMessage pairCommand(PairCommand command, uint32_t operand = 0) {
  return {PairMessageKind::Command, static_cast<uint32_t>(command), operand};
}

}  // namespace kest::platform
