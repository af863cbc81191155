// When a generator loses its load, the valve is thrown to a set position at once, through input 7 of the valve select,
// and held there until the speed is nearly back at rated.
#include "application/patterns/speed_signals.h"
#include "application/patterns/valve_select.h"

namespace kest::application {
namespace {

constexpr const char* kGeneratorUnit = "IFACE_IN_SPEED.GEN_SET.B_NAME";
constexpr const char* kBreakerClosed = "IFACE_IN_SPEED.GEN_BRKR.B_NAME";

// A load that is lost beyond the breakers shows only as acceleration.
Bool byAcceleration(const Sheet& reject, const Bool& overFrequency, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto wanted = reject.in(R160, 77).B_NAME("ACCEL_ENAB", "CNFG_OPERATE.USE_ACCEL_DETECT.B_NAME");
  auto racing =
      reject.A_COMPARE("ACCELING", "ACCEL_CTRL.ACCEL_PV.A_NAME", {.atLeast = "IFACE_IN_SPEED.ACEL_LDREJCT.A_NAME"});
  auto sustained = reject.DELAY("ACCEL_DUR", racing, {.on = tunable(0.03f, 0, 1)});
  return reject.AND("ACCEL_TRIG", {kGeneratorUnit, kBreakerClosed, wanted, sustained, overFrequency});
}

// Where the load is measured, an opening of the tie counts only when little of it remains.
Bool tieOpened(const Sheet& reject, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto littleLeft =
      reject.in(R20, 8).A_COMPARE("REMAINING_LOAD", tunable(40.0f, 0, 100), {.atLeast = "DROOP.MIN_DROOP.A_MAX"});
  auto unloaded = reject.AND("TIE_OP_LOAD_REJ", {"BRKR_LOGIC.UTIL_OP_OS.ONE_SHOT", littleLeft});
  auto opened = reject.B_SW("KW_USED", "IFACE_OUT_SPEED.KW_DROOP_RDY.B_NAME",
                            {.on = unloaded, .off = "IFACE_OUT_LOAD.TIE_OP_OS.B_NAME"});
  return reject.B_SW("USE_TIE_OP", "CNFG_OPERATE.TIE_OPEN_ACCEL.B_NAME", {.on = opened, .off = False});
}

// The unit must have been on line for 5 s, and is remembered as such for as long as the opening pulse lasts.
Bool byBreaker(const Sheet& reject, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto opened = reject.OR("B_OPEN", {"IFACE_OUT_LOAD.GEN_OP_OS.B_NAME", tieOpened(reject)});
  auto upToSpeed =
      reject.in(R160, 77).A_COMPARE("CP_SPEED", kSpeed, {.atLeast = "CNFG_SETPT.MIN_GOV.A_NAME", .hysteresis = -50});
  auto online = reject.AND("BRKR_PERM", {kBreakerClosed, upToSpeed});
  auto loaded = reject.DELAY("LOADED", online, {.on = 5.0f, .off = "BRKR_LOGIC.GEN_OP_OS_T.A_NAME"});
  return reject.AND("BRKR_TRIG", {kGeneratorUnit, opened, loaded});
}

}  // namespace

void loadRejection(Diagram& diagram) {
  auto first = diagram.sheet("LOAD_REJECT").in(R10, 7);
  auto level = first.MULTIPLY("ONEPCT_HI", {"CNFG_SETPT.RATED.A_NAME", tunable(1.01f, 1.001, 1.1)});
  auto overFrequency = first.A_COMPARE("OVER_FREQ", kSpeed, {.atLeast = level});

  auto reject = first.in(R10, 8);
  const Bool contact = "IFACE_IN_SPEED.DI_LOAD_REJECT.B_NAME";
  auto byContact = reject.ONE_SHOT("DI_TRIG", contact, {.length = 0.02f});
  auto contactExpired = reject.DELAY("DITRIG_RST", contact, {.on = "IFACE_IN_SPEED.LDREJ_DUR.A_NAME"});

  auto lost = reject.OR("TRIG_FORCE", {byAcceleration(first, overFrequency), byBreaker(reject), byContact});
  auto over =
      reject.OR("RST_FORCE", {contactExpired, "IFACE_IN_SPEED.DIS_LD_REJCT.B_NAME", "IFACE_IN_SPEED.ANY_SD.B_NAME",
                              reject.NOT("NOT_OVRFREQ", overFrequency), tunable(false)});
  auto rejecting = reject.LATCH_R("FORCE", {.set = lost, .reset = over});
  reject.in(R10, 9).A_SW("LD_REJECT", rejecting, {.on = "IFACE_IN_SPEED.VLV_PCT_LDREJCT.A_NAME", .off = kOutOfSelect});
}

}  // namespace kest::application
