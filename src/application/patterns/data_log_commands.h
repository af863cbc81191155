// What the sheets of the fast and the slow data log have in common.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

// The buttons of DLOG_CMDS, by number. Only the slow log has the last two.
enum LogButton { kStartLog = 1, kStopLog, kPrintLog, kStopPrint, kBeginCommissioning, kEndCommissioning };

// From the start of a print until a log is started again, in seconds. It must be shorter than the pulse PRINTED.
inline constexpr float kRestartDelay = 3.5f;

struct LogCommands {
  Bool stop;
  Bool print;
  Bool stopPrint;
};

// A stop is followed 3 s later by a print command of about 3 s.
LogCommands logCommands(const Sheet& log, const Outputs<bool>& buttons, Where call = Where::caller());

// Counts and shows the prints, and gives the number of the next file. It returns to 1 on reaching COUNTER.IN_1, which
// can be set up to `highestWrap`.
Int followPrints(const Sheet& log, const Bool& printing, int highestWrap, Where call = Where::caller());

}  // namespace kest::application
