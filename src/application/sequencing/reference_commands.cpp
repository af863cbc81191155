// The operator's ways to move the speed reference: raise and lower, an entered value, and the emergency minimum.
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

// A raise or lower contact latches as it closes, and lets go when it opens or another command takes over.
struct ContactNames {
  // A signal that is read; the names after it are those of the blocks to create. Instances are
  // filled by position, so a change of order here must be made in both calls of heldContact too.
  const char* contact;
  const char *debounced, *pulse, *released, *cancel, *latch, *accepted;
};

Bool heldContact(const Sheet& keys, const ContactNames& names, const Bools& alsoCancelledBy,
                 Where call = Where::caller()) {
  const CalledFrom scope(call);
  // A closure or opening shorter than 0.08 s passes unseen.
  auto closed = keys.DELAY(names.debounced, names.contact, {.on = 0.08f, .off = 0.08f});
  Bools cancels{keys.NOT(names.released, closed),
                "REMOTE.REM_SEL_SW.B_SW",
                "CASC_ENBL.ENABLED.LATCH_R",
                "IFACE_OUT_AUX.AUX_EN_CTL.B_NAME",
                "IFACE_OUT_AUX2.AUX_EN_CTL.B_NAME",
                "START.NOT_STRTD.NOT",
                "RMT_LOCAL.DSBL_DI.NOT",
                "ENTR_SETPT.DIRECT_ENT.B_ACTION",
                "SPD_R_L.NONDI_LWR.OR",
                "SPD_R_L.NONDI_RAZ.OR",
                "ENTR_LOAD_SP.LOAD_ENTRD_PULSE.B_ACTION"};
  cancels.insert(cancels.end(), alsoCancelledBy.begin(), alsoCancelledBy.end());
  // Set by a 0.1 s pulse, not by the closed contact itself. If cascade control comes on while the
  // contact is held, the latch drops and stays out until the contact has opened and closed again.
  auto held = keys.LATCH(names.latch, {.set = keys.ONE_SHOT(names.pulse, closed, {.length = 0.1f}),
                                       .reset = keys.OR(names.cancel, cancels)});
  // Deselecting the contacts blocks the output but does not reset the latch.
  return keys.AND(names.accepted, {held, "RMT_LOCAL.SEL_CONT.B_SW"});
}

// Gives true while the reference is being moved by hand in speed control. The contacts latch in
// heldContact; the other sources act directly and, through NONDI_LWR and NONDI_RAZ, which
// heldContact reads by name, cancel both latches.
Bool raiseOrLower(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool speedControl = "SPDC.B00_STEP.SFC_STEP";
  auto early = diagram.sheet("SPD_R_L").in(R80, 8);
  auto lowerKeys =
      early.OR("NONDI_LWR", {"IFACE_IN_SPEED.RSE_LWR.OUT_2", modbusCommand(9), tunable(false), "CASC_R_L.LWR_SP.NC"});
  auto raiseKeys = early.OR("NONDI_RAZ", {modbusCommand(10), tunable(false), "UNIT_DEMO1.B_CMDS.LIST_4",
                                          "CASC_R_L.RSE_SP.NC", "IFACE_IN_SPEED.H_SER_RSE.B_NAME"});

  auto lowerContact = heldContact(
      early, {"BI_MUX.SPD_LWR_CONT.B_NAME", "DI_LWR_DLY", "LWR_OS", "N_DI_LWR", "L_LTCH_DIS", "LWR_LTCH", "SPD_LR"},
      {});
  auto lower = early.AND("LWR", {early.OR("LOWER_REF", {lowerContact, lowerKeys}), speedControl});

  // Lowering wins: held for 0.2 s, it cancels a latched raise.
  auto late = early.in(R80, 9);
  // A lower command of 0.1 s leaves a latched raise alone; one of 0.2 s resets it, and the raise
  // contact must then close afresh. The lower contact gets no such pulse from a raise.
  auto lowered = late.ONE_SHOT("LWR_PLS", late.DELAY("LWR_DLY", lower, {.on = 0.2f}), {.length = 0.2f});
  auto raiseContact = heldContact(
      late, {"BI_MUX.SPD_RAISE_CONT.B_NAME", "DI_RSE_DLY", "RSE_OS", "N_DI_RSE", "R_LTCH_DIS", "RSE_LTCH", "SPD_RS"},
      {lowered, "IFACE_IN_SPEED.H_SER_LWR.B_NAME"});
  auto raise = late.AND("SPD_RSE", {late.OR("RAISE", {raiseContact, raiseKeys}), speedControl});
  // enteredSetpointGates reads this by name, so a move by hand also cancels an entered setpoint.
  return late.OR("RSE_LWR", {lower, raise});
}

// Entering the overspeed test counts as a move of the reference too.
void referenceMoved(const Sheet& spdc, const Bool& byHand, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto testing = spdc.sheet("IFACE_OUT_SPEED").B_NAME("OSPD_TEST_EN", "SPDC.A09_STEP.SFC_STEP");
  auto inTest = spdc.OR("OR_OSPD", {testing, "SPDC.A10_STEP.SFC_STEP"});
  // The test adds a 0.2 s pulse, not a level, so passing from step A09 straight to A10 is not a
  // second move. byHand counts for as long as it lasts.
  spdc.OR("MV_REF", {byHand, "SPDC.ENTR_RESET.ONE_SHOT", spdc.ONE_SHOT("OR_OSPD_OS", inTest, {.length = 0.2f})});
}

// A contact sends a mechanical drive to minimum governor, and a generator to minimum load.
void emergencyMinimum(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool atRated = "SPDC.A08_STEP.SFC_STEP";
  auto contact = spdc.B_NAME("EXT_MIN", "BI_MUX.INST_MIN_CONT.B_NAME");
  // MECHANICAL is the inverse of GENSET, so the two gates exclude each other. The generator's also
  // needs its breaker closed.
  spdc.OR("EMERG_MIN",
          {spdc.AND("EM_MINGOV", {contact, "SYNC.MECHANICAL.NOT", atRated}),
           spdc.AND("EM_MINLOAD", {contact, "SYNC.GENSET.B_NAME", atRated, "IFACE_IN_SPEED.GEN_BRKR.B_NAME"})});
}

// An entered setpoint is followed until it is reached or something else takes the reference.
void enteredSetpointGates(const Sheet& entry, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool inTest = "SPDC.OR_OSPD.OR";
  auto byModbus =
      entry.sheet("MOD_SPD_SP")
          .LATCH_R("GOTO_M1_SP", {.set = "MOD_SPD_SP.M1_PLS.ONE_SHOT", .reset = "MOD_SPD_SP.RST_M1_Z.ZMINUS1_B"});
  auto going = entry.OR("ENBL_ENTR", {byModbus, "ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R", entry["H_SER_LAT.LATCH_R"]});
  // The overspeed test forces this false whichever entry is active. Its rise starts the ENTR_RESET
  // pulse in chartSupport.
  entry.B_SW("IN_OVRSPD", inTest, {.on = False, .off = going});
  // Feeding back its own output holds the value between pulses: with 3000 held, a SAMP_TUNE of
  // 3200 has no effect until H_SER_OK pulses.
  entry.A_SW("ENTR_SETPT_A_SW", entry["H_SER_OK.ONE_SHOT"], {.on = entry["ENTR_SETPT.SAMP_TUNE"], .off = ownOutput});
  entry.DELAY("LIMITED", entry["INVALID_SP.OR"], {.on = tunable(3.0f, 0.1, 10)});

  auto inBand = entry.DELAY("CRIT_ENTRD", entry["CRITPLS.ONE_SHOT"], {.on = tunable(1.5f, 0, 10)});
  auto cancel =
      entry.OR("H_SER_DIS", {entry["ENTR_MTCHD.AND"], entry["IDL_RTD_OS.ONE_SHOT"], "SPD_R_L.RSE_LWR.OR",
                             "REMOTE.NOT_ENTR.NOT", entry["AUTO_ST_OS.ONE_SHOT"], inTest, "SHUTDOWNS.ANY_SD.B_NAME",
                             "SPDC.Z01_STEP.SFC_STEP", "ENTR_LOAD_SP.DROOP_CHANGE_OS.ONE_SHOT",
                             "ENTR_LOAD_SP.LOAD_ENTRD_PULSE.B_ACTION", entry["CRIT_BND_Z.ZMINUS1_B"], inBand});
  // Adds the Modbus latch to the cancels, so following a Modbus setpoint raises MOD_DIS but does
  // not by itself raise H_SER_DIS.
  entry.OR("MOD_DIS", {byModbus, tunable(false), cancel});
}

// The same for a position entered for the valve limiter.
void enteredLimiterGates(const Sheet& limiter, Where call = Where::caller()) {
  const CalledFrom scope(call);
  limiter.OR("H_SER_DIS", {"HPLM.R_L.OR", limiter["AT_ENTERED.AND"], "IFACE_IN_VLV.ANY_SD.B_NAME",
                           "IFACE_IN_VLV.SD_SEQ_NORM_SD.B_NAME"});
  limiter.DELAY("LIMITED", limiter["INVALID_SP.OR"], {.on = tunable(3.0f, 0.1, 10)});
}

void droopCommands(const Sheet& droop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  droop.NOT("PULSE", ownOutput);  // paces the sampling of the load
  // The remote value is kept between the two droop limits: with limits of 2 and 8, a value of 10
  // gives 8.
  droop.sheet("DROOP_CMD")
      .A_LIMITER("REMOTE_DROOP", "AI_MUX.RMT_DROOP.A_NAME",
                 {.low = "DROOP_SEL.SEL_MINDR.A_MIN", .high = "DROOP_SEL.MAX_DROOP.A_NAME"});
}

}  // namespace

// raiseOrLower is called as an argument, so its blocks are placed before referenceMoved puts the
// result into MV_REF.
void referenceCommands(Diagram& diagram) {
  auto spdc = diagram.sheet("SPDC").in(R80, 9);
  referenceMoved(spdc, raiseOrLower(diagram));
  emergencyMinimum(spdc);
  enteredSetpointGates(diagram.sheet("ENTR_SETPT").in(R160, 64));
  enteredLimiterGates(diagram.sheet("HP_LIMTER").in(R80, 17));
  droopCommands(diagram.sheet("DROOP").in(R80, 15));
}

}  // namespace kest::application
