// Decides when each auxiliary loop may take control, and says why it may not.
#include "application/patterns/auxiliary_loop.h"

namespace kest::application {
namespace {

// The edges of the enable contact, which count only while contacts are selected.
ContactEdges enableContact(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto enable = loop.sheet("{}_ENBL", R160, 21, 15);
  loop.inputs(enable).B_NAME("REMOTE", "REMOTE.REMOTE.B_NAME");

  // With no such contact, that of the remote setpoint enables the loop as well.
  auto later = loop.sheet("{}_ENBL", R160, 21, 18);
  const Bool assigned = loop.name("BI_MUX.{}_ENBL_USED.B_NAME");
  later.NOT("NO_CF", loop.inputs(later).B_NAME("ENBL_CONT_USED", assigned));

  const Bool closed = loop.flag("AUX_ENBL_DI");
  // Edges are taken for a controller alone. A limiter needs no enable contact, because latchEnable
  // treats it as enabled whenever it is used.
  return contactEdges(enable.when(loop.isController()), closed, enable.NOT("CI_NOT", closed));
}

// A standby unit would follow the enable of the unit in control.
Bool enabledOnOtherUnit(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto enable = loop.sheet("{}_ENBL", R160, 21, 15);
  auto other = enable.AND("FROMOTHER", {loop.flag("RED_UNIT_AUX_EN"), loop.flag("SD_CLEAR")});
  // The off delay of 1.0 keeps the request up for a moment after the other unit's enable or
  // SD_CLEAR has gone.
  auto lately = enable.DELAY("DLY_AUX_SE", other, {.off = 1.0f});

  auto later = loop.sheet("{}_ENBL", R160, 21, 18);
  auto follows = later.B_NAME("TRAC_AUX", loop.inputs(later).B_NAME("TRACK_AUX", "C_OPERATE.C5.B_NAME"));
  return later.AND("R_SH_TRAC", {lately, follows});
}

// Merges the requests first and then takes the rise of the result. While one request stays on,
// another one gives no new pulse, and a request that is merely held does not set the latch again
// after a disable.
Bool enableRequest(const AuxiliaryLoop& loop, const Bool& contactClosing, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto enable = loop.sheet("{}_ENBL", R160, 21, 19);
  auto asked = enable.OR(
      "OR_ENABLE", {enabledOnOtherUnit(loop), contactClosing, loop.name("RMT_{}_EN.AUX_EN.AND"),
                    loop.flag("MOD_AUX_ENBL"), tunable(false), loop.inputs(enable).B_NAME("AUX_ENB", tunable(false))});
  return onRise(enable.when(loop.isController()), "PLS_ON", asked);
}

// A controller gives way to the remote speed setpoint and the cascade, and to anything that stops or unloads the unit.
Bool disableRequest(const AuxiliaryLoop& loop, const Sheet& enable, const Bool& contactOpening,
                    Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto slow = loop.sheet("{}_ENBL", R160, 21, 15);
  slow.NOT("NO_AUX", loop.used());
  // Holds the reset on for a limiter, which does without the latch.
  auto isLimiter = slow.NOT("NO_AUX_CTR", loop.isController());

  auto later = loop.sheet("{}_ENBL", R160, 21, 19);
  // The other unit's missing enable counts only while this unit is tracking; otherwise it would
  // keep the loop disabled on a unit that runs by itself.
  auto offOnOtherUnit =
      later.AND("TRACK_OFF", {loop.flag("TRACKING"), later.NOT("REDUN_OFF", loop.flag("RED_UNIT_AUX_EN"))});

  auto inputs = loop.inputs(enable);
  auto remote = enable.sheet(loop.name("RMT_{}_EN"));
  // These switches are built in grantControl and read True for a breaker that the loop does not
  // need. With the tie not needed and a needed generator breaker open, the inputs are True and
  // False, so the NAND asks for a disable; with both True it does not.
  auto breakerOpen =
      remote.NAND("NAND_OPD", {loop.name("{}_ACTIVE.GEN_DIS.B_SW"), loop.name("{}_ACTIVE.TIE_DIS.B_SW")});
  // Apart from the pulses among them, these are levels: the reset stays on as long as its cause
  // lasts, and an enable pulse that comes meanwhile is lost.
  return enable.OR("OR_DISABLE", {contactOpening, loop.flag("RMT_SPD_PLS_ENABL"), loop.flag("CASC_PLS_ENABL"),
                                  remote["AUX_DIS.AND"], loop.flag("SD_PULSE"), loop.flag("AUX_PV_FLT"),
                                  inputs.B_NAME("MOD_AUX_DIS", loop.modbusCommand(kAuxDisable)), tunable(false),
                                  loop.flag("AUX_DIS"), loop.name("IFACE_OUT_{}.NOT_USED.B_NAME"), isLimiter,
                                  loop.flag("IN_CRIT"), inputs.B_NAME("STEP_NSD", "SPDC.Z01_STEP.SFC_STEP"),
                                  offOnOtherUnit, inputs.B_NAME("EM_MIN", "SPDC.EMERG_MIN.OR"), breakerOpen});
}

// Sets the latch with a pulse and resets it with levels, then publishes the enable and the pulse
// that goes with it. The result goes on to grantControl, which adds the other conditions for
// taking control.
Bool latchEnable(const AuxiliaryLoop& loop, const Sheet& enable, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto contact = enableContact(loop);
  auto latched = enable.when(loop.isController())
                     .LATCH_R("ENABLED", {.set = enableRequest(loop, contact.closed),
                                          .reset = disableRequest(loop, enable, contact.opened)});

  // The other controllers drop out on this pulse.
  auto early = enable.in(R80, 8);
  // Made from the latch's value of the pass before, in an earlier task of the group. Being a
  // pulse, it does not hold the others off: they can be enabled later, and their own pulses are
  // among the disables of this loop.
  auto pulse = onRise(early.when(loop.isController()), "PLS_ENABL", early.ZMINUS1_B("ZENABLED", latched));
  loop.outputs(early).B_NAME("PLS_ENABL", pulse);

  // A limiter has no operator enable: it counts as enabled whenever it is configured.
  auto enabled = enable.B_SW("AUX_EN", loop.isController(), {.on = latched, .off = loop.used()});
  enable.sheet("BO_MUX").B_NAME(loop.name("{}_ENBLD"), enabled);
  return enabled;
}

// Collects the reasons that keep the loop from control and returns the latch for grantControl.
// Frequency control and a normal stop hold back controllers only, so a limiter goes on protecting
// through both.
Bool inhibit(const AuxiliaryLoop& loop, const Sheet& enable, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool stopping = loop.flag("STEP_NSD");
  auto inhibited =
      enable.LATCH1(loop.inhibitBlock(),
                    {loop.name("IFACE_OUT_{}.NOT_USED.B_NAME"), loop.flag("ANY_SD"), loop.flag("AUX_PV_FLT"),
                     enable.AND("FREQ_CTRL", {loop.flag("ISOCH"), loop.isController()}), loop.flag("INITIAL_LOAD_STEP"),
                     enable.AND("CTLR_SD", {stopping, loop.isController()})},
                    {.reset = tunable(true)});
  // The texts stand in the order of the latch's inputs: the third input, the failed process value,
  // gives the third text. An input added or moved above needs the same change here.
  enable.I_TO_STR("WHY_INHIBIT", inhibited["FIRST_ALM"],
                  {loop.name("No {} Configured"), "Unit is TRIPPED", fmt("AUX{} PV is Failed", loop.either(1, 2)),
                   "Unit in Freq/Speed Control", "Initial Load Step Active", "Normal SD in Progress"},
                  "Not Inhibited");
  loop.outputs(enable).B_NAME("INHIBITED", inhibited);

  auto shown = loop.sheet("{}_ENBL", R160, 21, 15);
  // For a controller the display also counts ISOCH_CTRL and the stop directly. The returned value,
  // which withholds control, is the latch alone.
  auto asController = shown.OR("SEL_INHIB", {loop.flag("ISOCH_CTRL"), stopping, inhibited});
  shown.B_SW("INHIBIT", loop.isController(), {.on = asController, .off = inhibited});
  return inhibited;
}

// The breakers are watched at 10 ms, so that the loop lets go as soon as one that it needs opens.
void grantControl(const AuxiliaryLoop& loop, const Bool& enabled, const Bool& inhibited, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto active = loop.sheet("{}_ACTIVE", R80, 11, 10);
  const Bool healthy = active["AUX_N_FLD.NOT"];
  const Bool needsTie = active["UTIL_DIS.AND"];
  const Bool needsGenerator = active["GENRTR_DIS.AND"];
  // Leaves out the breakers and the inhibit, so that the alarms below can tell that the loop was
  // otherwise entitled to control.
  auto permitted = active.AND("AUX_PERM", {loop.used(), enabled, healthy});

  auto fast = active.in(R10, 6);
  auto tie = loop.inputs(fast).B_NAME("UTIL_TIE", "BI_MUX.UTL_BRKR_CONT.B_NAME");
  auto generator = loop.inputs(fast).B_NAME("GEN_BRKR", "BI_MUX.GEN_BRKR_CONT.B_NAME");
  // A breaker that is not needed counts as closed. If only the generator breaker is needed, an
  // open tie changes nothing, while an opening generator breaker withdraws the grant here and also
  // resets a controller's latch through disableRequest. Closing it again then does not give
  // control back without a new enable.
  auto granted = fast.AND("USE_AUX", {permitted, fast.B_SW("TIE_DIS", needsTie, {.on = tie, .off = True}),
                                      fast.B_SW("GEN_DIS", needsGenerator, {.on = generator, .off = True}),
                                      active.NOT("N_INHIB", inhibited)});
  auto controlling = fast.AND("AUX_EN_CTL", {loop.isController(), granted});

  auto outputs = loop.outputs(fast);
  outputs.B_NAME("AUX_EN_N_FLD", fast.AND("AUX_EN_N_FLD", {controlling, healthy}));
  outputs.in(R10, 21).B_NAME("AUX_EN_CTL", controlling);
  outputs.in(R10, 21).B_NAME("AUX_IN_CONTROL", granted);
  active.AND("DSBL_ENTER", {active.NOT("AUX_NOT", granted), loop.isController()});

  // The alarms for a breaker that opened under the loop.
  auto lately = active.DELAY("AUX_PERM_DELAY", permitted, {.off = tunable(0.5f, 0, 10)});
  active.AND("GEN_OPN_AL", {lately, loop.flag("GEN_OP_PLS"), needsGenerator});
  active.AND("TIE_OPN_AL", {lately, loop.flag("TIE_OP_PLS"), needsTie});
}

}  // namespace

void auxiliaryEnable(Diagram& diagram) {
  // Read by enabledOnOtherUnit for each loop: while it is True, following the other unit's enable
  // is switched on.
  diagram.sheet("C_OPERATE").in(R160, 18).B_NAME("C5", True);

  for (const auto& loop : auxiliaryLoops(diagram)) {
    auto enable = loop.sheet("{}_ENBL", R80, 11, 10);
    auto enabled = latchEnable(loop, enable);
    // The grant needs the results of the other two. In return, disableRequest reads the breaker
    // switches built here by name, which closes the circle between them.
    grantControl(loop, enabled, inhibit(loop, enable));
  }
}

}  // namespace kest::application
