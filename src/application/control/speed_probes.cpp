// From the two speed channels to the one turbine speed that the whole control uses: the probes' settings, their failure
// tests, and the high select.
#include "generator/diagram.h"

namespace kest::application {
namespace {

enum ProbeType { kMagneticPickUp = 1, kProximityProbe };

constexpr int kProbes = 2;
constexpr float kChannelRange = 50;  // a channel measures down to this fraction of its maximum speed

std::string channel(int probe, const char* field) { return fmt("KESTK9T_IO.TSS_{02}.{}", probe, field); }

void probeSettings(Diagram& diagram, int probe, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto settings = diagram.sheet("CNFG_SPEED").in(R10, 1);
  auto name = [probe](const char* setting) { return fmt("SPD{}_{}", probe, setting); };

  auto proximity = settings.B_NAME(name("PROX"), tunable(false));
  settings.I_SW(name("TYPE"), proximity, {.on = int{kProximityProbe}, .off = int{kMagneticPickUp}});
  settings.A_NAME(name("PROX_V"), tunable(12.0f, 4, 20));
  settings.I_NAME(name("TEETH"), tunable(60, 1, 300));
  settings.A_NAME(name("GEAR"), tunable(1.0f, 0.05, 100));
  settings.A_NAME(name("LOW_SP"), tunable(250.0f, 10, 25000).tool("QT_" + name("LOW_SP")));
  auto maximum = settings.A_NAME(name("MAXSPD"), tunable(1000.0f, 10, 32000));
  settings.in(R160, 55).DIVIDE(name("MINSPD"), maximum, kChannelRange);
}

// A probe has failed when it reads no more than its lowest trusted speed, unless the rotor is known to be that slow.
Bool probeFailed(const Sheet& ovrd, int probe, const Bool& overridden, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto untrusted = ovrd.A_COMPARE(fmt("SPD{}_FLD", probe), ovrd[fmt("MIN_SPD_{}.A_NAME", probe)],
                                  {.atLeast = channel(probe, "TSS_KEST")});
  auto unmeasurable = ovrd.AND(fmt("INHIB_MIN{}", probe), {tunable(true), channel(probe, "MIN_SPEED")});
  auto lost = ovrd.OR(fmt("SPD{}FLD", probe), {untrusted, unmeasurable});
  return ovrd.B_SW(fmt("SS{}_FLD", probe), overridden, {.on = False, .off = lost});
}

void probeFailures(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto ovrd = diagram.sheet("MPU_OVRD").in(R10, 1);
  auto firstLost = probeFailed(ovrd, 1, ovrd["OVRD1_OR.OR"]);
  auto secondLost = ovrd.OR("MPU2_SD_L", {probeFailed(ovrd, 2, ovrd["OVRD_MPU2.OR"]), "CONF_VAL_2.NO_MPU2.NOT"});

  auto wasRunning = ovrd.ZMINUS1_B("NOT_SD_Z", "SHUTDOWNS.NOT_SD.NOT");
  ovrd.in(R10, 5).AND("B_MPUS_FLD", {firstLost, secondLost, wasRunning});

  auto toLimiter = ovrd.sheet("IFACE_IN_ACCEL");
  toLimiter.B_NAME("SS1_FLD", firstLost);
  toLimiter.A_NAME("SS1_DERIV", channel(1, "DERIV"));
  toLimiter.B_NAME("MPU2_SD_L", secondLost);
  toLimiter.A_NAME("SS2_DERIV", channel(2, "DERIV"));
}

// Below its range a channel reports its minimum. The monitor then has the lower, directly measured speed.
Real probeSpeed(const Sheet& mpu, int probe, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real reported = channel(probe, "TSS_KEST");
  const Real monitor = channel(probe, "MONITOR");
  auto monitorLower = mpu.A_COMPARE(fmt("MON{02}_LO", probe), reported, {.atLeast = monitor});
  auto useMonitor = mpu.AND(fmt("MON{02}_OK", probe), {monitorLower, channel(probe, "MIN_SPEED")});
  return mpu.A_SW(fmt("TSS_{02}", probe), useMonitor, {.on = monitor, .off = reported});
}

// The failure flags play no part here: a failed probe reads low, and so loses the select.
void selectSpeed(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto mpu = diagram.sheet("MPU").in(R10, 2);

  // The speed reads 0 until the probe filters have settled.
  auto measurable =
      mpu.in(R160, 84).A_MAX("MAX_SPD", {"CNFG_SPEED.SPD1_MAXSPD.A_NAME", "CNFG_SPEED.SPD2_MAXSPD.A_NAME"});
  auto settled = mpu.DELAY("PWR_UP_DLY", True, {.on = tunable(2.0f, 0, 5)});
  auto ceiling = mpu.A_SW("MAXSPD_DLY", settled, {.on = measurable, .off = 0});

  auto first = probeSpeed(mpu, 1);
  auto second = mpu.A_SW("SPEED_SW", "CONF_VAL_1.USE_MPU2.B_NAME", {.on = probeSpeed(mpu, 2), .off = 0});
  auto highest = mpu.HSS_BUS("TURB_SPEED", {first, second, "SPEED_SIM.ENA_SIMSPD.A_SW"}, {.low = 0, .high = ceiling});
  mpu.A_NAME("TURB_SPD", highest);
  mpu.sheet("IFACE_IN_START").A_NAME("TURB_SPEED", highest);
}

// The rotor is at rest when every probe in use says so, and the probes have not tripped the unit.
void zeroSpeed(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto probes = diagram.sheet("CNFG_SPEED").in(R40, 12);
  probes.NOT("NOT_FLT1", "ALARMS.ALM_001.B_ALARM");
  probes.NOT("NOT_FLT2", "ALARMS.ALM_002.B_ALARM");

  auto wanted = probes.B_NAME("ENA_ZERO_CHK", tunable(false));
  auto secondAgrees =
      probes.B_SW("MPU2_ZERO", probes["SPD2_USED.B_NAME"], {.on = probes["SPEED_ZERO2.B_NAME"], .off = tunable(true)});
  auto believable = probes.NOT("BOTHFAILED", "SHUTDOWNS.SD_04.B_ALARM");
  probes.AND("ZERO_SPEED", {wanted, probes["SPEED_ZERO1.B_NAME"], secondAgrees, believable});
}

}  // namespace

void speedProbes(Diagram& diagram) {
  for (int probe = 1; probe <= kProbes; ++probe) probeSettings(diagram, probe);
  diagram.sheet("CNFG_SPEED").in(R160, 55).B_NAME("OWT_AT_START", tunable(true));  // test for open wires at a start

  probeFailures(diagram);
  selectSpeed(diagram);
  zeroSpeed(diagram);
}

}  // namespace kest::application
