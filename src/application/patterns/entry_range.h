// The range check of a value that an operator has typed.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

struct OutOfRange {
  Bool below;  // SP_BLW_MIN
  Bool above;  // SP_ABV_MAX
};

// A value that equals a limit is still in range.
OutOfRange checkEntryRange(const Sheet& sheet, const Real& entry, const Limits& limits);

}  // namespace kest::application
