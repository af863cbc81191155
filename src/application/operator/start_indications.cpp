// Indications of the start that the display takes from the 80 ms group.
#include "generator/diagram.h"

namespace kest::application {

// Latches a timer indication and copies states of the start to names for the display, and turns
// the idle and rated commands into three-second pulses on MESSAGE_START, which idleRated in the
// start messages uses to time its texts about refused commands.
void startIndications(Diagram& diagram) {
  auto page = diagram.sheet("IFACE_OUT_START").in(R80, 20);
  auto timers = page.sheet("RATE_TIME");
  page.B_NAME("DISPLAY_IDLE3_TMR", timers.LATCH_R("DISPLAY_IDLE3_TIMER", {.set = timers["A06_STEP_ONE_SHOT.ONE_SHOT"],
                                                                          .reset = timers["HIDE_ANY_TIMER.OR"]}));
  page.A_NAME("IDLE_TIME_REM", "AUTO_START.MUX_T_LEFT.A_MUX_HSS");
  page.B_NAME("STARTED_RUN", "START.RUN_CMD.LATCH_R");
  page.sheet("IFACE_OUT_VLV").B_NAME("INVALID_SP", "HP_LIMTER.INVALID_SP.OR");

  auto messages = page.sheet("MESSAGE_START");
  messages.ONE_SHOT("SH_OFFCMD", "IDLE_RATE.IDLE_PLS.OR", {.length = 3.0f});
  messages.ONE_SHOT("SH_ONCMD", "IDLE_RATE.RATED_PLS.OR", {.length = 3.0f});
}

}  // namespace kest::application
