// What is derived from the turbine speed: acceleration and its peaks, a steady reading for display, and the comparisons
// with idle and minimum governor.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr const char* kSpeed = "MPU.TURB_SPD.A_NAME";
constexpr const char* kIdle = "IFACE_IN_SPEED.IDLE_1.A_NAME";
constexpr const char* kMinimumGovernor = "CNFG_SETPT.MIN_GOV.A_NAME";

// The higher acceleration of the healthy probes, rpm/s.
Real acceleration(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto accel = diagram.sheet("ACCEL_CTRL").in(R10, 1);
  auto first = accel.A_SW("SS1_DERIV_USED", "MPU_OVRD.SS1_FLD.B_SW", {.on = 0, .off = "KESTK9T_IO.TSS_01.DERIV"});
  auto second = accel.A_SW("SS2_DERIV_USED", "MPU_OVRD.MPU2_SD_L.OR", {.on = 0, .off = "KESTK9T_IO.TSS_02.DERIV"});
  auto higher = accel.A_MAX("SS_DERIV_MAX", {first, second});
  return accel.A_NAME("ACCEL_PV", accel.LAG_2("SS_DERIV_FILT", higher, tunable(0.0f, 0, 0.5)));
}

// Two memories of the highest acceleration: one is cleared on request, the other by every reset.
void holdPeaks(Diagram& diagram, const Real& rate, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto accel = diagram.sheet("ACCEL").in(R10, 1);

  auto held = accel.HSS_BUS("ACCEL_HOLD", {accel["LP_BRKR.ZMINUS1"], rate}, {.low = 0, .high = 50000});
  accel.A_NAME("MAX_RATE", held);
  accel.ZMINUS1("LP_BRKR", accel.A_SW("HOLD_RST", accel["RST_HOLD.OR"], {.on = 0, .off = held}));

  auto peak = accel.A_MAX("A_MAX", {rate, accel["MEM.ZMINUS1"]});
  accel.A_NAME("PEAK", peak);
  accel.ZMINUS1("MEM", accel.A_SW("RESET", "X_RESET.BLINK_RST2.ONE_SHOT", {.on = 0, .off = peak}));
}

void smoothSpeed(const Sheet& mpu, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto half = mpu.LAG("SPD_MONTOR", mpu.MULTIPLY("SPDDIV2", {0.5f, kSpeed}), tunable(0.8f, 0, 2));
  mpu.MULTIPLY("SPEED", {2, half});
  mpu.MULTIPLY("SPD_DRV", {2, half["DERIV"]});
}

// The lowest setpoint that may be entered: idle during a start, minimum load on line, else minimum governor.
void lowestEntry(const Sheet& mpu, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto setpointLow =
      mpu.in(R80, 21).A_COMPARE("SETPT_MIN", kMinimumGovernor, {.atLeast = "IFACE_OUT_SPEED.Z_SETPOINT.A_NAME"});
  auto starting = mpu.AND("IDLE_MIN", {"CONF_CHECK.OTHR_STRT.OR", mpu["SPD_LT_MIN.A_COMPARE"], setpointLow});
  mpu.A_MUX_HSS("MIN_ENTR", {{starting, kIdle}, {"SPD_REF.USE_MIN_LD.AND", "SPD_REF.MIN_LOAD.ADD"}}, kMinimumGovernor);
}

}  // namespace

void speedMonitor(Diagram& diagram) {
  holdPeaks(diagram, acceleration(diagram));

  auto slow = diagram.sheet("MPU").in(R160, 84);
  smoothSpeed(slow);
  lowestEntry(slow);

  auto mpu = slow.in(R80, 21);
  mpu.NOT("SPD_LT_IDL", mpu.A_COMPARE("SPD_GT_IDL", kSpeed, {.atLeast = kIdle, .hysteresis = tunable(-5.0f, -10, 10)}));
}

}  // namespace kest::application
