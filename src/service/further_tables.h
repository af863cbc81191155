// Kinds of value that the protocol serves and the turbine application does not have: all of this is empty there.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "service/codec.h"
#include "values/tables.h"

namespace kest::service {

inline constexpr size_t kLargestStructure = 128;

// Bytes that are read and written as one value.
struct StructureRow {
  std::span<uint8_t> bytes;
  uint8_t readLevel;
  uint8_t writeLevel;
};

struct CurveArray {
  int16_t readLevel;
  int16_t writeLevel;
  std::span<float> elements;
  bool unordered;  // otherwise the elements must rise strictly while the control runs
  float minimum;
  float maximum;
};

// The limits of a time tunable, in seconds.
struct TimeLimits {
  Handle<HVTime> value;
  uint32_t minimum;
  uint32_t maximum;
};

// A code that opens its level, and the lower ones that have a row.
struct AccessCode {
  uint8_t level;
  uint32_t code;
};

struct FurtherTables {
  std::span<const StructureRow> StructData;
  std::span<const CurveArray> ArrayValuesHMI0;  // handles number them from 1
  std::span<const TimeLimits> _tmr_tune;
  std::span<const AccessCode> locSecurity;

  // Takes the write of a writeable output. It gives the name for the change log, or nothing to refuse. Without it
  // every such write is accepted and changes nothing.
  std::function<std::optional<std::string>(Slot, const QkValueRecord&)> special_case_touch;

  const StructureRow* structure(uint32_t row) const {
    return row < StructData.size() && StructData[row].bytes.size() <= kLargestStructure ? &StructData[row] : nullptr;
  }
  const CurveArray* curveArray(uint32_t number) const {
    return number >= 1 && number <= ArrayValuesHMI0.size() ? &ArrayValuesHMI0[number - 1] : nullptr;
  }
};

}  // namespace kest::service
