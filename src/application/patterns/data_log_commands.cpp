/*
 * Builds the stop and print commands of a data log sheet and numbers the files that its prints
 * produce.
 */
#include "application/patterns/data_log_commands.h"

namespace kest::application {

LogCommands logCommands(const Sheet& log, const Outputs<bool>& buttons, Where call) {
  const CalledFrom scope(call);
  auto stop = log.OR("EVENT_STP", {"DATALOG_SLOW.SD_OS.ONE_SHOT", buttons[kStopLog], tunable(false)});
  // The 5 s pulse must outlast the 3 s on-delay, or no print would follow. The delayed command
  // starts at 3 s and, with the 1 s off-delay, ends at about 6 s.
  auto fileWanted = log.ONE_SHOT("WRITE_OS", log.AND("USE_FILE", {stop, tunable(true)}), {.length = 5.0f});
  auto writeNow = log.DELAY("WRITE_DLY", fileWanted, {.on = 3.0f, .off = 1.0f});
  return {.stop = stop,
          .print = log.OR("PRINT", {buttons[kPrintLog], writeNow, tunable(false)}),
          .stopPrint = log.in(R160, 61).OR("STOP_PRT", {tunable(false), buttons[kStopPrint]})};
}

Int followPrints(const Sheet& log, const Bool& printing, int highestWrap, Where call) {
  const CalledFrom scope(call);
  auto prints = log.in(R10, 18);
  prints.ONE_SHOT("PRINTED", printing, {.length = 4.0f});
  prints.B_NAME("PRT_DISPLY_FB", prints.ONE_SHOT("PRT_OS", printing, {.length = tunable(2.0f, 1, 10)}));

  // The counter's own compare output from the previous pass resets it to the preset. With the
  // compare setting at 5, the file numbers run 1, 2, 3, 4 and then 1 again.
  auto count = prints.COUNTER(
      "COUNTER", printing,
      {.reset = previous(log["COUNTER.CMP_OUT"]), .compare = tunable(5.0f, 2, highestWrap), .preset = 1});
  auto fileNumber = log.in(R20, 7).A_TO_INT("CNTATOI", {count})[1];

  auto display = log.in(R160, 61);
  display.I_NAME("NEXT_INDEX_DISP", display.I_ADD("NEXT_INDEX", {fileNumber, 1}));
  return fileNumber;
}

}  // namespace kest::application
