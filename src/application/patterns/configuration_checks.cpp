// What the configuration checks have in common.
#include "application/patterns/configuration_checks.h"

namespace kest::application {

Listing whileConfiguring() { return {.enable = "MASTER.IO_LOCK_OR_PWR.B_NAME"}; }

Bool atLeast(const Sheet& sheet, const std::string& name, const Real& value, const Real& reference, Where call) {
  const CalledFrom scope(call);
  return sheet.A_COMPARE(name, value, {.atLeast = reference});
}

// Callers must combine both results, because atLeast alone is also true on equality. With a
// reference of 5, a value of 5 gives true and false, 5.1 gives true twice, and 4.9 gives false and
// true.
Above above(const Sheet& sheet, const std::string& name, const Real& value, const Real& reference, Where call) {
  const CalledFrom scope(call);
  auto reached = atLeast(sheet, name, value, reference);
  return {reached, sheet.NOT(name + "_NOT_EQ", reached["A_EQUAL"])};
}

}  // namespace kest::application
