// The speed reference is one ramp. Whatever wants to move it offers a target and a rate, and the first in the order of
// priority gets its way. With no taker the reference holds.
#include "application/patterns/speed_signals.h"

namespace kest::application {
namespace {

// Builds the SPEED_REF ramp from pairs of a condition and a target speed, then passes its output
// to the sheets that use it. The smaller functions wire the conditions and targets, and
// referenceRamp lines them up by priority and adds the rates. publishReference stores the ramp's
// last value in MN_REF, from which breakerOpening and stepTest work out their next targets, so the
// reference feeds back on itself one pass late. Blocks find each other by the names in strings, so
// a renamed block must be renamed wherever it is read.
constexpr const char* kTripped = "SHUTDOWNS.ANY_SD.B_NAME";
constexpr const char* kIsochronous = "IFACE_IN_SPEED.ISOCH_CTRL.B_NAME";
constexpr const char* kBreakerClosed = "IFACE_IN_SPEED.GEN_BRKR.B_NAME";
constexpr const char* kBreakerJustOpened = "IFACE_OUT_LOAD.GEN_OP_OS.B_NAME";
constexpr const char* kFeedForwardEnded = "FORWARD_EN.OFF_PLS.AND";
constexpr const char* kRemoteSelected = "REMOTE.REM_SEL_SW.B_SW";
constexpr const char* kCascadeEnabled = "IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME";
constexpr const char* kLowerLimit = "SPDC.LOWER_SP.A_SW";
constexpr const char* kPresentReference = "SPDC.MN_REF.ZMINUS1";

using Position = Choice<float>;

// When the breaker opens, the reference drops to the setback speed, unless it is lower already.
Position breakerOpening(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto fast = spdc.in(R10, 22);
  // The setback speed counts only while the breaker's pulse lasts. With a setback of 3600 rpm, a
  // reference of 3650 goes to 3600 and one of 3000 stays where it is.
  auto setback =
      fast.A_SW("GENOPN_SP", kBreakerJustOpened, {.on = "SPDC.SETBACK_SP.A_NAME", .off = "DROOP.RATED_USED.MULTIPLY"});
  spdc.sheet("SPD_SETPT").in(R10, 8).A_MIN("MIN_REF", {kPresentReference, "SPD_SETPT.BELOW_SYNC.SAMP_TUNE"});
  // publishReference reads this minimum by name, as SPDC.MIN_REF.A_MIN, so it must keep its sheet
  // and its name.
  return {spdc.ONE_SHOT("SH_ISO", "IFACE_IN_SPEED.GEN_OPN.NOT", {.length = 0.5f, .reset = "SYNC.MECHANICAL.NOT"}),
          fast.A_MIN("MIN_REF", {kPresentReference, setback})};
}

// When isochronous control, load sharing or feed-forward takes over, the reference snaps to the speed less the new
// bias, so that the PID sees no step.
Position biasTakeOver(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto fast = spdc.in(R10, 22);
  auto islanded = fast.AND("ALLOW_SP_SNAP_LS", {"IFACE_IN_SPEED.TIE_OPN.NOT", kBreakerClosed});
  // With GEN_SET true, a snap needs the tie open and the generator breaker closed. Otherwise
  // nothing holds it back here.
  auto allowed = fast.B_SW("GEN_LS_SNAP", "IFACE_IN_SPEED.GEN_SET.B_NAME", {.on = islanded, .off = True});

  const Bool sharingEnds = "LOAD_SHARE.N_LS_PLS.ONE_SHOT", sharingBegins = "LOAD_SHARE.LS_PLS.ONE_SHOT";
  auto biased = spdc.OR("OR_OVERRD", {kIsochronous, "FORWARD_EN.ACTIVE.B_ACTION"});
  // Both sources share one pulse, so when one comes on while the other is still active there is no
  // new edge and no second snap.
  auto takingOver = spdc.ONE_SHOT("SH_LDSH", biased, {.length = 0.32f});
  auto snap = spdc.AND("LS_DMD_AND", {spdc.OR("LS_DMD", {takingOver, sharingEnds, sharingBegins}), allowed});

  auto ref = spdc.sheet("SPD_REF");
  auto setpoint = spdc.sheet("SPD_SETPT");
  // During the snap the switch feeds on its own output, which keeps the speed from just before it.
  // The target then does not chase a speed that the snap itself is changing.
  auto speedBefore = setpoint.A_SW("SAMPL_SPD", snap, {.on = ownOutput, .off = "SPD_SETPT.Z_SPD.ZMINUS1"});
  auto bias = ref.A_SW("CF_FW", "IFACE_IN_LOAD.FWRD_CF.B_NAME",
                       {.on = "FORWARD.LIM_DCPL.A_LIMITER", .off = "LOAD_SHARE.LD_SHR_DB.A_DEADBAND"});
  // When isochronous control or feed-forward takes over, the target keeps the difference already
  // worked out, while a load-sharing pulse lets it follow the bias of the moment. A speed of 3600
  // rpm less a bias of 20 gives 3580, and adding the bias brings the sum back to 3600.
  auto frozen = ref.B_ACTION("NO_HOLD", {.on = {takingOver}, .unless = {sharingEnds, sharingBegins}});
  auto target = setpoint.A_SW("HOLD_FRE", frozen, {.on = ownOutput, .off = ref.SUBTRACT("SUB_DCP", speedBefore, bias)});
  return {snap, setpoint.A_LIMITER("ISOCH_LS_SETBCK_LIM", target, {.low = kMinimumGovernor, .high = kMaximumGovernor})};
}

// A pulse on leaving isochronous control with the breaker closed.
Bool returnToDroop(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // referenceRamp uses this pulse twice: it selects the tracking position and also makes the ramp
  // go there at once.
  return spdc.ONE_SHOT("SH_DROOP", spdc.NOT("NOT_ISO", kIsochronous),
                       {.length = 0.32f, .reset = spdc.OR("OR_RST_DR", {"BRKR_LOGIC.GEN_OPEN.NOT"})});
}

struct ManualMoves {
  Bool lower;
  Bool raise;
};

// Inside a critical band the reference is driven on the way that it was going, even when the key is released.
ManualMoves manualMoves(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool critical = "CRIT_SPD.CRIT_BAND.OR", byHand = "SPDC.A02ASTEP.SFC_STEP";
  // The direction comes from the very ramp that these moves steer, so it is taken a pass late to
  // break the loop.
  auto wasRising = spdc.ZMINUS1_B("Z_UP", "SPDC.SPEED_REF.MOVING_UP");
  // A reference that was not rising counts as falling, so one at rest inside the band is driven
  // down. While critical and byHand both hold, exactly one of the two forced moves is on.
  auto forcedDown = spdc.AND("L_CRIT_FRC", {critical, byHand, spdc.NOT("NOT_UP", wasRising)});
  auto forcedUp = spdc.AND("R_CRIT_FRC", {critical, byHand, wasRising});
  // Lower stands before raise among the positions, so the lower key can turn a rising reference
  // round although forcedUp is still on.
  return {spdc.OR("ORFRC_LOW", {"SPDC.LOWER.B_NAME", forcedDown}),
          spdc.OR("ORFRC_RAIS", {"SPDC.RAISE.B_NAME", forcedUp})};
}

// Minimum load lies a fixed offset above the reference at which the breaker closed.
Position minimumLoad(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto ref = spdc.sheet("SPD_REF");
  auto atClosing = ref.in(R10, 22).A_SW_REV("HOLDMINRPM", kBreakerClosed,
                                            {.first = "SPD_CTRL.SETPT_FB.ZMINUS1", .second = ownOutput});
  // If the breaker closed at 3600 rpm and the offset is 10, the target is 3610.
  return {spdc.OR("GO_MIN_LD", {"LOAD.A01_STEP.SFC_STEP", "SPDC.GO_MINLOAD.OR"}),
          ref.ADD("MIN_LOAD", {atClosing.NC, "DROOP.F_MIN_LOAD.SAMP_TUNE"})};
}

// Cascade gives up its position as soon as CASC_PV_FLT is set, and the ramp then obeys a later
// position or holds.
Position cascade(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto healthy = spdc.NOT("NO_CAS_FLT", "IFACE_IN_SPEED.CASC_PV_FLT.B_NAME");
  return {spdc.AND("NO_FLT_CAS", {kCascadeEnabled, healthy}), "CASC_CTRL.CAS_TO_SPD.ADD"};
}

// For tuning, the reference can be made to jump by up to 100 rpm.
Position stepTest(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The values index the command outputs, which count from 1. kDisable also serves as the number
  // of commands, so it must stay last.
  enum Command { kStep = 1, kEnable, kDisable };
  auto page = spdc.sheet("IFACE_IN_SPEED");
  auto commands = page.MOM_CMD("GO_STEP_SP", {.seconds = 1, .count = kDisable});
  // A raise or lower move, or the loss of speed control, ends the test just as the disable command
  // does.
  auto enabled = page.B_ACTION("ENA_STEPTEST",
                               {.on = {commands[kEnable]},
                                .unless = {commands[kDisable], "SPD_R_L.RSE_LWR.OR", "IFACE_IN_SPEED.NOT_SPDCTRL.NOT"},
                                .qualifier = tunable(kStored, 1, 8),
                                .time = 0.5f});
  auto size = page.SAMP_ITUNE("SP_STEP", tunable(0, -100, 100).tool("QT_STEP_AMOUNT"),
                              {.low = -100, .high = 100, .entryEnabled = enabled});

  auto entry = spdc.sheet("MOD_SPD_SP");
  auto target = entry.ADD("ADD_STEP", {entry.I_TO_AN("I_TO_AN", {size}), kPresentReference});
  // The target is the present reference plus the step, so a pulse that lasted several passes would
  // add it again each time: 3600, 3650, 3700 for a step of 50. Hence the very short pulse.
  return {spdc.ONE_SHOT("SPDSTEP_OS", spdc.AND("ENA_STEP", {enabled, commands[kStep]}), {.length = 0.04f}),
          entry.A_LIMITER("STEP_SP_LMT", target, {.low = kLowerLimit, .high = kMaximumGovernor})};
}

// Another source leads, and the reference follows at that source's rate.
Bool following(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // This chooses a rate only. The targets of these sources come in through the positions.
  return spdc.OR("TRACK_REM",
                 {kRemoteSelected, kCascadeEnabled, "IFACE_OUT_AUX.AUX_EN_CTL.B_NAME", "SPDC.IH_REMOTE.B_ACTION",
                  "IFACE_OUT_AUX2.AUX_EN_CTL.B_NAME", "IFACE_OUT_HP_MAN.ENABLED.B_NAME"});
}

Real referenceRamp(const Sheet& early, const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The same three conditions stand in INSTANT, so the ramp drops to its stopped value without
  // running down to it.
  auto stopped = early.OR("ZERO_DMD", {kTripped, inStep("Z00"), inStep("A00")});
  const Position opening = breakerOpening(early), takeOver = biasTakeOver(early), step = stepTest(spdc);
  auto backOnDroop = returnToDroop(early);
  auto tracking = early.OR("OR_AUX", {backOnDroop, "SPD_CTRL.SP_DLY.DELAY", kFeedForwardEnded});
  const ManualMoves manual = manualMoves(spdc);

  // A position jumps only if its condition is listed here too. One that is left out moves at
  // whichever of the slower rates applies.
  auto atOnce = spdc.OR("INSTANT",
                        {kTripped, inStep("Z00"), inStep("A00"), "SPDC.A00ASTEP.SFC_STEP", "SPDC.PLS_SPD.ONE_SHOT",
                         takeOver.when, backOnDroop, kFeedForwardEnded, "SPDC.EM_MINGOV.AND", opening.when, step.when});

  // Other sheets know the positions by their numbers, as P_LIM_k.
  const std::vector<Position> positions{
      {stopped, tunable(-1.0f, -1, 0)},                                 // 1
      {False, 0},                                                       // 2, spare
      {"SPDC.OR_TRCK_SP.OR", "SPDC.RESTART.A_NAME"},                    // 3
      opening,                                                          // 4
      takeOver,                                                         // 5
      {tracking, "SPD_SETPT.LIM_RSTTR.A_LIMITER"},                      // 6
      {"SPDC.STRT_SEQ.OR", "SPDC.SEL_SP.A_MUX_HSS"},                    // 7
      {manual.lower, kLowerLimit},                                      // 8
      {manual.raise, kMaximumGovernor},                                 // 9
      minimumLoad(spdc),                                                // 10
      {kRemoteSelected, "SPDC.RMT_SPD_KW_SW.A_SW"},                     // 11
      {"ENTR_SETPT.IN_OVRSPD.B_SW", "MOD_SPD_SP.ENTRD_MUX.A_MUX_HSS"},  // 12
      cascade(spdc),                                                    // 13
      step,                                                             // 14
  };
  // Earlier entries win: a raise key at 9 beats a selected remote setpoint at 11. The rates are
  // ranked in the same way with the snap first, and SYNC_WINDO serves when none of the listed
  // conditions holds.
  return spdc.RAMP("SPEED_REF", {.positions = positions,
                                 .rates = {{atOnce, kSnapRate},
                                           {following(spdc), "SPDC.ZRATETRACK.ZMINUS1"},
                                           {"SPDC.ACTIV_RATE.NAND", "SPDC.SW_RATE.A_SW"},
                                           {"SPDC.OFLINE.AND", "SPDC.ONLINE_FST.A_SW"},
                                           {"SPDC.EMERG_MIN.OR", "IFACE_IN_SPEED.EM_MINLOAD.A_NAME"}},
                                 .rate = "SPDC.SYNC_WINDO.A_SW"});
}

// While the breaker opens, the setback goes out without waiting for the ramp.
void publishReference(const Sheet& spdc, const Real& ramp, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto out = spdc.sheet("IFACE_OUT_SPEED");
  out.in(R40, 12).A_NAME("SPEED_REF", ramp);
  spdc.sheet("AO_MUX").in(R40, 12).A_NAME("SPD_SETPT", ramp);
  // This closes the loop to kPresentReference. It stores the ramp and not the switched output
  // below, so the next targets build on the ramp's own position.
  spdc.in(R10).ZMINUS1("MN_REF", ramp);

  // Position 4 sends the ramp to the same minimum, so the switch only brings the drop forward.
  auto reference = spdc.A_SW("SPD_REF", kBreakerJustOpened, {.on = "SPDC.MIN_REF.A_MIN", .off = ramp});
  out.A_NAME("SPD_REF", reference);
  // P_LIM_8 belongs to the eighth position, whose target is the lower limit. An entry inserted
  // before it would silently give this flag another meaning.
  out.B_NAME("REF_LOW_LMT", ramp["P_LIM_8"]);

  auto last = out.in(R40, 11).A_NAME("Z_SETPOINT", spdc.ZMINUS1("Z_SETPOINT", reference));
  spdc.sheet("IFACE_IN_START").in(R40, 12).A_NAME("Z_SETPOINT", last);
  spdc.sheet("SPD_CLTR").ZMINUS1("Z_REFBACK", "SPD_CTRL.MAX_SETPT.SUBTRACT");
}

}  // namespace

void speedReference(Diagram& diagram) {
  auto spdc = diagram.sheet("SPDC");
  // The ramp's inputs are placed at 11, the ramp at 12 and its readers at 14, so that each stage
  // finds the results of the one before.
  publishReference(spdc.in(R40, 14), referenceRamp(spdc.in(R40, 11), spdc.in(R40, 12)));
}

}  // namespace kest::application
