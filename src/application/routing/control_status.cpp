// States that the relays can show: of the auxiliary loops and the cascade, local mode, trips and alarms.
#include "application/patterns/auxiliary_loop.h"

namespace kest::application {
namespace {

// "In control" is delayed both ways, so that a relay does not chatter while two demands are close.
void auxiliaryStates(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto relays = diagram.sheet("BO_MUX").in(R10, 14);
  auto offLimiter = relays.NOT("NOT_VLVLMTR", "HP_DRIVER.ACT_LSS.SEL_4");

  for (const auto& loop : auxiliaryLoops(diagram)) {
    const int input = loop.either(2, 3);  // of the valve select
    relays.B_NAME(loop.name("{}_ACTIVE"), loop.name("{}_ACTIVE.USE_AUX.AND"));
    auto selected = relays.AND(loop.name("{}_NOTLMTR"), {fmt("HP_DRIVER.ACT_LSS.SEL_{}", input), offLimiter});
    relays.B_NAME(loop.name("{}_CTRL"), relays.DELAY(fmt("DLY_LSS{}", input), selected,
                                                     {.on = tunable(0.5f, 0, 3), .off = tunable(0.5f, 0, 3)}));
  }
}

void cascadeStates(const Sheet& relays, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool remoteCascade = "SPDC.B03_STEP.SFC_STEP";
  auto active = relays.sheet("RCLTR").OR("OR_CASCADE", {"SPDC.B02_STEP.SFC_STEP", remoteCascade});
  relays.B_NAME("CASC_ACTIV", relays.sheet("IFACE_OUT_SPEED").B_NAME("CASCADE_ENABLED", active));
  relays.B_NAME("RMTCAS_ACT", remoteCascade);
}

// In local mode the contacts are ignored, unless a setting keeps them alive. For all its name, REMOTE is true while
// they are ignored.
void localMode(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto mode = diagram.sheet("RMT_LOCAL").in(R160, 15);
  const Bool remote = mode["RMT_SEL_Z.ZMINUS1_B"];
  auto always = mode.sheet("S_LCL_RMT").B_NAME("S2", tunable(false).tool("QT_LCL_RMT.S2"));
  auto contactsCount = mode.B_SW("SEL_CONT", always, {.on = True, .off = remote});
  mode.sheet("REMOTE").B_NAME("REMOTE", mode.NOT("DSBL_DI", contactsCount));

  auto relays = diagram.sheet("BO_MUX").in(R160, 25);
  relays.B_NAME("LOCAL_MODE", mode.in(R160, 25).B_NAME("LOCAL_MODE", relays.NOT("NOT_REMOTE", remote)));
}

}  // namespace

void controlStatus(Diagram& diagram) {
  auto relays = diagram.sheet("BO_MUX");
  auxiliaryStates(diagram);
  cascadeStates(relays.in(R160, 25));
  localMode(diagram);
  relays.in(R10, 14).B_NAME("BO_OTH_OK", "SHUTDOWNS.NOT_SD.NOT");

  auto alarms = relays.in(R40, 12);
  alarms.B_NAME("ALARM_R", alarms.NOT("REV_ALM", alarms.B_NAME("ALARM", "ALARMS.BLINK.B_SW")));
}

}  // namespace kest::application
