/*
 * Adds to a display page the input blocks that pages share: plain switches, buttons with a time
 * limit, and settings for gauges and trends. Buttons return their outputs, while the other
 * functions only leave named blocks on the page.
 */
#include "application/patterns/display_inputs.h"

namespace kest::application {

void displaySwitches(const Sheet& page, const std::vector<const char*>& names, Where call) {
  const CalledFrom scope(call);
  for (const char* name : names) page.B_NAME(name, tunable(false));
}

Outputs<bool> raiseLowerButtons(const Sheet& page, int count, Where call) {
  const CalledFrom scope(call);
  return page.MOM_CMD("RSE_LWR", {.seconds = 60, .count = count});
}

Outputs<bool> fastSlowButtons(const Sheet& page, Where call) {
  const CalledFrom scope(call);
  return page.MOM_CMD("ADJ_FAST_SLOW", {.seconds = 100, .count = 2});
}

void gaugeTicks(const Sheet& page, Where call) {
  const CalledFrom scope(call);
  // The selector's limits of 1 to 6 match the six spacings, so a change to the list needs new
  // limits too. The default 3 picks a spacing of 1.
  page.A_MUX_N("TICK_CONFIG", page.I_NAME("GAUGE_TICK_CONFIG", tunable(3, 1, 6)), {0.01f, 0.1f, 1, 10, 100, 1000});
}

void trendRange(const Sheet& page, Where call) {
  const CalledFrom scope(call);
  page.A_NAME("TREND1_Y_MAX", tunable(100.0f, -20000, 20000));
  page.A_NAME("TREND1_Y_MIN", tunable(0.0f, -20000, 20000));
}

}  // namespace kest::application
