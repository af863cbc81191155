// The front panel and its chassis: key functions, the backlight, the watch on the display, and the chassis alarm.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr float kDimmest = 10, kBrightest = 100;  // per cent

Bool key(const char* name) { return fmt("KESTK9T_IO.KEYPAD_K9T.{}", name); }

// Holding 3, 5 and 7 for three seconds restarts the display, as does a tool's command.
Bool restartRequest(const Sheet& io, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto chord = io.DELAY("ACCEPT_357", io.AND("KEY_357", {key("THREE"), key("FIVE"), key("SEVEN")}), {.on = 3});
  return io.ONE_SHOT("GUI_REBOOT", io.OR("BUTT_OR_357", {"MASTER.COMMANDS.OUT_6", chord}), {.length = 1});
}

// Every key but TRIP_VIEW wakes the backlight, and so does a reset.
Bool unattended(const Sheet& io, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Bools activity;
  for (const char* name : {"MODE",  "ALARM_VIEW", "SOFT_KEY_1", "SOFT_KEY_2", "SOFT_KEY_3", "SOFT_KEY_4", "STOP",
                           "ESC",   "SCRN_L",     "SCRN_R",     "SCRN_UP",    "SCRN_DN",    "ADJ_UP",     "ADJ_DN",
                           "RESET", "ONE",        "TWO",        "THREE",      "FOUR",       "FIVE",       "SIX",
                           "SEVEN", "EIGHT",      "NINE",       "ZERO",       "DECIMAL_PT", "PLUS_MINUS", "BACK_SPACE",
                           "SHIFT", "BRIGHTNESS", "START",      "HOME",       "ENTER"}) {
    activity.push_back(key(name));
  }
  activity.push_back("RESET.RESET.B_NAME");

  auto patience = io.MULTIPLY("DIM_TO_DIM", {io.A_NAME("DIM_MINS", tunable(10.0f, 1, 60)), 60});
  auto quiet = io.DELAY("DLY_NOKEYS", io.NOT("NO_USER", io.OR("ANY_KEY", activity)), {.on = patience});
  return io.AND("AUTO_DIM", {io.NOT("ENA_DIMMING", io.B_NAME("DIS_DIMMING", tunable(false))), quiet});
}

// The air about the unit is estimated from the board's mean temperature of the last hour, in degrees C.
Bool overheated(const Sheet& io, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto slow = io.in(R160, 64);
  auto firstMinute = slow.ONE_SHOT("BUFF_INIT", tunable(true), {.length = tunable(61.0f, 0, 100)});
  auto board = io.RUNNING_AVG("UNIT_TEMP", io["CHASS_STATUS.CELSIUS"],
                              {.window = 60, .everyNthPass = tunable(750, 1, 100000), .reset = firstMinute});
  return slow.A_COMPARE("TOO_HOT", io.ADD("EST_OP_TEMP", {tunable(-15.0f, -50, -5), board}),
                        {.atLeast = tunable(70.0f, 40, 100)});
}

// A save keeps the operator's brightness, unless the backlight is dimmed just then.
void backlight(const Sheet& io, const Bool& tooHot, const Bool& idle, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto dimmed = io.OR("DIM_OR_HOT", {tooHot, idle});
  auto limit = io.A_SW("MAX_BRIGHT", dimmed, {.on = tunable(25.0f, kDimmest, kBrightest), .off = kBrightest});
  auto save = io.sheet("MASTER").B_ACTION(
      "IH_SAVE_PB", {.on = {"MASTER.COMMANDS.OUT_1", tunable(false)}, .unless = {tunable(false)}});
  auto saved = io.SAMP_TUNE("SAVE_BRIGHT", tunable(75.0f, kDimmest, kBrightest),
                            {.sample = io.AND("SAVEBRIGHT", {io.NOT("SAVEBRIGHT:IN_1!", dimmed), save}),
                             .value = io["KEYPAD_K9T.BRIGHTNESS_OUT"],
                             .low = kDimmest,
                             .high = kBrightest});
  auto fading = io.RATE_LIMIT("BRIGHT_RATE", io.A_MIN("BRIGHT_LIM", {limit, saved["TUNE"]}),
                              {.up = 100, .down = Real(tunable(2.0f, 1, 100))});
  io.A_TO_INT("BRITENESS", {io.A_MIN("BRIGHT_MIN", {fading, saved})});
}

// The display writes a heartbeat. While it boots, the alarm lamp blinks.
void watchDisplay(const Sheet& mode, const Bool& restart, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto heartbeat = mode.B_NAME("QT_HEARTBEAT", mode.MOM_CMD("QT_OI_LOCAL", {.seconds = 2}));
  auto silent = mode.DELAY("QT_TROUBLE", mode.NOT("NOT", heartbeat), {.on = tunable(30.0f, 3, 60)});
  auto booting = mode.ONE_SHOT("USER_STOP", mode.OR("GUI_BOOT", {restart, "KESTK9T_IO.PWRUP_OS.ONE_SHOT"}),
                               {.length = tunable(200.0f, 20, 300), .reset = heartbeat});
  auto blink = mode.AND("BLINK_ALMLED", {booting, "F_KEY.BLINK_OFF.ONE_SHOT", silent});
  mode.T_FLIPFLOP("BEAT", {mode["LOOP1.ZMINUS1_B"]});
  mode.sheet("KESTK9T_IO")
      .in(R80, 1)
      .B_SW("INIT_BLINK", mode["BOOT_CMPLT.NOT"], {.on = "ALARMS.ALARM_LED.B_NAME", .off = blink});
}

void chassisAlarm(const Sheet& io, const Bool& tooHot, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto latched =
      io.LATCH1("CHASS_SUM_ALMS", {key("DISP_BKLT_FLT"), "_MASTER._SYS_INFO.FAULT", tooHot, io["CAL_FLT.AND"]},
                {.reset = "RESET.RESET.B_NAME", .inhibit = tunable(false), .holds = true});
  io.OR("CHASS_ALMS", {latched, tunable(false)});
}

// The clock's offset to local time, in hours.
void timeZone(const Sheet& io, Where call = Where::caller()) {
  const CalledFrom scope(call);
  io.ADD("ADD_HALF", {io.I_TO_AN("TIMEZONE", {tunable(0, -12, 13)}),
                      io.A_SW("USE_HALF", tunable(false), {.on = tunable(0.5f, 0.01, 1), .off = 0})});
}

}  // namespace

void frontPanel(Diagram& diagram) {
  auto keys = diagram.sheet("KESTK9T_IO").in(R80, 15);
  auto slow = keys.in(R160, 64);
  auto tooHot = overheated(keys);
  backlight(slow, tooHot, unattended(keys));
  watchDisplay(diagram.sheet("IFACE_MODE").in(R160, 72), restartRequest(keys));
  chassisAlarm(slow, tooHot);
  timeZone(slow);
}

}  // namespace kest::application
