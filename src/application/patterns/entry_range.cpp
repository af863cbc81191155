/*
 * Checks a typed value against its limits, sums the result up as valid or invalid, and times how
 * long an invalid one has stood.
 */
#include "application/patterns/entry_range.h"

namespace kest::application {

OutOfRange checkEntryRange(const Sheet& sheet, const Real& entry, const Limits& limits, Where call) {
  const CalledFrom scope(call);
  // The low limit is the first operand here, so the comparator is true at or below it. Removing
  // equality leaves strictly below: with a limit of 10, an entry of 10 passes and 9.9 does not.
  auto atMost = sheet.A_COMPARE("SP_MIN", limits.low, {.atLeast = entry});
  auto atLeast = sheet.A_COMPARE("SP_MAX", entry, {.atLeast = limits.high});
  return {sheet.AND("SP_BLW_MIN", {atMost, sheet.NOT("MIN_NOT_EQUAL", atMost["A_EQUAL"])}),
          sheet.AND("SP_ABV_MAX", {atLeast, sheet.NOT("MAX_NOT_EQUAL", atLeast["A_EQUAL"])})};
}

EntryValidity validateEntry(const Sheet& sheet, const Real& entry, const Limits& limits, Where call) {
  const CalledFrom scope(call);
  const OutOfRange outside = checkEntryRange(sheet, entry, limits);
  auto invalid = sheet.OR("INVALID_SP", {outside.below, outside.above});
  return {invalid, sheet.NOT("NOT_LIMITED", invalid)};
}

Bool entryExpired(const Sheet& sheet, const Bool& invalid, Where call) {
  const CalledFrom scope(call);
  // An entry corrected within the delay, 3 s by default, does not expire.
  return sheet.DELAY("LIMITED", invalid, {.on = tunable(3.0f, 0.1, 10)});
}

}  // namespace kest::application
