// What the isolated controller's PID follows, and the demand that it falls back on when its input fails.
#include "generator/diagram.h"

namespace kest::application {

void isolatedFeedback(Diagram& diagram) {
  auto control = diagram.sheet("ISOL_CNTRL").in(R80, 20);
  auto page = control.sheet("IFACE_IN_ISOL");

  // The demand to hold is lagged, so that it predates the PID's answer to the failing input.
  auto lagTime =
      control.A_MIN("MNILAG", {control.MULTIPLY("MLT_LAG", {page["PID_PROP.A_NAME"], tunable(1.0f, 0.01, 2)}), 3});
  auto recent = control.LAG_2("LAGFLT", control["ZDMD1.ZMINUS1"], lagTime);
  auto endStop = control.A_SW("FRC_MAX_MIN", page["FORC_TOMAX.B_NAME"],
                              {.on = page["VLV_MAX.A_NAME"], .off = page["VLV_MIN.A_NAME"]});
  control.A_SW("FLT_MODE", page["FORC_TOMAN.B_NAME"], {.on = recent, .off = endStop});

  const Bool reversed = page["PID_REV.B_NAME"];
  const Real output = control["PID.PID_OPTI"], valve = control["PID_VP.RAMP"];
  control.A_SW("INVRT_PROC", reversed, {.on = control.SUBTRACT("SUB_INVRT", 100, output), .off = output});
  control.A_SW("RMP_FBCK", reversed, {.on = control.SUBTRACT("INVRT_FDBK", 100, valve), .off = valve});
  control.ONE_SHOT("PID_RST_OS", "ISOL_SP.AUTO_DMD_EN.NOT", {.length = 80.0f});
}

}  // namespace kest::application
