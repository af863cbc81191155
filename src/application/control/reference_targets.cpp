// Where the speed reference may be sent: the start sequence's target, the tracked speed, the lower limit and the
// setback; and where it stands among those levels.
#include "application/patterns/speed_signals.h"
#include "application/patterns/working_limits.h"

namespace kest::application {
namespace {

// Builds the levels that steer the speed reference: where the sequence sends it, where it picks up
// a turning rotor, where lowering stops, and how it compares with those levels. The functions pass
// nothing to one another and meet by block name: setbackSpeed writes the MIN_GOV that the limits
// here read, referenceAheadOfSpeed makes the flag that resets trackedSpeed's pulse, and
// minimumLoadLevels supplies the percentage that lowerLimit switches.
constexpr const char* kOverspeedTest = "IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME";
constexpr const char* kReturningToRated = "IFACE_OUT_LOAD.RTD_LTCH.B_NAME";
constexpr const char* kConfiguredMinimum = "CNFG_SETPT.MIN_GOV.A_NAME";
constexpr const char* kUseMinimumLoad = "IFACE_IN_SPEED.USE_MIN_LOAD.B_NAME";
constexpr const char* kNoReversePower = "CNTRL_STOP.NO_REVPWER.NOT";
constexpr const char* kBreakerClosed = "IFACE_IN_SPEED.GEN_BRKR.B_NAME";

void sequenceTarget(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // A controlled stop of a generator that must not motor ends at minimum load.
  auto unloading = spdc.AND("NO_REV", {inStep("Z01"), kBreakerClosed, kNoReversePower, "SYNC.GENSET.B_NAME"});
  auto toMinimumLoad = spdc.OR("GO_MINLOAD", {"SPDC.EM_MINLOAD.AND", unloading});
  auto runBack = spdc.A_SW("SW_NO_IDLE", "SPDC.NO_IDLE.AND", {.on = "IFACE_IN_START.SET_LOW1.A_NAME", .off = kIdle1});

  // Rows can be on together: unloading contains step Z01, so both of the last rows are then on,
  // and their order settles which target counts. With no row on, the last reference is the target
  // and nothing moves. The minimum in the Z01 row keeps it from raising the reference: with a
  // lowest idle of 1000 rpm, a reference of 3600 goes to 1000, but one of 600 stays.
  spdc.A_MUX_HSS("SEL_SP",
                 {{inStep("A01"), kLowestIdle},
                  {inStep("A02"), kIdle1},
                  {inStep("A03"), kIdle2},
                  {inStep("A04"), kIdle2},
                  {inStep("A05"), kIdle3},
                  {inStep("A06"), kIdle3},
                  {inStep("A07"), "SPDC.RATED_SELD.A_SW"},
                  {inStep("A10"), kMaximumGovernor},
                  {inStep("A11"), runBack},
                  {kOverspeedTest, "IFACE_IN_SPEED.OST_LIMIT.A_NAME"},
                  {kReturningToRated, "CNFG_SETPT.RATED.A_NAME"},
                  {"SPDC.EM_MINGOV.AND", kConfiguredMinimum},
                  {inStep("Z01"), spdc.A_MIN("SEL_MIN", {kLowestIdle, kLastReference})},
                  {toMinimumLoad, "MOD_SPD_SP.MIN_LOAD.ADD"}},
                 kLastReference);
  spdc.OR("STRT_SEQ",
          {inStep("A01"), inStep("A02"), inStep("A03"), inStep("A04"), inStep("A05"), inStep("A06"), inStep("A07"),
           inStep("Z01"), "SPDC.AND_OSPD.AND", inStep("A10"), inStep("A11"), kReturningToRated});
}

// The reference at which the speed PID would see no error. A turning rotor is picked up 2 rpm above it.
void trackedSpeed(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto setpoint = spdc.sheet("SPD_SETPT");
  // At 3600 rpm with 90 rpm of droop the balanced reference is 3690, and RESTART settles at 3692.
  // A balanced value under MIN_LVL_1 is raised to it before the 2 rpm are added.
  auto balanced = setpoint.ADD("SPD_TRCK", {"DROOP.DROOP.MULTIPLY", kSpeed});
  auto tracked = setpoint.A_LIMITER("LIM_RSTTR", setpoint.LAG("SPD_TRK_LG", balanced, tunable(2.5f, 0, 20)),
                                    {.low = "MPU_OVRD.MIN_LVL_1.ADD", .high = kMaximumGovernor});
  spdc.A_NAME("RESTART", setpoint.ADD("ADD_2RPM", {tracked, 2}));

  // A run-back starts from the speed when the reference is far above it.
  auto catchUp = spdc.ONE_SHOT("PLS_SPD", inStep("A11"), {.length = 0.3f, .reset = "SPD_REF.N_HIGH.NOT"});
  // The pulse is reset while the reference is less than 200 rpm ahead: with a reference of 3600, a
  // speed of 3300 lets it through, and one of 3500 does not.
  spdc.OR("OR_TRCK_SP", {"SPDC.A00ASTEP.SFC_STEP", catchUp});

  // A time constant of 0 during the power-up pulse lets the filter take on the measured speed at
  // once, instead of creeping up to it.
  auto tau = setpoint.A_SW("SW_LAG", "PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", {.on = 0, .off = tunable(0.5f, 0, 20)});
  setpoint.A_MIN("LMT_SPD_SP", {setpoint.LAG_2("SPD_LAG", "MPU.TURB_SPD.A_NAME", tau), kMaximumGovernor});
}

// Lowering stops at idle 1 during a start, and afterwards at minimum governor or at minimum load.
void lowerLimit(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto notStopping = spdc.NOT("Z01_STEP_NOT", inStep("Z01"));
  auto notYetMotoring = spdc.AND("CSD_REV_PWR_AND", {"CNTRL_STOP.CSD_REV_PWR.B_NAME", notStopping});
  // Where only CSD_REV_PWR allows it, the minimum load is kept until step Z01 begins; then both
  // lower loads fall to 0, so that the stop can unload fully.
  auto keepsLoad = spdc.AND("LOW_SP_MIN_LOAD", {tunable(true), "IFACE_IN_SPEED.GEN_SET.B_NAME", kUseMinimumLoad,
                                                spdc.OR("NO_REVPWER_OR", {kNoReversePower, notYetMotoring}),
                                                "IFACE_IN_SPEED.DROOP_CTRL.B_NAME"});
  spdc.A_SW("LOWER_LOAD", keepsLoad, {.on = "RMT_SETPT.MIN_LOAD.MULTIPLY", .off = 0});
  spdc.A_SW("LOWER_LOAD_PCT", keepsLoad, {.on = "SPDC.MIN_LOAD_PCT.MULTIPLY", .off = 0});

  // Step A11 is not among these, so a run-back can go down to idle 1. With idle 1 at 1000 rpm and
  // minimum governor at 3420, LOWER_SP is 1000 in step A03, and in A08 3420 or the minimum-load
  // level.
  auto started = spdc.OR("OR_MINSEL", {inStep("A08"), kOverspeedTest, inStep("A10")});
  auto running = spdc.A_SW("MIN_GOV_MIN_LOAD", keepsLoad, {.on = "SPD_REF.MIN_LOAD.ADD", .off = kConfiguredMinimum});
  spdc.A_SW("LOWER_SP", started, {.on = running, .off = kIdle1});
  spdc.A_SW("QT_LOW", started, {.on = kConfiguredMinimum, .off = tunable(0.0f)});
}

// Gives the minimum load as a speed and as a percentage. A rated speed of 3600 and 9 rpm from
// F_MIN_LOAD make 3609; over an RPM_RANGE of 180 that is 9 / 180 * 100 = 5 %. SEL_SP aims at this
// MIN_LOAD, on MOD_SPD_SP, while lowerLimit reads the one on SPD_REF.
void minimumLoadLevels(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto ref = spdc.sheet("SPD_REF");
  ref.AND("USE_MIN_LD", {"IFACE_IN_SPEED.UTIL_TIE.B_NAME", kBreakerClosed});
  ref.in(R160, 77).B_NAME("USE_MINLD", kUseMinimumLoad);
  spdc.sheet("SPDC_REF").in(R160, 77).NOT("N_MINLOAD", kUseMinimumLoad);

  auto speed =
      spdc.sheet("MOD_SPD_SP").in(R160, 46).ADD("MIN_LOAD", {"DROOP.RATED.A_NAME", "DROOP.F_MIN_LOAD.SAMP_TUNE"});

  // Load is the reference's excess over rated speed, as a share of the droop's range.
  auto slow = spdc.in(R160, 90);
  auto share =
      slow.DIVIDE("MIN_LOAD_DEC", speed - Real("IFACE_IN_SPEED.RATED_SPD_USED.A_NAME"), "RMT_SETPT.RPM_RANGE.MULTIPLY");
  slow.MULTIPLY("MIN_LOAD_PCT", {share, 100});
}

// The speed to which a generator falls back when its breaker opens. Its limits are open while they are being set.
void setbackSpeed(const Sheet& setpoint, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real minimum = "CNFG_SETPT.CONFIG_A.LIST_5";
  setpoint.sheet("CNFG_SETPT").A_NAME("RATED", "CNFG_SETPT.CONFIG_A.LIST_4");
  setpoint.sheet("CNFG_SETPT").A_NAME("MIN_GOV", minimum);

  auto kept = setpoint.B_NAME("HOLD_CHG", "IFACE_IN_SPEED.HOLD_CHANGES_BRKR.IN");
  // The value loaded is the rated speed less an offset: 3600 with an offset of 50 gives 3550. The
  // low limit is minimum governor, or 0 during configuration.
  auto setback =
      setpoint.SAMP_TUNE("BELOW_SYNC", tunable(3550.0f, 1, 20000).tool("IFACE_IN_SPEED.QT_BELOW_SYNC"),
                         {.sample = resampleUnlessHeld(setpoint, "H_BL_SYNC", kept),
                          .value = setpoint.SUBTRACT("RTD_SUB", "DROOP.RATED_USED.MULTIPLY", tunable(0.0f, 0, 100)),
                          .low = setpoint.A_SW("MIN_GOV_HOLD", "MASTER.IO_LOCK.B_NAME", {.on = 0, .off = minimum}),
                          .high = highWorkingLimit(setpoint, "RATED_HOLD", "DROOP.RATED.A_NAME")});
  setpoint.sheet("SPDC").in(R160, 90).A_NAME("SETBACK_SP", setback);
}

void referenceAheadOfSpeed(const Sheet& ref, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kFarAhead = 200;  // rpm
  auto farAhead = ref.A_COMPARE("CP_DEV", ref.SUBTRACT("SUB_REF", kReference, kSpeed), {.atLeast = kFarAhead});
  ref.in(R160, 91).NOT("N_HIGH", farAhead);
}

// A mechanical drive's load is taken to be the reference's place in the governor range.
void placeInRange(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto out = spdc.sheet("IFACE_OUT_SPEED");
  // With a range of 3420 to 3780 rpm, a reference of 3600 gives 180 / 360, or 50 %. Nothing limits
  // the result here, so 3240 gives -50 %. The two governor limits must differ, since their
  // difference is the divisor.
  auto share = spdc.DIVIDE("RATIO", spdc.SUBTRACT("SP_RPM", "SPDC.SPEED_REF.RAMP", kConfiguredMinimum),
                           spdc.SUBTRACT("RANGE", kMaximumGovernor, kConfiguredMinimum));
  out.A_NAME("MDRIVE_LOAD", spdc.MULTIPLY("PCT_RANGE", {100, share}));
  // True while the reference is at least 1 rpm below maximum governor: up to 3779 for a maximum of
  // 3780.
  spdc.A_COMPARE("SR_MXGGRRE", spdc.in(R160, 90).SUBTRACT("SUB_1", kMaximumGovernor, 1), {.atLeast = kReference});

  auto early = spdc.in(R80, 6);
  auto atLowest = early.A_COMPARE("MIN_REF_EQ", kLowestIdle, {.atLeast = kReference});
  // The equality output is joined in, so that a reference resting exactly on the lowest idle
  // counts as well.
  out.in(R80, 6).B_NAME("BELOW_MIN", early.OR("BELOW_MIN", {atLowest, atLowest["A_EQUAL"]}));
}

void underspeed(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kMargin = 100;  // rpm below minimum governor
  auto level = spdc.SAMP_TUNE("UNDERSPEED", tunable(0.0f, 0, 20000).tool("IFACE_IN_SPEED.QT_UNDERSPEED"),
                              {.sample = "SPDC.H_SPD_SET.B_SW",
                               .value = spdc.SUBTRACT("UNDR_SPD_M", kConfiguredMinimum, kMargin),
                               .low = 0,
                               .high = 20000});
  auto slow = spdc.A_COMPARE("SPD_UDRSPD", level, {.atLeast = "MPU.TURB_SPD.A_NAME"});
  // During a start the speed is below the level as a matter of course, so the signal is let
  // through in step A08 only. With minimum governor at 3420 rpm, the level is loaded as 3320.
  spdc.B_SW("UNDER_SPD", inStep("A08"), {.on = slow, .off = False});
}

}  // namespace

void referenceTargets(Diagram& diagram) {
  auto spdc = diagram.sheet("SPDC").in(R80, 25);
  sequenceTarget(spdc);
  trackedSpeed(spdc);
  lowerLimit(spdc);
  minimumLoadLevels(spdc);
  setbackSpeed(diagram.sheet("SPD_SETPT").in(R160, 26));
  referenceAheadOfSpeed(diagram.sheet("SPD_REF").in(R160, 65));
  placeInRange(spdc.in(R80, 19));
  underspeed(spdc.in(R160, 90));
}

}  // namespace kest::application
