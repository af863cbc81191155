// Whether Modbus is in use, and the last exception on ports 2 and 3, for the display.
#include "generator/diagram.h"

namespace kest::application {

void modbusStatus(Diagram& diagram) {
  auto mod = diagram.sheet("MOD").in(R160, 80);
  auto used = mod.OR("C2_OR", {"CNFG_COMMS.MOD_LINK1_USED.AND", mod["PORT2_USED.B_NAME"], mod["PORT3_USED.B_NAME"]});
  mod.AND("MOD1_PERM", {used, "C_COMM.C1.B_NAME"});

  for (int port : {2, 3}) {
    mod.I_NAME(fmt("PORT{}_ERR_CODE", port), mod[fmt("MOD1.ERR_NUM_{}", port)]);
    mod.B_NAME(fmt("PORT{}_EXCP_ERR", port), mod[fmt("MOD1.EX_ERR_{}", port)]);
  }
}

}  // namespace kest::application
