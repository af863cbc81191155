// Chooses who sets the droop of a generator set: the remote input while it is sound, else the front panel.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// A fault or a missing configuration resets the latch. During a fault on a configured input, set
// and reset are true together, so the result rests on how LATCH_R ranks them.
Bool remoteSelected(const Sheet& droop, const Bool& generator, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool configured = "AI_MUX.RMT_DROOP_USED.B_NAME";
  auto unusable = droop.OR("OR_RSTREM", {"AI_MUX.RMT_DROOP_FLT.B_NAME", droop.NOT("NOT_USED", configured)});
  return droop.when(generator).LATCH_R("SEL_REM", {.set = configured, .reset = unusable});
}

Bool panelCommand(const Sheet& droop, const Bool& generator, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto confirmed = droop.AND("CMD_OK", {droop.sheet("IFACE_IN_SPEED").B_NAME("DROOP_CMD_TUNE_OK", tunable(false))});
  return droop.when(generator).B_ACTION("FR_SH_ON", {.on = {confirmed}, .qualifier = kPulse});
}

Bool modbusCommand(const Sheet& droop, const Bool& generator, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Read by name in entered_speed.cpp, where the alarm blocks Modbus changes and ends a Modbus
  // go-to, so a rename here must be made there too.
  droop.sheet("IFACE_IN_SPEED").B_NAME("MOD_LINK_ALARM", "ALARMS.ANY_MOD1_ALM.AND");
  droop.sheet("MOD_BW").NOT("NOT_USED", "RMT_LOCAL.ANY_MOD_EN.OR");

  auto requested = droop.OR("GOTO_M1", {"MOD_BW.BW_CMD.SEL_70", tunable(false)});
  return droop.when(generator).B_ACTION("M1_SH_ON", {.on = {requested}, .qualifier = kPulse});
}

}  // namespace

void droopSourceSelection(Diagram& diagram) {
  auto early = diagram.sheet("DROOP_CMD").in(R160, 27);
  auto generator = early.sheet("IFACE_IN_SPEED").B_NAME("GEN_SET", "CONF_VAL_1.GEN_SET.B_NAME");
  early.sheet("CASC_CTRL").AND("EN_MN_LOAD", {generator, "CASC_CTRL.USE_MIN_LD.B_NAME"});
  auto remote = remoteSelected(early, generator);
  auto fromPanel = panelCommand(early, generator);

  // The rest follows the start permissive, which unlocks the keys.
  auto droop = early.in(R160, 44);
  // Either command starts a new approach to a droop value, so AT_ENTRD goes false for as long as
  // one is present.
  auto commanded = droop.OR("GO_CMD_OR", {fromPanel, modbusCommand(droop, generator)});
  droop.AND("AT_ENTRD", {droop.NOT("FR_SH_ON_NOT", commanded), "DROOP_SEL.AT_ENTERED_VAL_Z.ZMINUS1_B"});

  // Until ENB_KEY is true this holds the panel's selection in reset.
  auto keysLocked = droop.NOT("BY_PASS", "PWR_UP_MSG.ENB_KEY.AND");
  // The remote selection is one of the resets, which is how a sound remote input displaces the
  // panel without any command from the operator.
  auto panelOff = droop.OR("RST_FR", {droop["ZFR_OFF.ZMINUS1_B"], remote, keysLocked});
  droop.when(generator).LATCH_R("SEL_FR", {.set = fromPanel, .reset = panelOff});
}

}  // namespace kest::application
