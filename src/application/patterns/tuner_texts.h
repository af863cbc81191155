// The codes of an auto-tuning PID, in words.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

Text tunerStatusText(const Sheet& sheet, Name name, const Int& status, Where call = Where::caller());

// One alarm is spelt out. Several are listed by their bit values.
Text tunerAlarmText(const Sheet& sheet, Name name, const Int& alarms, Where call = Where::caller());

}  // namespace kest::application
