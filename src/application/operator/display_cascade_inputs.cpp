// What the display's cascade page sets, and what it needs to draw itself.
#include "application/patterns/display_inputs.h"

namespace kest::application {

void displayCascadeInputs(Diagram& diagram) {
  auto page = diagram.sheet("IFACE_IN_CASC").in(R160, 69);

  displaySwitches(page, {"CASC_DIS", "CASC_R_L_ONLY", "RMT_CAS_DIS", "RMT_CAS_ENBL"});
  raiseLowerButtons(page);
  gaugeTicks(page);
  trendRange(page);
  page.A_NAME("FAST_RATE_DLY", tunable(3.0f, 0, 100).tool("QT_FAST_RATE_DLY"));
  page.A_NAME("RMT_DB", tunable(0.0f, 0, 500));

  // These four repeat values kept on other sheets, so they are changed at their source and not
  // here.
  page.A_NAME("CASC_AI_MAX", "AI_MUX.CASC_MAX.A_NAME");
  page.A_NAME("CASC_AI_MIN", "AI_MUX.CASC_MIN.A_NAME");
  page.I_NAME("CASC_INPUT_INT", "CNFG_CASC.INPUT.I_NAME");
  page.A_NAME("RMT_RATE", "CNFG_CASC.RMT_MAX_RATE.A_NAME");
  // Inverted because cascadePage() ORs it into INHIBITED: with CAS_RMT false this is true, and
  // remote cascade shows as inhibited.
  page.NOT("CASC_RMT_N", page["CAS_RMT.B_NAME"]);
}

}  // namespace kest::application
