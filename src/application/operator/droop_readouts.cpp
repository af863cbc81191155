// The frequency and the load setpoint as the droop pages show them, and the settings that go with them.
#include "generator/diagram.h"

namespace kest::application {

void droopReadouts(Diagram& diagram) {
  auto droop = diagram.sheet("DROOP").in(R160, 61);
  auto page = droop.sheet("IFACE_IN_SPEED");

  auto perUnitSpeed = droop.DIVIDE("DIV_RATED", page["SPEED.A_NAME"], droop["RATED_STD.A_NAME"]);
  droop.MULTIPLY("ACTUAL_FRE", {perUnitSpeed, droop["STD_FREQ.A_MUX_N_1"]});

  // On the grid, a speed setpoint above rated speed is a load setpoint.
  auto aboveRated = droop.SUBTRACT("SP_RTD", "SPD_CTRL.SPD_SETPT.A_NAME", droop["RATED.A_NAME"]);
  droop.DIVIDE("SCALE", aboveRated, droop["DRP_SCALE.MULTIPLY"]);

  auto deadband = droop.A_NAME("RPM_DB", page.A_NAME("ONLINE_DB", tunable(0.0f, 0, 20)));
  droop.ADD("ADD_OFSET", {deadband, "CNFG_SETPT.MIN_GOV.A_NAME"});

  auto kwDroop = page.B_NAME("KW_DROOP_USED", "CNFG_OPERATE.USE_KW_DROOP.B_NAME");
  droop.AND("KW_DROOP_USED_AND", {kwDroop, tunable(true)});

  droop.sheet("C_DRIVER").I_NAME("C4B", tunable(5, 1, 5));  // the units code that Modbus reports
  droop.sheet("C_OPERATE").I_NAME("C3", 1);                 // the actuator type, which is fixed
  droop.sheet("C_OPERATE").B_NAME("C5B", True);
}

}  // namespace kest::application
