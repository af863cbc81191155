// How the alarm list reaches the operator: the horn pulse, and the relay and lamp, which can blink for a new alarm.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr const char* kAnyAlarm = "ALARMS.ANY.LATCH_AE";
constexpr const char* kNewAlarm = "ALARMS.ANY.HORN";

// Runs freely, dark for BLINK_ON and lit for BLINK_OFF. The function keys' lamps blink with it too.
Bool blinkClock(const Sheet& keys, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto dark = keys.NOT("N_BLINK", keys.ZMINUS1_B("Z1", keys["BLINK_OFF.ONE_SHOT"]));
  auto darkIsOver = keys.DELAY("BLINK_ON", dark, {.on = tunable(0.5f, 0, 10)});
  return keys.ONE_SHOT("BLINK_OFF", darkIsOver, {.length = tunable(0.4f, 0, 10)});
}

// As an option the signal blinks from a new alarm until the next reset. Otherwise it is steady.
Bool alarmSignal(const Sheet& alarms, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto slow = alarms.in(R160, 11);
  auto blinking = slow.AND("EN_BLINK", {kAnyAlarm, blinkClock(slow.sheet("F_KEY"))});
  auto reset = slow.ONE_SHOT("RST_B_OS", "RESET.RST.ONE_SHOT", {.length = 1.0f});
  auto seen = slow.DELAY("RST_DLY", reset, {.on = tunable(0.5f, 0.1, 2)});

  auto unseen = alarms.LATCH("BLNK_LTCH", {.set = kNewAlarm, .reset = seen});
  auto blink = alarms.AND("USE_BLNK", {unseen, "S_ALARMS.S2.B_NAME", "RESET.RST_NOT.NOT"});
  return alarms.B_SW("BLINK", blink, {.on = blinking, .off = kAnyAlarm});
}

// A lamp of the front panel, with its test of 5 s.
void lamp(const Sheet& sheet, const char* name, const Bool& lit, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto testing = sheet.B_SW("LED_TST", sheet.MOM_CMD("LED_TEST", {.seconds = 5}), {.on = True, .off = False});
  sheet.B_NAME(name, sheet.OR("TO_LED", {lit, testing}));
}

}  // namespace

void alarmAnnunciation(Diagram& diagram) {
  auto alarms = diagram.sheet("ALARMS").in(R40, 11);
  alarms.NOT("ALL_CLEAR", kAnyAlarm);
  alarms.B_NAME("ANY_ALM", kAnyAlarm);
  alarms.I_TO_AN("FIRSTOUT_A", {alarms.I_NAME("FIRST_OUT", alarms["ANY.FIRST_ALM"])});

  // As an option the display jumps to the alarm page while the horn sounds.
  auto horn = alarms.ONE_SHOT("ANY_HORN_ONE_SHOT", kNewAlarm, {.length = tunable(3.0f, 1, 60)});
  alarms.B_NAME("JUMP_NEW_ALARM", alarms.AND("NEW_ALARM", {"S_ALARMS.S3.B_NAME", horn}));

  lamp(alarms.in(R160, 10), "ALARM_LED", alarmSignal(alarms));
  lamp(diagram.sheet("SHUTDOWNS").in(R160, 89), "TRIPPED_LED", "SHUTDOWNS.ANY.LATCH_AE");
}

}  // namespace kest::application
