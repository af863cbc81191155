// Controller settings that are taken over in the 160 ms group, and may change while the turbine runs.
#include "generator/diagram.h"

namespace kest::application {

void lateControllerSettings(Diagram& diagram) {
  for (const char* name : {"CNFG_AUX", "CNFG_AUX2"}) {
    auto config = diagram.sheet(name).in(R160, 50);
    config.B_NAME("AI_FLT_SD", config["CONFIG_B.LIST_2"]);  // a failed input trips the turbine
    config.A_NAME("DROOP", tunable(0.0f, 0, 100).tool("QT_DROOP"));
  }

  // How long the speed setpoint must have stood still before the PID may tune itself, in seconds.
  constexpr int kTunerCategory = 60;
  auto tuner = diagram.compound("SPD_CTRL.OPTI_STATUS", kTunerCategory).in(R160, 111);
  tuner.A_NAME("SETTLING_TIME", tunable(30.0f, 0, 600));
}

}  // namespace kest::application
