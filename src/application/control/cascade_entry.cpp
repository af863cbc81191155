// Sends the cascade setpoint to a value that was typed in or written over Modbus.
#include "application/patterns/entered_setpoint.h"

namespace kest::application {

// Turns a setpoint that was written over Modbus or typed in into the ENTRD_MUX value that the ramp
// in cascadeSetpoint goes to. Both ways in share one pair of limits, MIN_SETPT and MAX_SETPT. With
// neither request pending, the mux gives the last setpoint back, so the target stands where the
// ramp is. Both requests end together, on arrival or when something else takes the setpoint over,
// such as a shutdown, the remote setpoint, tracking or a raise or lower command.
void cascadeEntry(Diagram& diagram) {
  auto entry = diagram.sheet("CASC_ENTRD").in(R160, 48);
  auto early = entry.in(R160, 47);
  const Limits range = {"CASC_SETPT.MIN_SETPT.A_NAME", "CASC_SETPT.MAX_SETPT.A_NAME"};
  const Bool rescaling = "MOD_SCALE.CAS_CHG_OS.ONE_SHOT";
  auto linkFailed = early.sheet("IFACE_IN_CASC").B_NAME("MOD_LINK_ALARM", "ALARMS.ANY_MOD1_ALM.AND");

  auto modbus = writtenOverModbus(early, entry,
                                  {.written = entry.ZMINUS1("M1_AW3_Z", "MOD_SCALE.CASC_MOD1.DIVIDE"),
                                   .range = range,
                                   .settleTime = "MOD.AW_DLY.A_NAME",
                                   .goTo = "MOD_BW.BW_CMD.SEL_29",
                                   .permitted = "RMT_LOCAL.ANY_MOD_EN.OR",
                                   .rescaling = rescaling,
                                   .linkFailed = linkFailed});
  // What the register holds after a power-up, a link failure or a change of scale is no new request.
  entry.OR("SMPL_M1", {modbus.pulse, "PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", "ALARMS.LK1_NT_PLS.ONE_SHOT",
                       "MOD_SCALE.CAS_RST.ONE_SHOT", "MOD_SCALE.CAS_RST2.ONE_SHOT"});

  auto goTo = entry.sheet("IFACE_IN_CASC").B_NAME("CAS_TUN_OK", tunable(false).tool("QT_CAS_TUN_OK"));
  auto typed = typedIn(entry, {.block = "ENTR_CASC_SP",
                               .setting = tunable(0.0f, -1e30, 1e30).tool("IFACE_IN_CASC.QT_GOTO_ENTR_SP"),
                               .range = range,
                               .goTo = goTo});
  entry.A_MUX_HSS("ENTRD_MUX", {{modbus.pending, modbus.value}, {typed.pending, typed.value}},
                  "CASC_SETPT.SETPT_Z.ZMINUS1");

  // P_LIM_3 reports the ramp at its third position, which is the entered one in cascadeSetpoint;
  // reordering the positions there would break this test.
  auto arrived = entry.in(R80, 13).AND("AT_ENTRED", {commandsOver(entry, modbus, typed), "CASC_SETPT.SETPT.P_LIM_3"});
  // RSE_OR_LWR also carries the power-up pulse, so a power-up ends both requests.
  auto over = entry.OR("RST_ENTER", {"SHUTDOWNS.ANY_SD.B_NAME", "IFACE_OUT_CASC.REM_CAS_SEL.B_NAME",
                                     "CASC_RATE.EN_TRACK.AND", "CASC_R_L.RSE_OR_LWR.OR", arrived, rescaling});
  endRequests(entry, modbus, typed, {.both = over, .linkFailed = linkFailed, .spareInput = 1});
}

}  // namespace kest::application
