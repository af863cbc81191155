// Tells the operator how the speed PID's self-tuning stands, and warns when the unit is too restless for it.
#include "application/patterns/speed_signals.h"
#include "application/patterns/tuner_texts.h"

namespace kest::application {
namespace {

// Turns the status, fault and alarm numbers of the speed PID's tuner into flags and texts, and
// measures how much the speed and the droop wander while the tuner waits. showPhase and showFault
// interpret the numbers, and tooNoisy compares the wander with a share of the permitted movement.
// caution combines that verdict with the settling of the setpoint into one warning. The parts are
// also joined by block names: caution reads OPTI_READY and OPTI_ON from showPhase, and tooNoisy
// restarts on the RST_PULSE that restartMeasurement makes.
constexpr int kCompound = 60;
constexpr int kReadyPhase = 1, kAbortedPhase = 11;

void showPhase(const Sheet& status, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto phase = status.I_NAME("OPID_STATUS_IN_1", "SPD_CTRL.SPD_PID.OPTI_STATUS");
  status.pin("STATUS_STRING", tunerStatusText(status, "OPID_STATUS", phase));

  // The aborted phase, 11, lies above the default threshold of 8 and would pass for a phase with
  // gains in use. This flag rules it out, so 9, 10 and 12 count but 11 does not.
  auto healthy = status.NOT("NOT_FLT", status.I_COMPARE("OPTI_11_FLT", phase, kAbortedPhase).EQ);
  auto hasGains = status.I_COMPARE("OPTIDYN_ON", phase, tunable(8, 7, 20)).GT;
  status.pin("OPTIDYN_USED", status.AND("OPTIDYN_IN_USE", {hasGains, healthy}));

  const Comparison complete = status.I_COMPARE("OPTI_CMPLT", phase, tunable(16, 7, 20));
  // One comparison gives two answers: EQ means ready, and GT means that the tuner has moved on.
  // caution reads GT by name to withdraw the noise warning.
  const Comparison ready = status.I_COMPARE("OPTI_ON", phase, kReadyPhase);
  status.pin("OPTI_CMPLT_EQ", complete.EQ);
  // With the default of 16 for completion, phases 2 to 15 count as active.
  status.pin("OPTI_ACTIVE_AND", status.AND("OPTI_ACTIVE", {complete.LT, ready.GT}));
  status.B_NAME("OPTI_READY", ready.EQ);
}

// The fault's text stays until a reset.
void showFault(const Sheet& early, const Sheet& status, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto fault = early.I_NAME("OPID_FLTS_IN_1", "SPD_CTRL.SPD_PID.OPTI_FAULT");
  auto reset = early.B_NAME("RESET_FLT", "SPD_CTRL.OPTI_FLT_RST.OR");
  // The tuning window reads this latch as _ub60.OPTI_FLT.LATCH, so the block's name and kCompound
  // must change together with that string.
  auto faulted = status.LATCH("OPTI_FLT", {.set = early.I_COMPARE("FLT_FLAG", fault, 0).GT, .reset = reset});
  // After a reset the latch no longer asks for a sample. The half-second pulse does so instead, so
  // that the held number can return to 0 and the old text goes.
  auto sample = status.OR("SET_FLTVAL", {faulted, early.ONE_SHOT("FLT_SAMPL", reset, {.length = 0.5f})});
  auto held =
      status.SAMP_ITUNE("HOLD_FLT", tunable(0, 0, 20), {.sample = sample, .value = fault, .low = 0, .high = 30});

  status.pin("FAULT_FLAG", faulted);
  // A text's place in the list is its fault number, counted from 1, so the order is fixed: 6 reads
  // "Test Timeout".
  status.pin("FAULTS_STRING", status.I_TO_STR("OPID_FLTS", held,
                                              {"CLR_STATE toggled",
                                               "PRC_MV or DRP_MV limit low",
                                               "Hi Response time variant",
                                               "PRC_MV vs Act wrong",
                                               "PRC_MV > MV_LMT",
                                               "Test Timeout",
                                               "DRP_MV > MV_LMT",
                                               "RATE_CTRL was True",
                                               "FEEDBACK1 was False",
                                               "PRC_MV_LMT was changed",
                                               "OUT_MV_LMT was changed",
                                               "RESP_TO was changed",
                                               "PID Type was changed",
                                               "FAST_SLOW changed",
                                               "PROC_TYPE changed",
                                               "SDR crossed 1 in either direction",
                                               "SP changed",
                                               "DRP_REF changed",
                                               "SYSCON failed",
                                               "DRP_MV_LMT changed"},
                                              "None"));
}

// The span between a signal's highest and lowest value since the last restart.
Real peakToPeak(const Sheet& status, const char* name, const std::string& signal, const Real& value,
                const Bool& restart, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The lowest value restarts from here, so that the first reading after a restart is bound to
  // replace it.
  constexpr float kAboveAnySpeed = 20000;
  const Limits limits{.low = 0, .high = kUnlimited};
  // The delay blocks made below must carry exactly these names, because the two selects find their
  // previous results through them.
  const std::string lastHigh = "SPD_HI_Z_" + signal, lastLow = "SPD_LO_Z_" + signal;
  auto high = status.HSS_BUS("HOLD_HI_" + signal, {status[lastHigh + ".ZMINUS1"], value}, limits);
  auto low = status.LSS_BUS("HOLD_LO_" + signal, {status[lastLow + ".ZMINUS1"], value}, limits);

  // The stores are placed after the selects, so each select still sees the extremes of the pass
  // before.
  auto later = status.in(R10, 24);
  // After a restart the extremes are 0 and 20000. A first reading of 3600 replaces both and the
  // span is 0; readings of 3604 and 3597 then make it 7.
  later.ZMINUS1(lastHigh, later.A_SW("HOLD_RST_HI_" + signal, restart, {.on = 0, .off = high}));
  later.ZMINUS1(lastLow, later.A_SW("HOLD_RST_LO_" + signal, restart, {.on = kAboveAnySpeed, .off = low}));
  return status.SUBTRACT(name, high, low);
}

// Noise may take up only a small share of the movement that the tuner is allowed. Gives the speed's and droop's
// verdict.
Bools tooNoisy(const Sheet& status, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The pulse is made in restartMeasurement and read here by name. It both clears the extremes and
  // takes new base values for the limits.
  const Bool restart = status["RST_PULSE.B_ACTION"];
  const Real droop = "SPD_CTRL.DROOP_VAL.A_SW", share = tunable(0.1f, 0.01, 1);
  auto atRestart = status.A_HOLD("SPD_SAMP", restart, {kSpeed, droop});

  auto speedNoise = peakToPeak(status, "NOISE_MAX", "SPD", kSpeed, restart);
  // At 3600 rpm and 1 per cent the tuner may move the speed by 36 rpm. The default share of 0.1
  // leaves 3.6 rpm for noise, and a span of exactly that much already counts as too noisy.
  auto speedLimit = status.MULTIPLY("PROC_MV_LMT", {0.01f, atRestart[1], "IFACE_IN_SPEED.PRCMV_PCT.A_NAME"});
  auto bySpeed = status.A_COMPARE("HI_SPD_MV", speedNoise,
                                  {.atLeast = status.MULTIPLY("PROC_MV_LMT_MULTIPLY", {speedLimit, share})});

  auto droopNoise = peakToPeak(status, "DROOP_NOISE_MAX", "DROOP", droop, restart);
  auto droopLimit = status.MULTIPLY("DROOP_MV_LMT", {0.01f, atRestart[2], "IFACE_IN_SPEED.DRPMV_PCT.A_NAME"});
  auto byDroop = status.A_COMPARE("HI_DROOP_MV", droopNoise,
                                  {.atLeast = status.MULTIPLY("DROOP_MV_LMT_MULT", {droopLimit, share})});

  status.pin("PROC_NOISE", speedNoise);
  status.pin("DROOP_NOISE", droopNoise);
  // A droop held at 0 gives a limit of 0, which even a span of 0 reaches. The droop's verdict
  // therefore counts only in droop control.
  return {bySpeed, status.AND("DROOP_N_RDY", {"IFACE_IN_SPEED.DROOP_CTRL.B_NAME", byDroop})};
}

// The measurement restarts when the tuner becomes ready, when the setpoint comes to rest, and after each settling time.
Bool restartMeasurement(const Sheet& status, const Bool& ready, const Bool& steady, const Real& settlingTime,
                        Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The time runs while the setpoint is steady. It is cleared by the delayed copy of due, since
  // due is itself worked out from this time.
  auto elapsed = status.in(R40, 16).ELAP_TIME("ACCUM", steady, {.reset = status["TIME_RST_Z.ZMINUS1_B"]});
  auto cameToRest = status.ONE_SHOT("SP_STEADY_OS", steady, {.length = 0.16f});
  // Elapsed time is never below -1, so the pulse on coming to rest makes a restart due at once.
  // Otherwise, with a settling time of 10 s, one falls due every 10 s of rest.
  auto due =
      status.A_COMPARE("RST", elapsed, {.atLeast = status.A_SW("RST_OS", cameToRest, {.on = -1, .off = settlingTime})});
  status.ZMINUS1_B("TIME_RST_Z", due);
  // due can stay up for several passes, and the pulse qualifier makes a single restart of it.
  return status.B_ACTION("RST_PULSE",
                         {.on = {due, status.ONE_SHOT("OPTI_RDY_OS", ready, {.length = 0.16f})}, .qualifier = kPulse});
}

void caution(const Sheet& early, const Sheet& status, const Bools& noisy, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool ready = status["OPTI_READY.B_NAME"];
  const Real settlingTime = status["SETTLING_TIME.A_NAME"];
  // The setpoint counts as steady only after a full settling time without movement, and any
  // movement starts the wait again.
  auto steady = early.DELAY("SP_STEADY", early.NOT("NOT", "SPD_CTRL.SP_MV.OR"), {.on = settlingTime});
  auto unsteady = early.NOT("SP_NOT_STEADY", steady);
  auto justReady = early.ONE_SHOT("OPTI_STAT_RDY", ready, {.length = settlingTime, .reset = tunable(false)});
  // Becoming ready starts a settling time of its own, even if the setpoint has long been at rest.
  // Outside the ready phase nothing is reported as settling.
  auto settling = early.B_NAME(
      "SETTLING", early.AND("SP_NOT_STEADY_OR_AND", {early.OR("SP_NOT_STEADY_OR", {justReady, unsteady}), ready}));

  auto noisyNow = status.AND("HIGH_NOISE_AND", {ready, status.OR("HIGH_NOISE", noisy)});
  // A quiet moment is not enough to clear the warning. The noise must be below its limit when a
  // measurement restarts, so a brief lull between two swings does not count.
  auto quietAgain = status.AND(
      "NO_LONGER_HIGH", {status.NOT("NOT_HIGH", noisyNow), restartMeasurement(status, ready, steady, settlingTime)});
  // The warning also goes when the setpoint moves, since the span then shows the movement and not
  // the noise, and when the tuner leaves the ready phase for a later one.
  auto noise =
      status.LATCH_R("HIGH_NOISE_LATCH",
                     {.set = noisyNow, .reset = status.OR("RST_NOISE", {unsteady, status["OPTI_ON.GT"], quietAgain})});

  status.pin("SP_SETTLING", settling);
  status.pin("SIGNAL_NOISE_HIGH", status.B_NAME("NOISE_HIGH", noise));
  status.pin("OPTI_TEST_CAUTION", status.B_NAME("OPTI_CAUTION", status.OR("CAUTION", {settling, noise})));
}

}  // namespace

void speedTunerStatus(Diagram& diagram) {
  auto early = diagram.compound("SPD_CTRL.OPTI_STATUS", kCompound).in(R10, 23);
  auto status = early.in(R10, 24);
  showPhase(status);
  showFault(early, status);
  status.pin("ALMS_STRING", tunerAlarmText(status, "OPID_ALMS", "SPD_CTRL.SPD_PID.OPTI_ALARM"));
  // The noise is measured at the R10 rate to catch quick swings, while the warning built on it is
  // worked out at R40.
  caution(status.in(R40, 16), status.in(R40, 17), tooNoisy(early));
}

}  // namespace kest::application
