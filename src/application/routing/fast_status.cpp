// Small things that the 10 ms group works out for others: whether the shaft stands still, and values for the logs.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Only a healthy proximity probe can tell a standstill: a pickup gives no signal at a low speed either.
void standstill(const Sheet& probes, Where call = Where::caller()) {
  const CalledFrom scope(call);
  probes.OR("NO_MOVE2", {probes["TOOTH2_OFF.DELAY"], probes["TOOTH2_ON.DELAY"]});
  for (const int n : {1, 2}) {
    const Bool proximity = probes[fmt("SPD{}_PROX.B_NAME", n)];
    probes.B_NAME(fmt("SPD{}_MPU", n), !proximity);
    probes.S_NAME(fmt("SPD{}_TAG", n), tunable(""));

    Bools conditions{probes[fmt("NOT_FLT{}.NOT", n)], proximity, probes[fmt("NO_MOVE{}.OR", n)]};
    if (n == 2) conditions.push_back(probes["SPD2_USED.B_NAME"]);
    probes.B_NAME(fmt("SPEED_ZERO{}", n), probes.AND(fmt("ZERO{}", n), conditions));
  }
  probes.MULTIPLY("RATED_MULT1", {"CNFG_SETPT.RATED.A_NAME", tunable(1.05f, 1.02, 1.35)});
}

// The logs take numbers as reals.
void loggedValues(const Sheet& log, Where call = Where::caller()) {
  const CalledFrom scope(call);
  log.B_NAME("TURB_TRIP", "SHUTDOWNS.ANY_SD.B_NAME");
  log.A_NAME("SPEED", "MPU.TURB_SPD.A_NAME");

  auto shutdowns = log.sheet("SHUTDOWNS");
  shutdowns.A_NAME("SD_FRSTOUT", shutdowns.I_TO_AN("SD_FRSTOT1", {shutdowns["ANY.FIRST_ALM"]}));

  auto speed = log.sheet("SPD_CTRL");
  speed.I_TO_AN("OPID_STATE", {speed["SPD_PID.OPTI_STATUS"]});
  speed.I_TO_AN("OPID_FAULT", {speed["SPD_PID.OPTI_FAULT"]});
  speed.I_TO_AN("OPID_ALRM", {speed["SPD_PID.OPTI_ALARM"]});
  speed.I_TO_AN("PROC_TYPE", {speed["PROCTYP_SW.I_SW"]});
}

}  // namespace

void fastStatus(Diagram& diagram) {
  standstill(diagram.sheet("CNFG_SPEED").in(R10, 18));
  loggedValues(diagram.sheet("DATALOG_SLOW").in(R10, 18));

  // An actuator's fault contact counts only once the actuator has had time to come up after a reset.
  diagram.sheet("DRVR_REDUN").in(R10, 18).DELAY("NO_SD", "SHUTDOWNS.NOT_SD.NOT", {.on = tunable(2.0f, 0, 5)});
}

}  // namespace kest::application
