// The messages by which a tool's changes reach the partner of a redundant pair.
#pragma once

#include <cstdint>

#include "service/control.h"

namespace kest::service {

inline constexpr uint32_t kIntegerWritten = 0x9000;
inline constexpr uint32_t kFloatWritten = 0x9001;
inline constexpr uint32_t kBooleanWritten = 0x9002;
inline constexpr uint32_t kTimeWritten = 0x9005;
inline constexpr uint32_t kArrayItemWritten = 0x9006;
inline constexpr uint32_t kFirstTextPiece = 0x9007;  // five kinds in a row, of eight bytes each

// Added to the row of HmiDataVals, by which the partner names the value in its own tune log.
inline constexpr uint32_t kRowMark = 0xE8000000;

enum class PairCommand : uint32_t {
  SaveValues = 0x1211,
  Shutdown = 0x1212,
  Reset = 0x1213,
  TuneFloat = 0x1221,
  TuneInteger = 0x1222,
  TuneBoolean = 0x1223,
};

inline bool sendCommand(Control& control, PairCommand command, uint32_t argument = 0) {
  constexpr uint32_t kCommand = 0x7710;
  return control.SendSysMessage(kCommand, static_cast<uint32_t>(command), argument, 0);
}

}  // namespace kest::service
