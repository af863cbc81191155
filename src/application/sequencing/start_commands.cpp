// The commands that drive the start chart: run, halt and continue, idle and rated, and the controlled stop.
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

// Why the unit may not start. The list rests while the unit runs.
Bool startInhibits(const Sheet& start, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto unpermitted = start.NOT("NO_BI_PERM", "BI_MUX.START_PERM_CONT.B_NAME");
  start.B_NAME("START_PERM", unpermitted);
  // The list is watched while the unit is not started, and also while its own output of the pass
  // before, kept in ZPERM, is still true. The second term keeps the latch in evaluation for as
  // long as an inhibit stands.
  auto watching = start.OR("OR_NOSTRT", {"START.NOT_STRTD.NOT", "START.ZPERM.ZMINUS1_B"});
  // STRT_PRM_D is the shutdown signal held for 1.5 seconds after it clears, so an inhibit outlasts
  // a short gap between two trips. The constant False inputs hold their places in the list and can
  // never raise an inhibit. The latch is itself inhibited by ZSTRTR, the run command of the pass
  // before.
  auto inhibited = start.when(watching).LATCH1(
      "STRT_IH", {"START.STRT_PRM_D.DELAY", "START.NO_STR_CF.NOR", unpermitted, False, "START.PWRUP_PERM.NOT", False},
      {.reset = True, .inhibit = "START.ZSTRTR.ZMINUS1_B"});
  start.ZMINUS1_B("ZPERM", inhibited);
  return inhibited;
}

// The run command stands from a start until a trip, an inhibit, or the end of a stop.
void runCommand(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kShutDownReference = -1;
  auto early = diagram.sheet("START").in(R80, 8);
  // The one-shot turns the contact into a half-second pulse, so a contact left closed asks once.
  // The pulse counts only while SEL_CONT is true.
  auto contact = early.AND(
      "RUN", {early.ONE_SHOT("START_OS", "BI_MUX.EXT_RUN_CONT.B_NAME", {.length = 0.5f}), "RMT_LOCAL.SEL_CONT.B_SW"});
  auto rundown = early.A_COMPARE("CP_REFNLUL", "IFACE_OUT_SPEED.SPEED_REF.A_NAME", {.atLeast = kShutDownReference});
  // Only the arrival at -1 ends the run here. A start is given with the reference still at -1, and
  // a level would cancel it at once. If the reference stays there while the unit runs, DLY_OF ends
  // the run after 3 seconds.
  auto ranDown = onRise(early, "PLS_OFF", rundown["A_EQUAL"]);

  auto inhibited = startInhibits(early.in(R80, 9));
  auto readyAgain = onRise(early.in(R80, 9), "RST_START", "SPDC.A00_STEP.SFC_STEP");

  auto start = early.in(R80, 10);
  auto out = start.sheet("IFACE_OUT_START");
  out.B_NAME("STRT_INH", inhibited);
  auto asked = start.OR(
      "START", {contact, "IFACE_IN_START.START_KEY.B_NAME", tunable(false),
                start.ONE_SHOT("TRACKING", False, {.length = 1}), modbusCommand(6), "UNIT_DEMO1.B_CMDS.LIST_1"});
  // Entering step A00 cuts short a pulse still in progress, and through OR_SD it also clears the
  // run command.
  auto pulse = start.ONE_SHOT("V1_STRT", asked, {.length = 0.5f, .reset = readyAgain});
  // An inhibit is among the reasons to end as well as a bar to starting, so a start asked for
  // under an inhibit does not stand.
  auto ended = start.OR("OR_SD", {"IFACE_IN_START.ANY_SD.B_NAME", ranDown, "SPDC.Z01_STEP.TRAN_2", readyAgain,
                                  "START.DLY_OF.DELAY", inhibited});
  out.B_NAME("SD_CLEAR", start.NOT("SD_CLEAR", ended));
  start.AND("AND_PB_POS", {False});
  // The latch is set by the pulse and not by the request itself. A request that is still held when
  // the reason for a stop clears therefore does not start the unit again.
  auto running = start.LATCH_R("RUN_CMD", {.set = pulse, .reset = ended});
  // The inhibit feeds OR_SD, which feeds this latch, which in turn blocks the inhibit list.
  // Handing the value on one pass late breaks that loop.
  auto wasRunning = start.ZMINUS1_B("ZSTRTR", running);
  diagram.sheet("SERVICE").in(R80, 22).B_ACTION("IH_ENTER", {.on = {running}});

  auto flags = start.in(R80, 26);
  auto stoppingAboveIdle = flags.AND("AND_H_MIN", {"SPDC.Z01_STEP.SFC_STEP", "SPDC.SR__GE_L1.A_COMPARE"});
  flags.OR("IDLE", {stoppingAboveIdle, "SPDC.A01_STEP.SFC_STEP", "SPDC.A11_STEP.SFC_STEP"});
  // NO_RUN_PLS is true except during the start pulse. The flag is therefore false only while a
  // pulse stands and the run command has not yet shown up in ZSTRTR; one pass later ZSTRTR makes
  // it true again.
  flags.OR("OR_STARTED", {"START.NO_RUN_PLS.NOT", wasRunning});
  flags.B_SW_REV("SEMI_START", "START.SEMI_AUTO.AND", {.first = "START.PULSE.ONE_SHOT"});
}

// A start sets the automatic sequence going. Whatever else takes over the reference halts it.
void haltAndContinue(const Sheet& sequence, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto early = sequence.in(R80, 8);
  auto contact = early.B_NAME("CONTACT", "BI_MUX.HALT_CNTIN_CONT.B_NAME");
  // Closing the contact asks to continue and opening it asks to halt. A contact that stays put
  // does neither, which leaves the keys and Modbus free to change the state.
  const ContactEdges edges = contactEdges(early, contact, !contact);

  auto go = sequence.OR("OR_ENABLE", {onRise(sequence, "START", "START.RUN_CMD.LATCH_R"), modbusCommand(14),
                                      tunable(false), edges.closed, "IFACE_IN_START.AUTO_EN.B_NAME"});

  // An idle that is entered out of a halt does not halt again.
  auto holding = sequence.OR("IDLE_STEPS", {"SPDC.A02_STEP.SFC_STEP", "SPDC.A04_STEP.SFC_STEP",
                                            "SPDC.A06_STEP.SFC_STEP", "SPDC.A08_STEP.SFC_STEP"});
  // Leaving A02A for an idle raises IDLE_STEPS, and this signal still stands for 0.3 seconds to
  // mask that edge. A stay in A02A of less than 0.16 seconds does not count as a halt.
  auto haltedLately = sequence.DELAY("IH_AGAIN", "SPDC.A02ASTEP.SFC_STEP", {.on = 0.16f, .off = 0.3f});
  auto arrived = onRise(sequence, "PLS_SEQ_OF", holding, {haltedLately});
  // It works on the arrival and not on the stay, so the operator can continue while the sequence
  // is still in the idle step.
  auto haltAtIdle = sequence.AND("HALT_IDLE", {arrived, "AUTO_ENBL.AUTO_HALT.B_NAME"});

  auto halt = sequence.OR(
      "OR_DISABLE",
      {edges.opened, "SHUTDOWNS.SD_SHOOT.ONE_SHOT", modbusCommand(13), tunable(false), "SPDC.MV_REF.OR",
       "CRIT_SPD.FRC_TOMIN.B_ACTION", haltAtIdle, "CNTRL_STOP.ENABLED.LATCH_R", "IFACE_IN_START.AUTO_DIS.B_NAME",
       "SPDC.A08_STEP.SFC_STEP", "SPDC.A00ASTEP.SFC_STEP", "IFACE_IN_START.AUTO_SEQ_NOT.NOT"});
  // Requests to go count on their rising edge, while the halts act for as long as they stand. A go
  // given under a standing halt is spent, and the sequence does not set off by itself when the
  // halt clears. A request that stays true also hides the edges of the others in OR_ENABLE.
  auto going = sequence.LATCH_R("CONTINUE", {.set = onRise(sequence, "PLS_ON", go), .reset = halt});
  // Not going is reported as a halt only where the automatic sequence is in use.
  sequence.AND("HALT", {sequence.NOT("HALT_LTCH", going), "IFACE_IN_START.AUTO_SEQ.B_NAME"});
}

// The choice between idle and rated. Repeating a command gives its pulse again.
void idleOrRated(const Sheet& choice, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto contact = choice.B_NAME("CONTACT", "BI_MUX.IDLE_RATED_CONT.B_NAME");
  const ContactEdges edges = contactEdges(choice, contact, choice.NOT("CI_NOT", contact));
  const Bool idleKey = "IFACE_IN_START.IR_DIS.B_NAME";

  auto ratedAsked =
      onRise(choice, "PLS_ON",
             choice.OR("OR_ENABLE", {edges.closed, modbusCommand(11), tunable(false), "IFACE_IN_START.IR_EN.B_NAME"}));
  auto idleAsked =
      onRise(choice, "PLS_OFF", choice.OR("OR_PLS_RP", {edges.opened, modbusCommand(12), tunable(false), idleKey}));
  auto cancel = choice.OR("OR_DISABLE", {edges.opened, "SHUTDOWNS.SD_SHOOT.ONE_SHOT", modbusCommand(12), tunable(false),
                                         idleKey, "SPDC.MV_REF.OR", "IDLE_RATE.NOT_USED.NOT", "SPDC.Z01_STEP.SFC_STEP",
                                         "CRIT_SPD.FRC_TOMIN.B_ACTION"});
  auto rated = choice.LATCH_R("RATED", {.set = ratedAsked, .reset = cancel});
  // Idle is what remains when rated is not latched, so it is the state after any cancel. Where the
  // idle and rated function is not configured, this stays false.
  auto idle = choice.AND("IDLE", {choice.NOT("RATE_LACT", rated), "IFACE_IN_START.USE_IDLE_RATED.B_NAME"});

  // The first idle command drops RATED, and the rise of IDLE gives the pulse. A second one finds
  // IDLE already true and makes no rise, so REPEAT_OFF passes the command's own pulse instead.
  // RATED_PLS works the same way.
  choice.OR("IDLE_PLS", {onRise(choice, "IDLE_SH", idle), choice.AND("REPEAT_OFF", {idle, idleAsked})});
  choice.OR("RATED_PLS", {choice.AND("REPEAT_ON", {ratedAsked, rated}), onRise(choice, "RATED_SH", rated)});

  auto goingDown = choice.AND("AND_TOILDE", {"SPDC.A11_STEP.SFC_STEP", idle, "IDLE_RTD.USE_IDLE.B_NAME"});
  auto goingUp = choice.AND("AND_TORATD", {"SPDC.A07_STEP.SFC_STEP", rated});
  choice.sheet("IDLE_RTD").OR("IDL_OR_RTD", {goingUp, goingDown});
  choice.AND("TOMIN_IR", {choice.OR("OR_ATMIN", {"SPDC.A01_STEP.SFC_STEP", "SPDC.A02_STEP.SFC_STEP"}), idle});
}

// The controlled stop. Any move of the reference withdraws it.
void controlledStop(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool configured = "CNTRL_STOP.USE_STOP.B_NAME";
  auto early = diagram.sheet("CNTRL_STOP").in(R80, 8);
  auto contact = early.B_NAME("CONTACT", "BI_MUX.CONTL_SD_CONT.B_NAME");
  const ContactEdges edges = contactEdges(early.when(configured), contact, !contact);
  auto asked =
      early.OR("OR_ENABLE", {"IFACE_IN_START.CNTRL_ST.B_NAME", edges.closed, modbusCommand(3), tunable(false)});
  auto begin = onRise(early.when(configured), "PLS_ON", asked);

  auto stop = early.in(R80, 9);
  // RST_LTCH is true one second after the valve limiter has closed, so a finished stop clears its
  // own latch. A unit that is not started cannot keep a stop standing either.
  auto withdraw = stop.OR("OR_DISABLE", {edges.opened, "IFACE_IN_START.ANY_SD.B_NAME", modbusCommand(4), tunable(false),
                                         "CNTRL_STOP.NOT_USED.NOT", "SPDC.MV_REF.OR", "IFACE_IN_START.CSD_ABORT.B_NAME",
                                         "CNTRL_STOP.RST_LTCH.DELAY", "START.NOT_STRTD.NOT"});
  auto stopping = stop.when(configured).LATCH_R("ENABLED", {.set = begin, .reset = withdraw});
  auto out = diagram.sheet("IFACE_OUT_START").in(R80, 10);
  out.B_NAME("CSD_DISABLED", stop.NOT("DISABLED", stopping));
  out.B_NAME("CSD_ENABLED", stopping);

  const Bool limiterClosed = "HP_LIMTER.HP_RAMP.P_LIM_1";
  // RST_LTCH times its second from this copy, while STP_CPLT reads the limiter directly.
  // Completion is thus seen before the latch lets go.
  stop.ZMINUS1_B("Z_HPRPLIM", limiterClosed);
  stop.in(R80, 15).AND("STP_CPLT", {limiterClosed, "CNTRL_STOP.CLS_LMTR.AND", "CNTRL_STOP.CSD_TRIP.B_NAME"});
}

// The generator breaker is told to open when a stop has reached minimum load, and below minimum governor.
void openBreaker(const Sheet& stop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto atMinimumLoad = stop.OR("OR_EQUAL", {"CNTRL_STOP.CP_MNLD.A_COMPARE", "CNTRL_STOP.CP_MNLD.A_EQUAL"});
  auto unloaded = stop.AND("OPN_NSD", {"SPDC.Z01_STEP.SFC_STEP", atMinimumLoad});
  // The margin of 5 keeps a setpoint resting at minimum governor from opening the breaker. With
  // MIN_GOV at 3000, the setpoint has to come down to 2995.
  auto slow = stop.A_COMPARE("MINSPD_LV", stop.SUBTRACT("SUB_OFS", "CNFG_SETPT.MIN_GOV.A_NAME", 5),
                             {.atLeast = "IFACE_IN_START.Z_SETPOINT.A_NAME"});
  // Each condition must last, 1 second for the unloaded stop and 0.5 for low speed, before the
  // breaker is told to open. The command then holds for 2 seconds after the condition has gone.
  auto open = stop.OR("OR_OPEN", {stop.DELAY("DLY_OPN1", unloaded, {.on = 1, .off = 2}),
                                  stop.DELAY("DLY_OPN2", slow, {.on = 0.5f, .off = 2})});
  stop.sheet("BO_MUX").B_NAME("OPN_GEN", open);
}

}  // namespace

// The functions are tied together by block names in strings, not by arguments. haltAndContinue,
// for one, reads CNTRL_STOP.ENABLED.LATCH_R, which controlledStop adds later. Renaming a block
// means changing every string that refers to it.
void startCommands(Diagram& diagram) {
  runCommand(diagram);
  haltAndContinue(diagram.sheet("AUTO_SEQ").in(R80, 10));
  idleOrRated(diagram.sheet("IDLE_RATE").in(R80, 17));
  controlledStop(diagram);
  openBreaker(diagram.sheet("CNTRL_STOP").in(R80, 12));
}

}  // namespace kest::application
