// The tour of the display's pages that a demonstration makes: start, speed control, trip and reset.
#include "generator/diagram.h"

namespace kest::application {

void demonstrationChart(Diagram& diagram) {
  auto demo = diagram.sheet("UNIT_DEMO1").in(R80, 26);
  auto dwell = demo.in(R160, 93);

  // Leads back to the first step from each of the later ones, so an emergency stop ends the tour
  // wherever it is.
  const Transition abandon = {"KESTK9T_IO.KEYPAD_K9T.ESTOP", "DEMO_STEP1"};
  auto startDone = demo.ONE_SHOT("START_DONE", "MESSAGE_START.START_COMP.B_NAME", {.length = 1.0f});
  // The last step waits for its dwell time and for the shutdown signal, so the tour does not start
  // over on time alone.
  auto readyAgain = demo.AND("GO2READY", {demo["DELAY5.DELAY"], "SHUTDOWNS.NOT_SD.NOT"});

  auto ready = demo.SFC_STEP("DEMO_STEP1", {{demo["DEMO_START.ONE_SHOT"], "DEMO_STEP2"}}, kInitialStep);
  auto starting = demo.SFC_STEP("DEMO_STEP2", {{startDone, "DEMO_STEP3"}, abandon});
  auto running = demo.SFC_STEP("DEMO_STEP3", {{demo["DEMO_TRIP.ONE_SHOT"], "DEMO_STEP4"}, abandon});
  auto tripped = demo.SFC_STEP("DEMO_STEP4", {{demo["DEMO_RESET.ONE_SHOT"], "DEMO_STEP5"}, abandon});
  auto reset = demo.SFC_STEP("DEMO_STEP5", {{readyAgain, "DEMO_STEP1"}, abandon});

  // Step 2 has no dwell time here, because it ends with the start itself.
  dwell.DELAY("DELAY", ready, {.on = tunable(15.0f, 2, 120)});
  dwell.DELAY("DELAY3", running, {.on = tunable(10.0f, 2, 120)});
  dwell.DELAY("DELAY4", tripped, {.on = tunable(10.0f, 2, 120)});
  dwell.DELAY("DELAY5", reset, {.on = tunable(5.0f, 2, 100)});

  // Step 2 shows its page only after a delay of 10.0 by default. Until then no entry is true and
  // the text is "Off"; a start that completes sooner skips the curve.
  auto page = demo.B_TO_STR("DEMO_PAGES",
                            {{ready, "Overview_Page"},
                             {demo.DELAY("GO2_CURV", starting, {.on = tunable(10.0f, 2, 120)}), "Start_Curve_Page"},
                             {running, "Speed_Control_Page"},
                             {tripped, "TRIP_View_Page"},
                             {reset, "TRIP_View_Page2"}},
                            "Off");
  demo.I_NAME("DEMO_PAGE", page["MSG_SEL"]);
}

}  // namespace kest::application
