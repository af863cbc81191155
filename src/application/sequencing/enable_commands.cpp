// The latches that enable the remote setpoints, the cascade, the synchroniser and frequency control. A disable wins
// over an enable, and the latch of a function that is not configured keeps its value.
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

// The remote speed and kW setpoints are twins on one sheet.
struct RemoteSetpoint {
  // Appended to the block names through named(), as in OR_ENABLE_KW, so that the twins do not
  // collide on their common sheet.
  std::string suffix;
  // While the first is false, neither the contact's edges, the enable pulse nor the latch are
  // processed.
  Bool configured, contact, enableKey, disableKey;
  int enableCommand, disableCommand;
  Bool inputFailed, unused;
  // Disables that the other twin does not have, added to the common list.
  Bools alsoDisabledBy;
  // Task of the latch and its disables within the 80 ms group; the requests are gathered in the
  // task of the sheet passed in.
  int latchTask;
};

// Turns the requests into one pulse that sets the latch, while the disables act as they stand. A
// disable that lasts therefore blocks enabling, and once it has gone a fresh request is needed.
Bool remoteSetpoint(const Sheet& early, const RemoteSetpoint& remote, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto named = [&](const char* name) { return name + remote.suffix; };
  auto contact = early.B_NAME(named("CONTACT"), remote.contact);
  const ContactEdges edges = contactEdges(early.when(remote.configured), contact, !contact, remote.suffix);
  auto asked = early.OR(named("OR_ENABLE"), {early[named("R_SH_TRAC") + ".AND"], remote.enableKey,
                                             modbusCommand(remote.enableCommand), tunable(false), edges.closed});
  auto enable = onRise(early.when(remote.configured), named("PLS_ON"), asked);

  auto late = early.in(R80, remote.latchTask);
  // These conditions are joined under a name of their own and then enter the list of disables as
  // one entry.
  auto inhibited = late.OR(
      named("INHIBITED"), {"SHUTDOWNS.SD_SHOOT.ONE_SHOT", remote.inputFailed, remote.unused, "SPDC.Z01_STEP.SFC_STEP"});
  // The first three are the pulses that the auxiliary loops and the cascade give on being enabled,
  // so whichever function was enabled last displaces the remote setpoint.
  Bools disables{"IFACE_OUT_AUX2.PLS_ENABL.B_NAME",
                 "IFACE_OUT_AUX.PLS_ENABL.B_NAME",
                 "CASC_ENBL.PLS_ENABL.B_ACTION",
                 edges.opened,
                 modbusCommand(remote.disableCommand),
                 tunable(false),
                 inhibited,
                 remote.disableKey,
                 "CRIT_SPD.IN_CRIT.OR",
                 late[named("TRACK_OFF") + ".AND"],
                 late["GEN_DIS.AND"],
                 late["UTL_DIS.AND"]};
  disables.insert(disables.end(), remote.alsoDisabledBy.begin(), remote.alsoDisabledBy.end());
  return late.when(remote.configured)
      .LATCH_R(named("ENABLED"), {.set = enable, .reset = late.OR(named("OR_DISABLE"), disables)});
}

void remoteSetpoints(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto early = diagram.sheet("RMT_ENBL").in(R80, 8);
  auto speed = remoteSetpoint(early, {.configured = early["RSPD_CF.B_NAME"],
                                      .contact = "BI_MUX.RMT_SPD_ENBL_CONT.B_NAME",
                                      .enableKey = "IFACE_IN_SPEED.RMT_SPD_SP_EN.B_NAME",
                                      .disableKey = "IFACE_IN_SPEED.RMT_SPD_SP_DIS.IN",
                                      .enableCommand = 15,
                                      .disableCommand = 16,
                                      .inputFailed = "AI_MUX.RMT_SPD_FLT.B_NAME",
                                      .unused = "IFACE_IN_SPEED.NO_REMOTE.B_SW",
                                      .latchTask = 8});
  // Differs from the speed setpoint in its additional disable by the generator set signal and in
  // its latch, which runs one task later.
  auto kw = remoteSetpoint(early, {.suffix = "_KW",
                                   .configured = early["RMT_KW_CF.B_NAME"],
                                   .contact = "BI_MUX.RMT_KW_SP.B_NAME",
                                   .enableKey = "IFACE_IN_SPEED.RMT_KW_ENBL.B_NAME",
                                   .disableKey = "IFACE_IN_SPEED.RMT_KW_DIS.IN",
                                   .enableCommand = 88,
                                   .disableCommand = 89,
                                   .inputFailed = "AI_MUX.RMT_KW_FLT.B_NAME",
                                   .unused = "IFACE_IN_SPEED.RMT_KW_NOT_USED.NOT",
                                   .alsoDisabledBy = {early["GEN_SET_NOT.NOT"]},
                                   .latchTask = 9});

  // An enabled setpoint takes control once the unit is on line.
  const Bool usesKw = "IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME";
  // Being enabled is not enough: HI_GAINS must be true as well before the setpoint is selected.
  // The latch may thus be set beforehand and take effect later.
  auto speedActive = early.sheet("REMOTE").AND("REM_SEL", {speed, "SPD_DYN.HI_GAINS.OR"});
  auto kwActive = early.in(R80, 9).AND("REM_SEL", {kw, "SPD_DYN.HI_GAINS.OR"});
  // Only one twin can take control, the one that the configuration names, even if both latches are
  // set.
  diagram.sheet("REMOTE").in(R80, 9).B_SW("REM_SEL_SW", usesKw, {.on = kwActive, .off = speedActive});

  auto late = early.in(R80, 22);
  // From here on the twins are treated as one: the alarms, the delayed copy and DISABLED refer to
  // the configured setpoint and ignore the other.
  auto enabled = late.B_SW("RMT_SPD_KW_SW", usesKw, {.on = "IFACE_OUT_SPEED.RMT_KW_ENABLED.B_NAME", .off = speed});
  late.NOT("DISABLED", enabled);
  late.ZMINUS1_B("ZENABLED", enabled);
  late.AND("ENBL_AUTO", {"AUTO_SEQ.CONTINUE.LATCH_R", "START.RUN_CMD.LATCH_R"});
  // The breaker's opening pulse gives an alarm only if it finds the remote setpoint enabled.
  late.AND("GEN_OPN_AL", {"IFACE_OUT_LOAD.GEN_OP_PLS.B_NAME", enabled});
  late.AND("TIE_OPN_AL", {enabled, "IFACE_OUT_LOAD.TIE_OP_PLS.B_NAME"});
  // Keeps the reasons against the remote setpoint together for both twins. It does not act on the
  // latches above, which have their own disables, so a new reason may have to be entered in both
  // places.
  late.LATCH1("RMT_SP_INH",
              {"SPD_DYN.NOT_ONLINE.NOT", "AI_MUX.RMT_SPD_FLT.B_NAME", "AI_MUX.RMT_KW_FLT.B_NAME",
               "SPDC.Z01_STEP.SFC_STEP", "IFACE_IN_SPEED.NO_REMOTE.B_SW", "LOAD.A01_STEP.SFC_STEP"},
              {.reset = tunable(true)});
}

// The cascade yields to a remote setpoint or an auxiliary loop that has just been enabled, as they
// yield to it. Shutdown, a failed input and the other lasting conditions hold the latch reset for
// as long as they are present.
void cascadeLatch(const Sheet& cascade, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto disable = cascade.OR(
      "OR_DISABLE", {cascade["BI_OFF.B_ACTION"], "RMT_ENBL.PLS_ENABL.B_ACTION", "IFACE_OUT_AUX.PLS_ENABL.B_NAME",
                     "IFACE_OUT_AUX2.PLS_ENABL.B_NAME", "RMT_CAS_EN.CAS_DIS.AND", "SHUTDOWNS.ANY_SD.B_NAME",
                     "IFACE_IN_CASC.CASC_PV_FLT.B_NAME", modbusCommand(24), tunable(false),
                     "IFACE_IN_CASC.CASC_DIS.B_NAME", "CONF_VAL_1.NO_CASC.NOT", "SPDC.Z01_STEP.SFC_STEP",
                     "CRIT_SPD.IN_CRIT.OR", "SPDC.EMERG_MIN.OR", cascade["DIS_GEN.B_ACTION"]});
  auto enabled =
      cascade.when(cascade["CASC_CF.B_NAME"]).LATCH_R("ENABLED", {.set = cascade["PLS_ON.B_ACTION"], .reset = disable});
  cascade.sheet("IFACE_OUT_CASC").B_NAME("ENABLED", enabled);
  // The value of the pass before, for users that compare it with the present one or must not
  // depend on the order within a pass.
  cascade.ZMINUS1_B("ZENABLED", enabled);
}

void remoteCascadeInhibits(const Sheet& remote, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The inhibit of the cascade itself is among the reasons, because a remote cascade setpoint is
  // of no use while the cascade may not run.
  remote.LATCH1("RCASC_IH",
                {"SHUTDOWNS.ANY_SD.B_NAME", "CASC_ENBL.INHIBITED.LATCH1", "IFACE_IN_CASC.RMT_CASC_FLT.B_NAME",
                 "IFACE_IN_CASC.CASC_RMT_N.NOT"},
                {.reset = tunable(true)});
}

// Frequency control is always armed where arming is not configured.
void frequencyArming(const Sheet& frequency, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool configured = "FREQ.ARM_CF.B_NAME";
  auto contact = frequency.B_NAME("CONTACT", "BI_MUX.FREQ_ARM_CONT.B_NAME");
  const ContactEdges edges = contactEdges(frequency.when(configured), contact, !contact);
  auto arm =
      frequency.OR("OR_ENABLE", {"IFACE_IN_LOAD.FREQ_EN.B_NAME", modbusCommand(19), tunable(false), edges.closed});
  auto disarm =
      frequency.OR("OR_DISABLE", {edges.opened, modbusCommand(20), tunable(false), "IFACE_IN_LOAD.FREQ_DIS.IN"});
  // Lets a disarm command through only where arming is configured; elsewhere frequency control
  // stays armed and the command has no effect.
  frequency.AND("AND_CF", {configured, disarm});
  auto latch = frequency.when(configured)
                   .LATCH_R("ENABLED", {.set = onRise(frequency.when(configured), "PLS_ON", arm), .reset = disarm});
  // Without arming the latch is not processed and could hold an old value, so the switch passes by
  // it and gives True.
  auto armed = frequency.B_SW("FREQ_ARMD", configured, {.on = latch, .off = True});
  frequency.sheet("IFACE_OUT_LOAD").B_NAME("FREQ_ARMD", armed);
  frequency.sheet("BO_MUX").B_NAME("FREQ_ARMD", armed);
}

// Closing the generator breaker ends synchronising.
Bool synchroniser(Diagram& diagram, Where call = Where::caller()) {
  // Works out the input's health and the inhibits in task 11 and the latch in task 12, and returns
  // the latch for synchroniseOrShare.
  const CalledFrom scope(call);
  const Bool configured = "SYNC.SYNC_CF.B_NAME";
  const Bool bothClosed = "IFACE_OUT_LOAD.BOTH_BRKRS.B_NAME";
  auto early = diagram.sheet("SYNC").in(R80, 11);
  // Judges the input that is in use: the synchronising input if USE_SYNC is set, otherwise the
  // combined synchronising and load-sharing input.
  auto inputFailed = early.sheet("SYNC_SEL")
                         .B_SW("FLT_SEL", "CONF_VAL_1.USE_SYNC.B_NAME",
                               {.on = "AI_MUX.SYNC_PV_FLT.B_NAME", .off = "AI_MUX.SYNCLS_PV_FLT.B_NAME"});
  // True while the minimum governor speed is at least the turbine's speed, so a turbine exactly at
  // the minimum still counts as slow. This inhibits but is not among the latch's disables:
  // synchroniseOrShare checks the speed for itself.
  auto slow =
      early.sheet("MPU").A_COMPARE("SPD_LT_MIN", "CNFG_SETPT.MIN_GOV.A_NAME", {.atLeast = "MPU.TURB_SPD.A_NAME"});
  early.LATCH1("SYNC_IH",
               {"SHUTDOWNS.ANY_SD.B_NAME", bothClosed, "SYNC.NO_SYNC.NOT", inputFailed, "SPDC.Z01_STEP.SFC_STEP", slow},
               {.reset = tunable(true)});

  auto sync = early.in(R80, 12);
  auto contact = sync.B_NAME("CONTACT", "BI_MUX.SYNC_ENBL_CONT.B_NAME");
  const ContactEdges edges = contactEdges(sync.when(configured), contact, !contact);
  auto asked = sync.OR(
      "OR_ENABLE", {"IFACE_IN_LOAD.SYNC_EN.B_NAME", modbusCommand(21), tunable(false), edges.closed, tunable(false)});
  // A pulse and not the breaker's state, so that a generator breaker which is already closed does
  // not bar a new enable, for instance to synchronise across the tie breaker. Both breakers closed
  // is a lasting disable.
  auto justClosed = onRise(sync, "GEN_OPND", "IFACE_IN_LOAD.GEN_BRKR.B_NAME", {"SYNC.MECHANICAL.NOT"});
  // The latch can stay set only while step B00 of the speed control chart is active, since leaving
  // that step resets it.
  auto disable =
      sync.OR("OR_DISABLE", {"IFACE_IN_LOAD.SYNC_DIS.B_NAME", edges.opened, modbusCommand(22), tunable(false),
                             inputFailed, "SHUTDOWNS.SD_SHOOT.ONE_SHOT", justClosed, "SYNC.MECHANICAL.NOT",
                             Not("SPDC.B00_STEP.SFC_STEP"), "SPDC.Z01_STEP.SFC_STEP", bothClosed, "SYNC.NO_SYNC.NOT"});
  auto enabled = sync.when(configured)
                     .LATCH_R("ENABLED", {.set = onRise(sync.when(configured), "PLS_ON", asked), .reset = disable});
  sync.sheet("BO_MUX").B_NAME("SYNC_EN", sync.B_NAME("SYNC_ENABLED", enabled));
  sync.in(R80, 26).NOT("DISABLED", enabled);
  return enabled;
}

// One input biases the speed, first to synchronise and then to share load with the other isochronous units.
void synchroniseOrShare(const Sheet& select, const Bool& syncEnabled, Where call = Where::caller()) {
  const CalledFrom scope(call);
  select.NOT("N_SYNC", syncEnabled);
  // The hysteresis of 50 keeps a speed that hovers about the minimum from switching the
  // synchronising on and off.
  auto upToSpeed = select.sheet("MPU").A_COMPARE("SPD_GT_MIN", "MPU.TURB_SPD.A_NAME",
                                                 {.atLeast = "CNFG_SETPT.MIN_GOV.A_NAME", .hysteresis = -50});
  auto synchronising = select.AND("SYNC_CTRL", {syncEnabled, upToSpeed});
  // Sharing does not need the synchroniser's enable. It takes the configured option, isochronous
  // operation and a sound combined input.
  const Bool sharing = allOf({"CONF_VAL_1.USE_LD_SHR.B_NAME", "FREQ.ISOCH.AND", Not("AI_MUX.SYNCLS_PV_FLT.B_NAME")});
  auto biased = select.sheet("LOAD_SHARE").AND("LS_CTRL", {synchronising || sharing});
  // Where the input serves synchronising alone, an enabled synchroniser rules out sharing. With
  // USE_SYNC set and the unit up to speed, the bias is on but this is False, so LD_SHR stays off
  // while SYNC_LDSHR comes on.
  auto mayShare = select.NOR("ENBL_LS", {select.AND("SYNC_ONLY", {syncEnabled, "CONF_VAL_1.USE_SYNC.B_NAME"})});

  auto relays = select.sheet("BO_MUX");
  relays.B_NAME("LD_SHR", biased && mayShare);
  relays.B_NAME("SYNC_LDSHR", select.OR("SYNCLDSHR", {biased, synchronising}));
}

}  // namespace

void enableCommands(Diagram& diagram) {
  remoteSetpoints(diagram);
  cascadeLatch(diagram.sheet("CASC_ENBL").in(R80, 9));
  remoteCascadeInhibits(diagram.sheet("RMT_CAS_EN").in(R80, 22));
  frequencyArming(diagram.sheet("FREQ").in(R80, 11));
  // The synchroniser is built first, as an argument, because its latch decides here between
  // synchronising and sharing.
  synchroniseOrShare(diagram.sheet("SYNC_SEL").in(R80, 12), synchroniser(diagram));
}

}  // namespace kest::application
