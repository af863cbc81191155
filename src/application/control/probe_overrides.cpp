// A probe on a slow rotor looks like a failed one. Its failure is therefore ignored at power-up, from a trip until the
// next start has gathered speed, at the end of a controlled stop, and while a self-powered actuator lacks pressure.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr float kTwoSlowFrames = 0.32f;  // s
constexpr const char* kSpeed = "MPU.TURB_SPD.A_NAME";
constexpr const char* kContact = "BI_MUX.OVRD_MPU_CONT.B_NAME";
constexpr const char* kRunning = "START.RUN_CMD.LATCH_R";

// The blocks whose names follow no pattern.
struct Probe {
  int number;
  const char* release;
  const char* stopping;
};

constexpr Probe kFirst{1, "OVRD_OFF_P", "CSTOPOVRD1"};
constexpr Probe kSecond{2, "OVD2_OFF_P", "CSTOP_OVRD"};

// What the start overrides of both probes share.
struct StartWindow {
  Bool stopped;
  Bool timed;
  Bool timeLeft;
};

StartWindow startWindow(const Sheet& ovrd, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto justStopped = ovrd.ONE_SHOT("NSTR_SH", "START.NOT_STRTD.NOT", {.length = kTwoSlowFrames});
  auto stopped = ovrd.in(R10, 21).OR("OR_NOTSTRP", {justStopped, "IFACE_IN_START.ANY_SD.B_NAME"});

  auto timer = ovrd.in(R160, 77);
  auto allowed = timer.A_NAME("OVRD_TIME", "IFACE_IN_START.MPU_OVRD_TIME.A_NAME");
  auto expired = timer.DELAY("STRT_DLY_1", kRunning, {.on = allowed});
  timer.sheet("IFACE_OUT_START").I_NAME("MPU_OVRD_TIME_REM", expired["R_TIME"]);

  // The contact always runs against the timer, so that a stuck contact cannot hide a lost probe for good.
  auto timed = ovrd.OR("USE_TMR", {"IFACE_IN_START.USE_MPU_OVRD_TIME.B_NAME", kContact});
  return {stopped, timed, ovrd.NOT("N_TIME_1", expired)};
}

Bool whileStarting(const Sheet& ovrd, const Probe& probe, const Bool& upToSpeed, const StartWindow& window,
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  const int k = probe.number;
  auto release = ovrd.AND(probe.release, {kRunning, ovrd.OR(fmt("RST_OVRD{}", k), {kContact, upToSpeed})});
  auto sinceStop = ovrd.LATCH(fmt("OVRD_{}", k), {.set = window.stopped, .reset = release});
  auto wanted = ovrd.OR(fmt("OVRD_ON_{}", k), {kContact, sinceStop});
  auto inTime = ovrd.AND(fmt("EN_OVRD_{}", k), {wanted, window.timeLeft});
  return ovrd.B_SW(fmt("OVRD_MPU_{}", k), window.timed, {.on = inTime, .off = wanted});
}

Bool whileStopping(const Sheet& ovrd, const Probe& probe, const Bool& upToSpeed, const Bool& atMinimum,
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  const int k = probe.number;
  auto slow = ovrd.DELAY(fmt("SPD{}LT_MIN", k), ovrd.NOT(fmt("SPD{}LTMIN", k), upToSpeed), {.on = 2.0f});
  auto coasting = ovrd.AND(probe.stopping, {slow, "SPDC.Z01_STEP.SFC_STEP", atMinimum});
  return ovrd.DELAY(fmt("DLY_CTRL{}", k), coasting, {.off = kTwoSlowFrames});
}

Bool whileSelfPowered(const Sheet& ovrd, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto wanted =
      ovrd.in(R160, 85).AND("SLFPWR_MPUOVR", {"DRVR_SCALE.SELFPWRACT_OK.AND", "IFACE_IN_VLV.SLFPWR_MPUOVR.B_NAME"});
  auto fast = ovrd.in(R10, 21);
  auto belowLevel = fast.A_COMPARE("MPU_COMP", "DRVR_SCALE.SLF_PWR_PCT.MULTIPLY", {.atLeast = kSpeed, .hysteresis = 5});
  return fast.ZMINUS1_B("S_PWRACT_O", fast.B_SW("SELFPWRED", wanted, {.on = belowLevel, .off = False}));
}

}  // namespace

void probeOverrides(Diagram& diagram) {
  auto ovrd = diagram.sheet("MPU_OVRD").in(R160, 84);
  ovrd.NOT("NOSD", "SPDC.Z00_STEP.SFC_STEP");

  auto firstUpToSpeed = ovrd.A_COMPARE("OVRD_OFF_1", kSpeed, {.atLeast = ovrd["MIN_LVL_1.ADD"]});
  auto earlier = ovrd.in(R160, 66);
  auto secondLevel = earlier.ADD("MIN_LVL_2", {ovrd["MIN_SPD_2.A_NAME"], tunable(50.0f, 50, 1000)});
  auto secondUpToSpeed = earlier.A_COMPARE("OVRD_OFF_2", kSpeed, {.atLeast = secondLevel});

  const StartWindow window = startWindow(ovrd);
  auto atMinimum = ovrd.OR("OR_ATMIN", {"SPDC.CP_MINCTRL.A_COMPARE", "SPDC.CP_MINCTRL.A_EQUAL"});
  auto selfPowered = whileSelfPowered(ovrd);
  const Bool poweringUp = "SD_LOGIC.PWR_UP_SD.ONE_SHOT";

  auto fast = ovrd.in(R10, 1);
  auto first = fast.OR("OVRD1_OR", {whileStarting(ovrd, kFirst, firstUpToSpeed, window),
                                    whileStopping(ovrd, kFirst, firstUpToSpeed, atMinimum), poweringUp, selfPowered});
  auto second =
      fast.OR("OVRD_MPU2", {whileStopping(ovrd, kSecond, secondUpToSpeed, atMinimum), "CONF_VAL_2.NO_MPU2.NOT",
                            poweringUp, whileStarting(ovrd, kSecond, secondUpToSpeed, window), selfPowered});

  // A probe that is not fitted is not shown as overridden.
  auto secondShown = ovrd.B_SW("MPU2_OVRD", "CONF_VAL_1.USE_MPU2.B_NAME", {.on = second, .off = False});
  auto service = diagram.sheet("S_MPU_OVRD");
  service.in(R10, 23).B_NAME("S3", first);
  service.in(R160, 92).B_NAME("S4", secondShown);
}

}  // namespace kest::application
