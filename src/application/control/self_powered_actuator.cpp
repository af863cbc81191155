// A self-powered actuator takes its oil pressure from the turbine, and has to be released after a trip before the unit
// can start again. This decides when; the output stage does it.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// It goes only with the idle/rated sequence and a forward-acting driver.
Bool configured(const Sheet& scale, Where call = Where::caller()) {
  const CalledFrom scope(call);
  scale.I_TO_AN("ACT_TYPE", {"C_OPERATE.C3.I_NAME"});
  auto fitted = scale.sheet("IFACE_IN_VLV").B_NAME("SELF_PWACT", tunable(false));
  return scale.AND("SELFPWRACT_OK", {"CNFG_START.IDLE_RATED_SEQ.B_NAME", fitted,
                                     scale.NOT("SELFPWRACT_OK:IN_3!", "CNFG_DRIVER.INVERT.B_NAME")});
}

Bool trippedLongEnough(const Sheet& scale, const Sheet& settings, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto seconds = settings.sheet("IFACE_IN_VLV").I_NAME("SELFPWR_TDLY", tunable(20, 1, 50000));
  return scale.DELAY("SLF_PWR_DLY", "IFACE_IN_VLV.ANY_SD.B_NAME", {.on = settings.I_TO_AN("SLF_PWR_DLY_A", {seconds})});
}

// The level is set in per cent of minimum governor, and its hysteresis as a fraction of the level.
Bool slowEnough(const Sheet& scale, const Sheet& settings, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto percent = settings.sheet("S_MPU_OVRD").A_NAME("SELFPWRACT", tunable(20.0f, 1, 100));
  auto level = settings.MULTIPLY("SLF_PWR_PCT", {percent, 0.01f, "IFACE_IN_SPEED.MIN_GOV.A_NAME"});
  auto hysteresis = settings.MULTIPLY("SLF_PWR_HYST", {-level, tunable(0.1f, 0, 1)});
  return scale.A_COMPARE("SLF_PWR_SPD", level, {.atLeast = "MPU.TURB_SPD.A_NAME", .hysteresis = hysteresis});
}

// After an overspeed, the loss of all probes or an open wire, a low speed reading is not to be trusted.
Bool speedTrusted(const Sheet& scale, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto speedTrip =
      scale.OR("SLF_PWR_SD", {"SHUTDOWNS.SD_03.B_ALARM", "SHUTDOWNS.SD_04.B_ALARM", "SHUTDOWNS.SD_37.B_ALARM"});
  return scale.NOT("SLF_PWR_SD_NOT", speedTrip);
}

}  // namespace

void selfPoweredActuator(Diagram& diagram) {
  auto scale = diagram.sheet("DRVR_SCALE").in(R10, 9);
  auto settings = scale.in(R160, 62);

  scale.in(R10, 6).B_SW("TRIP_SWITCH", configured(settings), {.on = "SHUTDOWNS.ANY.LATCH_AE", .off = False});
  scale.AND("SLF_PWR_GO", {trippedLongEnough(scale, settings), slowEnough(scale, settings), speedTrusted(scale)});
  scale.ZMINUS1_B("SD_DVR_BRK", "SHUTDOWNS.SD_REL_SW.B_SW");
}

}  // namespace kest::application
