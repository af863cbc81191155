// A 0.2 s pulse about once a second, on which the displayed peak acceleration starts afresh.
#include "generator/diagram.h"

namespace kest::application {

void blinkReset(Diagram& diagram) {
  auto blink = diagram.sheet("X_RESET").in(R160, 93);
  auto resting = blink.in(R80, 26).NOT("N_BLINK2", blink["BLINK_RST2.ONE_SHOT"]);
  blink.ONE_SHOT("BLINK_RST2", blink.DELAY("BLNK_RST", resting, {.on = tunable(1.0f, 0.01, 600)}), {.length = 0.2f});
}

}  // namespace kest::application
