// The reset of trips and alarms, from each place that can ask for it, and the pulses of power-up.
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

Bool powerUpPulse(const Sheet& reset, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto pulse = reset.ONE_SHOT("PWR_UP_RST", reset.DELAY("PWR_UP_DLY", True, {.on = tunable(0.0f, 0, 10)}),
                              {.length = tunable(2.0f, 0, 5)});
  reset.in(R80, 18).NOT("PWR_UP_N", pulse);
  return pulse;
}

// Where so configured, the trip contacts reset the unit by themselves when all are healthy again.
Bool automaticReset(const Sheet& reset, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Bools healthy;
  for (int k = 2; k <= 10; ++k) healthy.push_back(fmt("BI_MUX.EXT_TRIP_{}.B_NAME", k));
  healthy.insert(healthy.end(),
                 {"CNFG_BI.BI_01_KEST.BI_KEST", "SHUTDOWNS.RELY_NOT.NOT", "SHUTDOWNS.RST_CLRTRP.B_NAME"});
  return reset.ZMINUS1_B("RST_Z", reset.ONE_SHOT("RST_TRP_CI", reset.AND("AUTO_RESET", healthy), {.length = 1}));
}

// A new trip cuts the pulse short, so that a reset which is held cannot clear it.
Bool resetPulse(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool blocked = tunable(false);
  auto first = diagram.sheet("RESET").in(R80, 1);
  auto reset = first.in(R80, 2);
  auto contact = first.ONE_SHOT("RESET_DI", "BI_MUX.RESET_CONT.B_NAME", {.length = 1});
  auto asked =
      reset.OR("RST_OR", {
                             first.ONE_SHOT("DEBUG_RST", tunable(false), {.length = 1}),
                             first.AND("RMT_LCL_RS", {contact, "RMT_LOCAL.SEL_CONT.B_SW"}),
                             automaticReset(reset.in(R80, 21)),
                             onRise(first, "RST_KEYPAD", "KESTK9T_IO.KEYPAD_K9T.RESET", {blocked}),
                             onRise(first, "RST_M1", modbusCommand(5), {"MOD_LNK_STAT.ALL_LNK_FAIL.B_NAME", blocked}),
                             onRise(first, "RST_OPC", tunable(false), {blocked, blocked}),
                             onRise(reset, "RST_DEMO", "UNIT_DEMO1.DEMO_RESET.ONE_SHOT", {at(2, blocked)}),
                             powerUpPulse(reset),
                             reset.in(R160, 87).B_NAME("AT_RST", tunable(false)),
                         });
  return reset.ONE_SHOT("RST", asked, {.length = 1, .reset = "SHUTDOWNS.SD_SHOOT.ONE_SHOT"});
}

// The display turns to the trips when one occurs, outlasts a reset, or stands in the way of a start.
void tripHeader(const Sheet& reset, const Bool& pulse, Where call = Where::caller()) {
  const CalledFrom scope(call);
  reset.NOT("RST_NOT", pulse);
  auto occasion = reset.OR("RUN_TRIP", {reset.DELAY("TRP_HDR_DY", pulse, {.on = 0.5f}),
                                        "IFACE_IN_START.START_KEY.B_NAME", "SHUTDOWNS.SD_PLS.ONE_SHOT"});
  reset.AND("TRIP_HDR", {occasion, "SHUTDOWNS.ANY.LATCH_AE", "RESET.PWR_UP_N.NOT"});
  reset.B_NAME("TS_RESET", "RESET.RESET.B_NAME");
}

void powerUpMessages(const Sheet& messages, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto up = messages.in(R80, 17).DELAY("PWR_UP_DLY", True, {.on = tunable(0.01f, 0, 10)});
  messages.in(R80, 18).ONE_SHOT("PWR_UP_RST", up, {.length = tunable(2.0f, 0, 5)});
  messages.in(R80, 21).ONE_SHOT("INI_DSPLY", up, {.length = 1});
  messages.in(R80, 21).DELAY("PWR_UP_COMPLETE", up, {.on = tunable(1.0f, 0.1, 600)});
  messages.in(R160, 85).ONE_SHOT("RUN_PRGM", messages["N_ERR_DLY.DELAY"], {.length = 0.5f});
}

}  // namespace

void resetCommand(Diagram& diagram) {
  auto pulse = resetPulse(diagram);
  auto inputs = diagram.sheet("ANIN_LOGIC").in(R80, 2);
  for (int k = 1; k <= 8; ++k) inputs.OR(fmt("RST_AI{02}", k), {pulse, fmt("ANIM_LOGIC.AND_AI{02}.AND", k)});
  tripHeader(diagram.sheet("RESET").in(R80, 21), pulse);
  powerUpMessages(diagram.sheet("PWR_UP_MSG"));
}

}  // namespace kest::application
