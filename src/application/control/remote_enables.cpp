// Enables the remote setpoints, and brings each loop's own setpoint to the remote one at a gentle rate before it
// follows.
#include "application/patterns/auxiliary_loop.h"

namespace kest::application {
namespace {

// Where the commands for one remote setpoint come from.
struct RemoteCommands {
  // Gates the edge detectors of the contact and of the request, and the latch ENABLED itself,
  // through sheet.when().
  Bool configured;
  Bool contact;
  // Applied to the closing and the opening of the contact alike. The Modbus and display enables do
  // not pass through it.
  Bool contactsLocked;
  Bool loopHasNoContact;  // then the remote contact also enables and disables the loop itself
  std::string loop;       // names the blocks that do so
  Bool modbusEnable;
  Bool displayEnable;
};

// Builds BI_ON, which enableLatch then finds by name as BI_ON.B_ACTION. Both must therefore be
// given the same diagram sheet, though they may sit in different rate groups.
void contactClosing(const Sheet& sheet, const RemoteCommands& from, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto closed = onRise(sheet.when(from.configured), "BI_ON", from.contact, {from.contactsLocked});
  sheet.AND(from.loop + "_EN", {closed, from.loopHasNoContact});
}

// The latch ENABLED. `disables` are its reasons to drop out, besides the contact's opening.
Bool enableLatch(const Sheet& sheet, const RemoteCommands& from, Bools disables, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The command logic sits in the slower group R160, while the latch stays in the group of the
  // sheet that was passed in.
  auto commands = sheet.in(R160, 87);
  auto configured = commands.when(from.configured);
  // The opening is the rise of the inverted contact, so it is the change that disables. A contact
  // that merely stays open does not block an enable from Modbus or the display.
  auto opened = onRise(configured, "BI_OFF", commands.NOT("CI_NOT", from.contact), {from.contactsLocked});
  commands.AND(from.loop + "_DIS", {opened, from.loopHasNoContact});
  // The sources are joined before the rise is detected. While one of them stays true, another one
  // coming on makes no new rise and so no new set.
  auto requested =
      commands.OR("OR_ENABLE", {sheet["BI_ON.B_ACTION"], from.modbusEnable, from.displayEnable, tunable(false)});

  // The list was taken by value, so putting the opening first leaves the caller's list alone.
  disables.insert(disables.begin(), opened);
  // Set acts on a rise and reset on a level. A request held on through a disable does not set the
  // latch again when the reason clears: it has to drop and rise once more.
  return sheet.when(from.configured)
      .LATCH_R("ENABLED", {.set = onRise(configured, "PLS_ON", requested), .reset = sheet.OR("OR_DISABLE", disables)});
}

// The window is a fraction of the remote setpoint, so a negative one never matches.
Bool matches(const Sheet& sheet, const Real& remote, const Real& setpoint, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // With a remote setpoint of 3600 the window is 1.8, and a setpoint from 3598.2 to 3601.8
  // matches, ends included. At -100 the window is -0.05, and the setpoint would have to be at most
  // -100.05 and at least -99.95. At zero only an exact zero matches.
  auto window = sheet.MULTIPLY("MATCH_WINDOW", {remote, tunable(0.0005f, -0.01, 0.01)});
  auto notAbove = sheet.A_COMPARE("MATCH_HI", sheet.ADD("HI_MATCH", {remote, window}), {.atLeast = setpoint});
  auto notBelow = sheet.A_COMPARE("MATCH_LO", setpoint, {.atLeast = sheet.SUBTRACT("LO_MATCH", remote, window)});
  return notAbove && notBelow;
}

// N_MTCH_RTE selects the not-matched rate, from the selection until the match.
void notMatchedLatch(const Sheet& sheet, const Bool& selected, const Bool& matched, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // NOT_RMT is looked up by name, so each caller has to build that block on this sheet from the
  // same `selected`. Without it, losing the selection before the match could not clear the latch.
  sheet.LATCH("N_MTCH_RTE", {.set = sheet.ONE_SHOT("LATCH_RMT", selected, {.length = 1.0f}),
                             .reset = sheet.OR("DISABLE", {sheet["NOT_RMT.NOT"], matched})});
}

// Works in two stages: the latch remembers that the remote setpoint was asked for, and `selected`
// says whether it is followed now. The second also decides which rate applies until the match.
void remoteAuxiliary(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto remote = loop.sheet("RMT_{}_EN", R80, 3, 2);
  auto in = loop.inputs(remote);
  auto out = loop.outputs(remote);
  const RemoteCommands commands = {.configured = in["AUX_RMT.B_NAME"],
                                   .contact = in["RMT_AUX_EN_DI.B_NAME"],
                                   .contactsLocked = in["REMOTE.B_NAME"],
                                   .loopHasNoContact = loop.name("{}_ENBL.NO_CF.NOT"),
                                   .loop = "AUX",
                                   .modbusEnable = in["BW_RMT_AUX_EN.B_NAME"],
                                   .displayEnable = in["RMT_AUX_ENBL.B_NAME"]};
  // Same sheet as `remote`, but in R160. The name has to stay the same, since enableLatch looks
  // for BI_ON there.
  contactClosing(loop.sheet("RMT_{}_EN", R160, 21, 18), commands);

  const Bool isController = loop.isController();
  const Bool inputFailed = in["RMT_AUX_FLT.B_NAME"];
  const Bool notConfigured = remote["AUX_RMT_N.NOT"];

  // A controller gives way to the remote speed setpoint and the cascade. A limiter may always take a remote setpoint.
  auto otherEnabled = remote.OR("DIS_CAS_RS", {"RMT_ENBL.PLS_ENABL.B_ACTION", "CASC_ENBL.PLS_ENABL.B_ACTION"});
  // A failed input or a failed process value drops the latch, so the remote setpoint does not come
  // back by itself when the signal recovers. It has to be requested again.
  auto enabled = enableLatch(remote, commands,
                             {remote.AND("AND_CTLR", {otherEnabled, isController}), in["SD_PULSE.B_NAME"], inputFailed,
                              in["AUX_PV_FLT.B_NAME"], loop.modbusCommand(kAuxRemoteDisable), in["RMT_AUX_DIS.B_NAME"],
                              notConfigured, tunable(false)});
  // A controller must also be in control. If it is enabled earlier, the latch holds and the
  // selection waits for AUX_IN_CONTROL. A limiter gets True here and needs the latch alone.
  auto allowed = remote.B_SW("ALLOW_RMT", isController, {.on = out["AUX_IN_CONTROL.B_NAME"], .off = True});
  auto selected = remote.AND("REM_SEL", {allowed, enabled});
  out.B_NAME("RMT_AUX_ACTIVE", selected);

  auto matching = loop.sheet("RMT_{}_EN", R80, 4, 3);
  // The remote value is taken after its filter and dead band, and the setpoint as it was one pass
  // earlier.
  auto matched = matches(matching, loop.name("REMOTE_{}.RMT_AUX_D.A_DEADBAND"), loop.name("{}_SETPT.SETPT_Z.ZMINUS1"));
  matching.NOT("NOT_RMT", selected);
  notMatchedLatch(matching, selected, matching.AND("IN_RMTCNTRL", {enabled, matched}));

  auto status = remote.in(R80, 21);
  // For status: nothing here feeds it back into the enable. A failed input and a missing
  // configuration reset the latch through its own list above.
  status.LATCH1(
      "RAUX_IH",
      {in["ANY_SD.B_NAME"], in["STEP_NSD.B_NAME"], False, inputFailed, out["INHIBITED.B_NAME"], notConfigured},
      {.reset = tunable(true)});
  // This follows the latch and not the selection, so a controller that is enabled but not yet in
  // control does not show as disabled.
  status.NOT("DISABLED", enabled);
}

// Follows the auxiliary loop's pattern, but with fixed block names and no choice between
// controller and limiter.
void remoteCascade(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto remote = diagram.sheet("RMT_CAS_EN").in(R80, 4);
  auto early = remote.in(R160, 47);
  const RemoteCommands commands = {.configured = early.B_NAME("RCASC_CF", "IFACE_IN_CASC.CAS_RMT.B_NAME"),
                                   .contact = early.B_NAME("CONTACT", "BI_MUX.RMT_CASC_ENBL_CONT.B_NAME"),
                                   .contactsLocked = "REMOTE.REMOTE.B_NAME",
                                   .loopHasNoContact = "CASC_ENBL.NO_BI_CF.NOT",
                                   .loop = "CAS",
                                   .modbusEnable = "MOD_BW.BW_CMD.SEL_27",
                                   .displayEnable = "IFACE_IN_CASC.RMT_CAS_ENBL.B_NAME"};
  contactClosing(early, commands);
  auto enabled =
      enableLatch(remote, commands,
                  {"SHUTDOWNS.SD_SHOOT.ONE_SHOT", "IFACE_IN_CASC.RMT_CASC_FLT.B_NAME",
                   "IFACE_IN_CASC.CASC_PV_FLT.B_NAME", "MOD_BW.BW_CMD.SEL_28", "IFACE_IN_CASC.RMT_CAS_DIS.B_NAME",
                   "IFACE_IN_CASC.CASC_RMT_N.NOT", at(11, tunable(false))});
  // The latch may be set before the cascade is enabled. The remote setpoint is then selected as
  // soon as the other two conditions hold as well.
  auto selected = remote.AND("REM_SEL", {enabled, "IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME", "CASC_RATE.MATCHED.NOT"});
  remote.sheet("IFACE_OUT_CASC").B_NAME("REM_CAS_SEL", selected);
  // Read by name in notMatchedLatch below, where it clears the latch once the selection is lost.
  remote.in(R80, 13).NOT("NOT_RMT", selected);

  auto matched = matches(remote.in(R80, 21), "RMT_CAS.RMT_CASC_D.A_DEADBAND", "CASC_SETPT.SETPT.RAMP");
  auto last = remote.in(R80, 22);
  notMatchedLatch(last, selected, last.AND("IN_RMTCNTRL", {enabled, matched}));
  // Keeps the latch's state of the pass before, for use where the present one would close a
  // calculation loop.
  last.ZMINUS1_B("Z_LOOP", last["N_MTCH_RTE.LATCH"]);
}

// The selection is made elsewhere and read from REM_SEL_SW. Speed and load share this path,
// because the load setpoint has already been turned into rpm.
void remoteSpeedOrLoad(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto remote = diagram.sheet("REMOTE").in(R80, 21);
  const Bool selected = remote["REM_SEL_SW.B_SW"];
  auto inControl =
      remote.AND("IN_CNTRL", {selected, matches(remote, "SPDC.RMT_SPD_KW_SW.A_SW", "SPDC.SPEED_REF.RAMP")});
  // The match reaches the latch through a delay of one pass, unlike in the auxiliary and cascade
  // loops, which pass it on directly.
  notMatchedLatch(remote, selected, remote.ZMINUS1_B("ZSEL", inControl));
  // This is the pulse that remoteAuxiliary reads in DIS_CAS_RS. An auxiliary controller thus gives
  // way when remote speed is being enabled, and not for as long as it stays enabled.
  onRise(remote.sheet("RMT_ENBL").in(R80, 2), "PLS_ENABL", "RMT_ENBL.ZENABLED.ZMINUS1_B");

  // A speed may be entered only while the turbine runs and nothing else moves the reference.
  auto entryAllowed =
      remote.AND("ENTR_ENBL", {remote.NOT("NOT_RMT", selected), "CASC_RATE.N_CASC_EN.NOT", "START.RUN_CMD.LATCH_R",
                               "LOAD_SHARE.N_LS_CTRL.NOT", remote.NOT("AUX_N_CRTL", "IFACE_OUT_AUX.AUX_EN_CTL.B_NAME"),
                               remote.NOT("AUX2_N_CRTL", "IFACE_OUT_AUX2.AUX_EN_CTL.B_NAME")});
  remote.NOT("NOT_ENTR", entryAllowed);
}

// A second control unit could pass its enable on through these blocks. With a single unit they stay false.
void trackOtherUnit(const Sheet& enable, const std::string& suffix, const char* fromOther, const char* delay,
                    Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto tracking = enable.B_NAME("TRAC_RMT" + suffix, "C_OPERATE.C5B.B_NAME");
  // An AND with a constant False cannot come true, so the delay never starts to run and R_SH_TRAC
  // stays false.
  auto otherEnabled = enable.DELAY(delay, enable.AND(fromOther, {False}), {.on = 1.0f});
  auto later = enable.in(R160, 88);
  later.AND("R_SH_TRAC" + suffix, {otherEnabled, !tracking});
  // REDUN_OFF inverts a constant True, so this stays false whatever `tracking` says.
  later.AND("TRACK_OFF" + suffix, {enable.NOT("REDUN_OFF" + suffix, True), tracking});
}

void remoteSpeedConditions(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto enable = diagram.sheet("RMT_ENBL").in(R160, 87);
  const Bool inhibited = enable["RMT_SP_INH.LATCH1"];
  // One inhibit is split by configuration, so that speed and load each report it only if they are
  // in use. RMT_KW_CF, made on the next line, also gates the load filter of the remote setpoints
  // by name.
  enable.AND("RMT_SPD_INH", {inhibited, enable.B_NAME("RSPD_CF", "IFACE_IN_SPEED.USE_RMT_SPD_SP.B_NAME")});
  enable.AND("RMT_KW_INH", {inhibited, enable.B_NAME("RMT_KW_CF", "IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME")});

  // Both options test the generator breaker.
  const Bool breakerOpen = "IFACE_IN_SPEED.GEN_OPN.NOT";
  enable.AND("GEN_DIS", {breakerOpen, "IFACE_IN_SPEED.GEN_OPEN_RMT_DSBL.B_NAME"});
  enable.AND("UTL_DIS", {breakerOpen, "IFACE_IN_SPEED.UTL_OPEN_RMT_DSBL.B_NAME"});
  enable.NOT("GEN_SET_NOT", "IFACE_IN_SPEED.GEN_SET.B_NAME");

  // The suffix keeps the two sets of block names apart, as both are built on the same sheet.
  trackOtherUnit(enable, "", "FROMOTHER", "DLY_RMT_SE");
  trackOtherUnit(enable, "_KW", "KW_FROMOTHER", "DLY_RMT_KW");
}

}  // namespace

void remoteEnables(Diagram& diagram) {
  // Blocks refer to each other by name across these calls: the auxiliary loops already name
  // RMT_ENBL.PLS_ENABL, which remoteSpeedOrLoad builds later.
  for (const auto& loop : auxiliaryLoops(diagram)) remoteAuxiliary(loop);
  remoteCascade(diagram);
  remoteSpeedOrLoad(diagram);
  remoteSpeedConditions(diagram);
}

}  // namespace kest::application
