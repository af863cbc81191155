// The conditions of the chart that decides what moves the speed reference: a remote setpoint, the cascade or an
// auxiliary.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Forms the numbered conditions for steps B00 to B07 of the chart on the RCTRL sheet. An Auxiliary
// gathers the signals of one auxiliary loop, so the same rules serve AUX and AUX2. Recurring rules
// are built once as Actions: one signal of the first list is enough, and one of the second
// prevents it. The step helper then turns each list into blocks named after the step and the
// position in the list.
struct Auxiliary {
  Bool enabled;
  Bool barred;
  Bool dropped;
  Bool remoteEnabled;
  Bool remoteInhibited;
};

// The loop's name is spliced into each path: "AUX2" gives AUX2_ACTIVE.DSBL_ENTER.AND and
// RMT_AUX2_EN.RAUX_IH.LATCH1.
Auxiliary auxiliary(const std::string& loop) {
  const auto flag = [&](const char* name) { return Bool(fmt("IFACE_OUT_{}.{}.B_NAME", loop, name)); };
  return {.enabled = flag("AUX_EN_CTL"),
          .barred = flag("INHIBITED") || flag("NOT_USED") || flag("AUX_IS_LIMITER"),
          .dropped = loop + "_ACTIVE.DSBL_ENTER.AND",
          .remoteEnabled = flag("RMT_AUX_ENABLED"),
          .remoteInhibited = fmt("RMT_{}_EN.RAUX_IH.LATCH1", loop)};
}

}  // namespace

void remoteControlConditions(Diagram& diagram) {
  auto control = diagram.sheet("RCTRL").in(R160, 86);
  // False by default: in a first list it adds nothing, in a second it blocks nothing.
  const auto spare = tunable(false);

  const Bool stopping = "IFACE_OUT_START.CSD_ENABLED.B_NAME";
  // False only in step A08 with the tunable left true. While the tunable is cleared this stays
  // true, which blocks all four conditions of B00 and satisfies leave in the other steps.
  const Bool starting = control.NAND("CTRL_INHIB", {"SPDC.A08_STEP.SFC_STEP", tunable(true)});
  const Bool inSpeed = "SPDC.B00_STEP.SFC_STEP", inCascade = "SPDC.B02_STEP.SFC_STEP";
  const Bool remote = "RMT_ENBL.RMT_SPD_KW_SW.B_SW", remoteInhibited = "RMT_ENBL.RMT_SP_INH.LATCH1";
  const Bool remoteBarred = anyOf({"IFACE_IN_SPEED.NO_REMOTE.B_SW", remoteInhibited});
  const Bool cascade = "IFACE_OUT_CASC.ENABLED.B_NAME", cascadeInhibited = "CASC_ENBL.INHIBITED.LATCH1";
  const Bool cascadeBarred = anyOf({cascadeInhibited, "CONF_VAL_1.NO_CASC.NOT"});
  const Bools cascadeDropped = {"CASC_ENBL.DISABLED.NOT", cascadeInhibited};
  const Bool remoteCascade = "IFACE_OUT_CASC.RMT_CAS_EN.B_NAME";
  const Auxiliary first = auxiliary("AUX"), second = auxiliary("AUX2");

  const Action leave = {{stopping, starting}, {spare}};
  const Action toRemote = {{remote, spare}, {spare, remoteBarred}};
  const Action toFirst = {{first.enabled, spare}, {first.barred}};
  const Action toSecond = {{second.enabled, spare}, {second.barred}};
  const Action auxToRemote = {{remote}, {remoteBarred}};
  const Action auxToCascade = {{cascade}, {cascadeBarred}};
  const auto takeRemote = [](const Auxiliary& aux) { return Action{{aux.remoteEnabled}, {aux.remoteInhibited}}; };
  const auto loseRemote = [](const Auxiliary& aux) { return Action{{!aux.remoteEnabled}}; };
  // Held off while the speed control step is active, as the loss of cascade is in B02 and B03.
  const auto dropOut = [&](const Auxiliary& aux) { return Action{{aux.dropped}, {inSpeed}}; };

  const auto step = [&](const char* name, const std::vector<Action>& conditions, Where call = Where::caller()) {
    const CalledFrom scope(call);
    int number = 0;
    // The numbers come from the position: in B02, leave becomes B02_C1 and toSecond B02_C6.
    // Inserting a condition in the middle renames those after it.
    for (const Action& condition : conditions) control.B_ACTION(fmt("{}_C{}", name, ++number), condition);
  };

  // Speed control.
  step("B00", {{{remote, spare}, {spare, starting, remoteBarred, stopping}},
               {{cascade, spare}, {stopping, starting, cascadeBarred}},
               {{first.enabled}, {starting, first.barred, stopping}},
               {{second.enabled}, {second.barred, starting, stopping}}});
  // Remote speed or load setpoint.
  step("B01", {leave,
               {{first.enabled, spare, spare}, {first.barred}},
               {{cascade, spare}, {spare, cascadeBarred}},
               {{"RMT_ENBL.DISABLED.NOT", remoteInhibited}, {remote}},
               {{second.enabled, spare, spare}, {second.barred}}});
  // Cascade, on its own and on its remote setpoint.
  step("B02", {leave,
               toRemote,
               toFirst,
               {{remoteCascade, spare}, {spare, spare, "RMT_CAS_EN.RCASC_IH.LATCH1"}},
               {cascadeDropped, {inSpeed}},
               toSecond});
  // The plain cascade step holds off both the loss of cascade and the loss of its remote setpoint.
  step("B03",
       {leave, toRemote, toFirst, {cascadeDropped, {inSpeed, inCascade}}, {{!remoteCascade}, {inCascade}}, toSecond});
  // The auxiliary controllers, likewise.
  step("B04", {leave, auxToRemote, auxToCascade, takeRemote(first), dropOut(first), toSecond});
  // Against B04, loseRemote replaces takeRemote and dropOut moves from C5 to C4, so the same
  // number does not mean the same condition in both steps.
  step("B05", {leave, auxToRemote, auxToCascade, dropOut(first), loseRemote(first), toSecond});
  step("B06", {leave, auxToRemote, auxToCascade, takeRemote(second), dropOut(second), toFirst});
  // Mirrors B05 for the second loop, with toFirst as the way across to the other auxiliary.
  step("B07", {leave, auxToRemote, auxToCascade, dropOut(second), loseRemote(second), toFirst});
}

}  // namespace kest::application
