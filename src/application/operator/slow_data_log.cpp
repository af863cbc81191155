// The trend log's block and its commands, and the events that start and stop both data logs.
#include "application/patterns/data_log_commands.h"

namespace kest::application {
namespace {

// Both logs stop a while after a trip or after a run of the speed optimiser, so that they show what followed.
void stopAfterEvents(const Sheet& slow, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto afterTrip = slow.in(R160, 61).DELAY("STP_DLY", slow["TURB_TRIP.B_NAME"], {.on = tunable(20.0f, 1, 120)});

  auto events = slow.in(R40, 13);
  auto optimised = events.DELAY("DELAY", "_ub60.OPTI_CMPLT.EQ", {.on = tunable(10.0f, 1, 120)});
  auto afterOptimiser = events.AND("ENA_OPTI_STOP", {optimised, tunable(true)});
  events.ONE_SHOT("SD_OS", events.OR("SD_OR_OPTI", {afterOptimiser, afterTrip}), {.length = 2.0f});
}

// The log starts with the turbine, and again after it has been written.
Bool startCommand(const Sheet& slow, const Outputs<bool>& buttons, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto turbineStarts = slow.in(R160, 61).ONE_SHOT("STRT_ONE", slow["TURB_START.B_NAME"], {.length = 1.0f});
  auto written = slow.in(R10, 18).DELAY("AUTO", slow["PRINTED.ONE_SHOT"], {.on = kRestartDelay});
  return slow.in(R40, 13).OR("EVENT_STRT", {buttons[kStartLog], turbineStarts, tunable(false), written});
}

// Commissioning ends by itself after some hours, which every change of the mode begins anew.
Bool commissioningMode(const Sheet& slow, const Outputs<bool>& buttons, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto changedBefore = slow.ZMINUS1_B("RST_DLOG_ONE_SHOT_Z", slow["RST_DLOG_ONE_SHOT.ONE_SHOT"]);
  auto expiredBefore = slow.ZMINUS1_B("RST_COMMISH_Z", slow["RST_COMMISH.A_COMPARE"]);
  auto restart = slow.OR("RST_COMMISH_Z_OR", {changedBefore, expiredBefore});
  auto hours = slow.ELAP_TIME("DIS_COMMISH_TMR", tunable(true), {.reset = restart, .inHours = true});
  auto expired = slow.A_COMPARE("RST_COMMISH", hours, {.atLeast = tunable(8.0f, 2, 200)});

  auto leave = slow.OR("DISBLE_COMMISH", {buttons[kEndCommissioning], expired});
  auto commissioning = slow.LATCH("COMMISH_MODE", {.set = buttons[kBeginCommissioning], .reset = leave});
  auto changed =
      slow.T_FLIPFLOP("RST_DLOG", {commissioning, slow.NOT("COMMISH_MODE_NOT", commissioning)}, {.reset = ownOutput});
  slow.ONE_SHOT("RST_DLOG_ONE_SHOT", changed, {.length = 1.0f});
  return commissioning;
}

// The logger itself runs beside the rate groups, and writes the block's outputs before each 160 ms frame.
void declareLogger(Diagram& diagram, const Sheet& slow, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Block log = slow.block("TREND_DLOG");
  diagram.publish(log.take("B_ENABLE", Bool(tunable(true))));
  diagram.publish(log.take("REQ_SEC", Int(tunable(1'000'000, 60, 1'000'000))));
  for (const char* field : {"CONTINUING", "COLLECTING", "BUF_FULL", "PRINTING", "P_ERROR", "CFG_ERROR"}) {
    diagram.publish(log.external<bool>(field));
  }
  diagram.publish(log.external<TextSlot>("CFG_ID"));
  for (const char* field : {"ACTUAL_MEM", "MAX_SEC", "ANALOG_CNT", "INT_CNT", "BOOL_CNT"}) {
    diagram.publish(log.external<int32_t>(field));
  }
  diagram.publish("trendLogTimeOfDay", Time("KESTK9T_IO.RTC.TOD"));
}

void showStatus(const Sheet& slow, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto collecting = slow.B_NAME("D_COLLECT", slow["TREND_DLOG.COLLECTING"]);
  auto full = slow.B_NAME("D_BUFFFULL", slow["TREND_DLOG.BUF_FULL"]);
  slow.B_NAME("D_BUFFOVRT", slow.AND("BUFF_OVRTE", {collecting, full}));
  slow.B_NAME("D_TRANSFER", slow["TREND_DLOG.PRINTING"]);

  auto capacity = slow.A_NAME("DATATIME", slow.I_TO_AN("DATASEC", {slow["TREND_DLOG.MAX_SEC"]}));
  auto untilFull = slow.DELAY("REMAINDLY", collecting, {.on = capacity});
  slow.A_NAME("REMAINTIME", slow.I_TO_AN("REMAINA", {untilFull["R_TIME"]}));
}

}  // namespace

void slowDataLog(Diagram& diagram) {
  auto slow = diagram.sheet("DATALOG_SLOW").in(R160, 61);
  auto buttons = slow.in(R80, 15).MOM_CMD("DLOG_CMDS", {.seconds = 1, .count = kEndCommissioning});
  declareLogger(diagram, slow);
  stopAfterEvents(slow);
  showStatus(slow);

  // Commissioning samples at the full rate, and writes file after file.
  auto commissioning = commissioningMode(slow, buttons);
  diagram.publish("trendLogContinuous",
                  slow.B_SW("CONTIN", commissioning, {.on = tunable(true), .off = tunable(false)}));
  diagram.publish("trendLogIntervalMs",
                  slow.I_SW("MININTVL", commissioning, {.on = tunable(10, 10, 1000), .off = tunable(1000, 10, 1000)}));

  const LogCommands commands = logCommands(slow, buttons);
  diagram.publish("trendLogStart", startCommand(slow, buttons), R160);
  diagram.publish("trendLogStop", commands.stop);
  diagram.publish("trendLogPrint", commands.print);
  diagram.publish("trendLogStopPrint", commands.stopPrint);
  diagram.publish("trendLogFileNumber", followPrints(slow, slow["TREND_DLOG.PRINTING"], /*highestWrap=*/5), R160);
}

}  // namespace kest::application
