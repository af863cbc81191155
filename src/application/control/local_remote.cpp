// Selects between local and remote operation. The unit starts in remote, and remote wins when both are commanded.
#include "generator/diagram.h"

namespace kest::application {

void localRemote(Diagram& diagram) {
  auto mode = diagram.sheet("RMT_LOCAL").in(R160, 88);
  const Bool contact = "BI_MUX.LOCAL_RMT_CONT.B_NAME";
  const Bool modbusUsed = "MOD.USE_MOD.B_NAME";
  const Pulse command = {.length = "MAIN.E_D_PLS.A_NAME"};

  auto toLocal =
      mode.OR("DIS_RMT_LC",
              {mode.AND("M1_SEL_LCL", {"MOD.MOD1.BW_V_40", modbusUsed}), mode.B_NAME("LOCAL_ENBL", tunable(false)),
               mode.ONE_SHOT("DIS_OS", mode.NOT("ENB_NOT", contact), command), tunable(false)});

  // With a dead display, a unit in local could not be operated at all.
  auto displayDead =
      mode.DELAY("DISPLAY_FLT_DELAY", "IFACE_MODE.DISPLAY_FLT.B_NAME", {.on = tunable(300.0f, 150, 600)});
  auto fallBack = mode.AND("USE_LCL_RMT_RST", {mode.ONE_SHOT("LCL_RMT_RST", displayDead, command), tunable(true)});
  auto toRemote = mode.OR(
      "SEL_RMT", {mode.AND("M1_SEL_RMT", {"MOD.MOD1.BW_V_39", modbusUsed}), mode.B_NAME("RMT_ENBL", tunable(false)),
                  mode.ONE_SHOT("ENBL_OS", contact, command), fallBack});

  auto remote = mode.LATCH("RMT_SEL", {.set = mode.OR("RMT_SEL_OR", {toRemote, mode["PWRUP_OS.ONE_SHOT"]}),
                                       .reset = mode.AND("R_L_RESET", {"CNFG_OPERATE.USE_LCL_RMT.B_NAME", toLocal})});
  mode.B_NAME("REMOTE_MODE", remote);
  mode.ZMINUS1_B("RMT_SEL_Z", remote);

  Bools commandPaths;
  for (int port = 1; port <= 3; ++port) {
    mode.B_NAME(fmt("MOD{}_ENABLED", port), mode[fmt("SEL_MOD{}.B_SW", port)]);
    commandPaths.push_back(mode[fmt("MOD{}_EN_USED.AND", port)]);
  }
  mode.in(R160, 19).OR("ANY_MOD_EN", commandPaths);
}

}  // namespace kest::application
