// The range check of a value that an operator has typed.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

struct OutOfRange {
  Bool below;  // SP_BLW_MIN
  Bool above;  // SP_ABV_MAX
};

// A value that equals a limit is still in range.
OutOfRange checkEntryRange(const Sheet& sheet, const Real& entry, const Limits& limits, Where call = Where::caller());

struct EntryValidity {
  Bool invalid;  // INVALID_SP
  Bool valid;    // NOT_LIMITED
};

// For an entry that has no other condition than its range.
EntryValidity validateEntry(const Sheet& sheet, const Real& entry, const Limits& limits, Where call = Where::caller());

// LIMITED: an invalid entry has stood long enough to be replaced by the last accepted one.
Bool entryExpired(const Sheet& sheet, const Bool& invalid, Where call = Where::caller());

}  // namespace kest::application
