// Conditions and overrides of alarms that are formed in the 10 ms group, once the drivers have reported.
#include "generator/diagram.h"

namespace kest::application {

void fastAlarmConditions(Diagram& diagram) {
  auto alarms = diagram.sheet("ALARMS").in(R10, 13);
  alarms.OR("OR", {tunable(false), "SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"});
  auto notTripped = alarms.sheet("SHUTDOWNS").NOT("NOT_SD", "SHUTDOWNS.ANY.LATCH_AE");
  alarms.ONE_SHOT("RST_SD_OVRD", notTripped, {.length = tunable(0.2f, 0, 1)});

  auto logic = alarms.sheet("ALM_LOGIC");
  for (const std::string actuator : {"ACT_01", "ACT_02"}) {
    logic.AND(actuator + "_RO_FLT",
              {"CNFG_ACT." + actuator + ".RO_RDBK_FLT_EN.B_NAME", "CNFG_ACT." + actuator + "_FLT_ANY.OR"});
  }
  auto valveAtLimit = logic.sheet("IFACE_OUT_VLV").B_NAME("ACT_LSS_HI_LIM_I", "HP_DRIVER.ACT_LSS.HI_LIM_I");
  logic.NOT("ACT_LSS_HI_LIM_NOT", valveAtLimit);
  logic.AND("SS2_FLT", {"MPU_OVRD.SS2_FLD.B_SW", "CONF_VAL_1.USE_MPU2.B_NAME"});
}

}  // namespace kest::application
