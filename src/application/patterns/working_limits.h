// Working limits of tuned values. They open while the unit is being configured, since a limit that is half edited would
// otherwise clamp the tuned value for good.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

inline Real lowWorkingLimit(const Sheet& sheet, Name name, const Real& limit, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.A_SW(name, "MASTER.IO_LOCK.B_NAME", {.on = -kUnlimited, .off = limit});
}

inline Real highWorkingLimit(const Sheet& sheet, Name name, const Real& limit, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.A_SW(name, "MASTER.IO_LOCK.B_NAME", {.on = kUnlimited, .off = limit});
}

// The pulse on which tuned values are taken afresh from the configuration, unless the operator holds the changes.
inline Bool resampleUnlessHeld(const Sheet& sheet, Name name, const Bool& held, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.B_SW(name, held, {.on = False, .off = "RESET.PWR_UP_RST.ONE_SHOT"});
}

}  // namespace kest::application
