// The valve limiter is a slowly moving ceiling on the valve demand. A chart closes it on a trip, opens it for a start,
// and otherwise leaves it to the operator.
#include "application/patterns/entry_range.h"
#include "application/patterns/speed_signals.h"
#include "application/patterns/working_limits.h"

namespace kest::application {
namespace {

// Drives one ramped position, HP_RAMP, as the ceiling and runs the four-step chart that steers it.
// The operator's requests, the active step and a typed go-to select the ramp's target and rate.
// The position then goes back to the chart, which leaves its opening step once the ceiling has
// reached the configured maximum. Blocks find each other through the names in these strings, so
// chart and ramp form a loop across passes, and a renamed block breaks it.
constexpr const char* kClosed = "HPLM.A00_STEP.SFC_STEP";
constexpr const char* kOperated = "HPLM.A01_STEP.SFC_STEP";
constexpr const char* kOpening = "HPLM.A02_STEP.SFC_STEP";
constexpr const char* kClosing = "HPLM.A03_STEP.SFC_STEP";

constexpr const char* kTripped = "IFACE_IN_VLV.ANY_SD.B_NAME";
constexpr const char* kShutDown = "IFACE_IN_VLV.SD_SEQ_SD.B_NAME";
constexpr const char* kStopping = "IFACE_IN_VLV.SD_SEQ_NORM_SD.B_NAME";
constexpr const char* kReadyToStart = "IFACE_IN_VLV.STRT_SEQ_RST.B_NAME";
constexpr const char* kGoingToIdle = "IFACE_IN_VLV.STRT_SEQ_TO_IDL1.B_NAME";
constexpr const char* kAtIdle = "IFACE_IN_VLV.STRT_SEQ_AT_IDL1.B_NAME";
constexpr const char* kStartComplete = "IFACE_IN_VLV.STRT_SEQ_CMPL.B_NAME";
constexpr const char* kOverspeedTest = "IFACE_IN_VLV.STRT_SEQ_OVSPD.B_NAME";
constexpr const char* kLeavingTest = "IFACE_IN_VLV.STRT_SEQ_OVSPD_RST.B_NAME";

constexpr const char* kContactsLockedOut = "RMT_LOCAL.DSBL_DI.NOT";
constexpr const char* kConfiguredMaximum = "IFACE_IN_VLV.VLV_LIM_MAX.A_NAME";

// A contact acts from its closing on, while it is held. The opposite request cancels it until it closes again.
Bool lowerRequest(const Sheet& limiter, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto command = limiter.OR("CLOSE", {"MOD_BW.BW_CMD.SEL_8", tunable(false), "IFACE_IN_VLV.RSE_LWR.OUT_2"});
  auto contact = limiter.DELAY("DI_LWR_DLY", "BI_MUX.VLV_LMT_CLS_CONT.B_NAME", {.on = 0.08f, .off = 0.08f});
  // Only the contact's closing edge sets this latch. If a raise request comes while the contact is
  // held, RSE_PLS clears the latch and lowering stops; the held contact gives no new edge, so it
  // must open and close again. Commands go round the latch.
  auto valid =
      limiter.B_ACTION("CLS_LTCH_D", {.on = {limiter.B_ACTION("PLS_LW", {.on = {contact}, .qualifier = kPulse})},
                                      .unless = {limiter["RSE_PLS.B_ACTION"], kContactsLockedOut},
                                      .qualifier = kStored});
  auto request = limiter.OR("CLS_LMTR", {command, limiter.AND("VLV_LMT_CL", {contact, valid})});
  // raiseRequest reads this pulse by name to drop its own latch. Being a pulse, it does not keep
  // blocking a raise contact that closes later while this request still stands.
  limiter.in(R160, 66).B_ACTION("LWR_PLS", {.on = {request}, .qualifier = kPulse});
  return request;
}

Bool raiseRequest(const Sheet& limiter, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto command = limiter.OR("OPEN", {"IFACE_IN_VLV.VLIM_RSE.B_NAME", "MOD_BW.BW_CMD.SEL_7", tunable(false)});
  const Bool contact = "BI_MUX.VLV_LMT_OPN_CONT.B_NAME";
  // Works like the latch for lowering, but the closing step clears it too: a raise contact held
  // into a stop has no effect afterwards until it closes again.
  auto valid =
      limiter.B_ACTION("OPN_LTCH_D", {.on = {limiter.B_ACTION("PLS_RW", {.on = {contact}, .qualifier = kPulse})},
                                      .unless = {limiter["LWR_PLS.B_ACTION"], kContactsLockedOut, kClosing},
                                      .qualifier = kStored});
  auto request = limiter.OR("OPN_LMTR", {command, limiter.AND("VLV_LMT_OP", {contact, valid})});
  limiter.in(R160, 66).B_ACTION("RSE_PLS", {.on = {request}, .qualifier = kPulse});
  return request;
}

// A lower maximum holds until the unit has left its first idle; with no idle, until the speed loop has the valve.
Real maximumInForce(const Sheet& limiter, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool noIdle = "SPDC.NO_IDLE.AND", belowMinimum = "IFACE_OUT_SPEED.BELOW_MIN.B_NAME";
  auto withIdle = limiter.OR("SEQ_LIM", {kReadyToStart, kShutDown, kGoingToIdle, kAtIdle, belowMinimum});
  auto limiting = limiter.OR("OR_IDLE", {belowMinimum, "IFACE_OUT_VLV.ACT_LSS_SEL_4.B_NAME"});
  auto withoutIdle = limiter.when(noIdle).B_ACTION(
      "HP_CTRL",
      {.on = {limiting, kShutDown, kReadyToStart}, .unless = {kStartComplete, kOverspeedTest, kLeavingTest}});
  auto starting = limiter.B_SW("SW_NO_IDLE", noIdle, {.on = withoutIdle, .off = withIdle});
  // The smaller of the two applies, so a start can lower the ceiling's maximum but not lift it:
  // with 100 configured, a start maximum of 40 gives 40, and one of 120 gives 100.
  auto forStart = limiter.A_MIN("MN_DMD", {"IFACE_IN_VLV.VLV_LIM_MAX.IN", "IFACE_IN_VLV.LIM_MAX_AT_START.IN"});
  return limiter.A_SW("MAX_DMD", starting, {.on = forStart, .off = kConfiguredMaximum});
}

// The go-to of a typed position. An entry that stays invalid is put back to the last accepted one.
Choice<float> enteredPosition(const Sheet& limiter, const Real& maximum, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto typed = limiter.SAMP_TUNE("ENTR_HP_LIM_SP", tunable(0.0f, -1e30, 1e30),
                                 {.sample = limiter["SAMPLE_Z.ZMINUS1_B"],
                                  .value = limiter["ENTR_SP_Z.ZMINUS1"],
                                  .low = -1,
                                  .entryEnabled = tunable(true)});
  // The range ends at the maximum in force, not the configured one. While a start holds it at 40,
  // a typed 60 is invalid and gives no go.
  const Bool valid = validateEntry(limiter, typed, {.low = 0, .high = maximum}).valid;
  auto go =
      limiter.ONE_SHOT("H_SER_OK", limiter.AND("GOTO_CMD", {"IFACE_IN_VLV.TUNED_OK.B_NAME", valid}), {.length = 0.5f});

  auto later = limiter.in(R80, 16);
  // Runs at place 16, after the ramp at 7. P_LIM_4 belongs to the fourth entry of the ramp's
  // positions, the typed one, and the go pulse must have ended before arrival counts.
  later.AND("AT_ENTERED", {later.NOT("H_SER_OK_NOT", go), limiter["HP_RAMP.P_LIM_4"]});
  return {limiter.LATCH_R("H_SER_LAT", {.set = go, .reset = limiter["H_SER_Z.ZMINUS1_B"]}),
          limiter.A_SW("ENTR_HP_LIM_SP_A_SW", go, {.on = typed, .off = ownOutput})};
}

// In per cent per second.
struct LimiterRates {
  Real normal;
  Real toEntered;
  Real stopping;
};

LimiterRates limiterRates(const Sheet& limiter, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real configured = "CNFG_START.VLV_LIM_RATE.A_NAME";
  auto normal = limiter.A_NAME("SLOW_RATE", configured);
  auto reload = resampleUnlessHeld(limiter, "H_V1_ENT_S", "IFACE_IN_VLV.HOLD_CHANGES.IN");
  auto toEntered = limiter.SAMP_TUNE("ENTRD_RATE", tunable(5.0f, 0.099, 100),
                                     {.sample = reload, .value = configured, .low = 0.099f, .high = 100});
  // The highest input wins, within 5 to 200. With a normal rate of 0.5 and an entered rate of 5
  // the result is 5; with 10 and 5 it is 11, so up to the cap of 200 a stop closes faster than
  // normal.
  return {normal, toEntered,
          limiter.HSS_BUS("TRACK_RATE", {toEntered, limiter.ADD("FASTER_R", {1, normal})}, {.low = 5, .high = 200})};
}

// A limiter that is wide open with no sign of speed means that the probes have failed.
void tripWithoutSpeed(const Sheet& limiter, const Real& position, const Real& maximum, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Compared with the maximum in force, so during a start the lower start maximum already counts
  // as wide open. The condition must then last for the delay of 1 below.
  auto reached = limiter.A_COMPARE("CP_MX_STR", position, {.atLeast = maximum});
  auto blind =
      limiter.AND("AND_USE_SD", {limiter.OR("OR_HH", {reached, reached["A_EQUAL"]}), "IFACE_IN_VLV.SD_AT_MAX.B_NAME",
                                 "START.NOT_MAN.NOT", "IFACE_OUT_START.STARTED.B_NAME",
                                 limiter.NOT("OVERR_ON", "MPU_OVRD.OVRD_OFF_2.A_COMPARE")});
  limiter.DELAY("DLY_SDMAX", blind, {.on = 1});
}

Bool fullyOpen(const Sheet& limiter, const Real& position, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kLagShortfall = 0.01f;  // %: in single precision a lag stalls just short of its input
  auto lagged = limiter.in(R40, 13).LAG("RAMP_LAG", position, tunable(0.64f, 0, 10));
  // Measured against the configured maximum even while a lower one is in force, so arriving at a
  // start maximum does not end the opening step. With 100 configured, the lagged position has to
  // reach 99.99.
  auto reached = limiter.A_COMPARE("CP_MAX", lagged, {.atLeast = Real(kConfiguredMaximum) - kLagShortfall});
  return limiter.OR("AT_MAX", {reached, reached["A_EQUAL"]});
}

void limiterChart(const Sheet& chart, const Bool& moved, const Bool& atMaximum, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool start = "START.PULSE.ONE_SHOT", manual = "START.MAN_START.B_NAME", semiAutomatic = "START.SEMI_AUTO.AND";

  // The start mode picks the first step: in semi-automatic only startByHand can be true, which
  // leaves the ceiling to the operator, while in manual or automatic only startOpening can.
  auto startOpening = chart.B_ACTION("A00_C2", {.on = {start}, .unless = {semiAutomatic}});
  auto startByHand = chart.B_ACTION("A00_C3", {.on = {start}, .unless = {manual, "START.AUTO_START.AND"}});
  chart.SFC_STEP("A00_STEP", {{startOpening, "A02_STEP"}, {startByHand, "A01_STEP"}}, kInitialStep);

  // Stays true for 2 after the closed step ends, so a ready-to-start signal that lingers from
  // before the start does not throw the chart straight back to closed.
  auto justStarted = chart.DELAY("DLY", kClosed, {.off = 2});
  auto abandoned = chart.B_ACTION("A01_C4", {.on = {kReadyToStart}, .unless = {justStarted}});
  auto resumed = chart.B_ACTION(
      "A01_C5", {.on = {"START.V1_STRT.ONE_SHOT"},
                 .unless = {kStartComplete, kOverspeedTest, kLeavingTest, "IFACE_IN_VLV.STRT_SEQ_RUN_BK.B_NAME",
                            semiAutomatic, manual, kOpening, "SPD_REF.CP_DEV.A_COMPARE"}});
  chart.SFC_STEP("A01_STEP",
                 {{kTripped, "A00_STEP"}, {kStopping, "A03_STEP"}, {abandoned, "A00_STEP"}, {resumed, "A02_STEP"}});

  // A raise, a lower or an accepted go-to ends the automatic opening. The raise that the opening
  // step gave then falls away, and the ramp follows the operator from where it stands.
  auto takenOver = chart.B_ACTION("A02_C4", {.on = {moved, "HP_LIMTER.H_SER_OK.ONE_SHOT"}, .unless = {kOperated}});
  auto opened = chart.B_ACTION("A02_C5", {.on = {chart.ZMINUS1_B("ZATMAX", atMaximum)}, .unless = {tunable(false)}});
  chart.SFC_STEP("A02_STEP",
                 {{kTripped, "A00_STEP"}, {kStopping, "A03_STEP"}, {takenOver, "A01_STEP"}, {opened, "A01_STEP"}});

  auto stopped = chart.B_ACTION("A03_C3", {.on = {kReadyToStart, kShutDown}});
  // The stop signal must be gone for 2 before this counts, so a short dropout leaves the chart
  // closing.
  auto stopWithdrawn = chart.DELAY("DLY_OFF", chart.NOT("NOT_NSD", kStopping), {.on = 2});
  auto runningAgain = chart.B_ACTION("A03_C4", {.on = {"SPDC.A02ASTEP.SFC_STEP", kGoingToIdle, kAtIdle, stopWithdrawn},
                                                .unless = {kStopping, kReadyToStart}});
  chart.SFC_STEP("A03_STEP", {{kTripped, "A00_STEP"}, {stopped, "A00_STEP"}, {runningAgain, "A01_STEP"}});
}

}  // namespace

void valveLimiter(Diagram& diagram) {
  auto early = diagram.sheet("HP_LIMTER").in(R80, 6);
  auto limiter = early.in(R80, 7);
  auto slow = early.in(R160, 66);

  auto lowerWanted = lowerRequest(early);
  auto raiseWanted = raiseRequest(limiter);
  // The closed step is the chart's initial one, so the ceiling also starts forced to 0, and it
  // stays there until a start moves the chart on.
  auto forcedShut = early.OR("OR_FRC", {kTripped, kClosed});
  auto lower = early.OR("LOWER", {lowerWanted, forcedShut, "CNTRL_STOP.CLS_LMTR.AND"});
  // An operator's raise counts only in the operated step; in the closed and closing steps it
  // cannot lift the ceiling.
  auto raise = limiter.OR("RAISE", {limiter.AND("AND_RAISE", {raiseWanted, kOperated}), kOpening});

  auto maximum = maximumInForce(slow);
  const Choice<float> entered = enteredPosition(limiter, maximum);
  const LimiterRates rates = limiterRates(slow);
  // Keep the order of the positions: the entry that is False holds second place, so that the typed
  // one stays fourth for P_LIM_4. The closing step only sets a rate here; the lowering during a
  // stop comes through CNTRL_STOP.CLS_LMTR.AND.
  auto position = limiter.RAMP(
      "HP_RAMP", {.positions = {{lower, 0}, {False, 0}, {raise, maximum}, entered},
                  .rates = {{forcedShut, kSnapRate}, {kClosing, rates.stopping}, {entered.when, rates.toEntered}},
                  .rate = rates.normal});
  tripWithoutSpeed(slow, position, maximum);

  auto chart = diagram.sheet("HPLM").in(R160, 65);
  // Takes the operator's own requests, not lower and raise. The latter includes the opening step
  // itself, which would then count as a takeover and end at once.
  limiterChart(chart, chart.OR("R_L", {lowerWanted, raiseWanted}), fullyOpen(slow, position));
}

}  // namespace kest::application
