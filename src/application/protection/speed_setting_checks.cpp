// Checks that the speed settings nest:
//   failed-speed level < minimum governor <= rated <= maximum governor < overspeed test limit < the probes' maximum.
#include "application/patterns/configuration_checks.h"

namespace kest::application {
namespace {

constexpr const char* kMinGovernor = "CNFG_SETPT.MIN_GOV.A_NAME";
constexpr const char* kMaxGovernor = "CNFG_SETPT.MAX_GOV.A_NAME";
constexpr const char* kTestLimit = "CNFG_SETPT.OST_LIMIT.A_NAME";
constexpr const char* kAutomatic = "CONF_VAL_1.AUTO_SEQX.AND";

// The range of a probe input: up to 35 kHz, and down to a fiftieth of the maximum speed.
constexpr float kHighestFrequency = 35000;
constexpr float kLowestShare = 0.02f;

// The probe number, 1 or 2, becomes part of the setting's name.
Real failedLevel(int probe) { return fmt("CNFG_SPEED.SPD{}_LOW_SP.A_NAME", probe); }
Real maximumSpeed(int probe) { return fmt("CNFG_SPEED.SPD{}_MAXSPD.A_NAME", probe); }

// The option is stored as the first entry of CONFIG_B and published again as USE_MPU2. The checks
// of probe 2 are ANDed with the result, so the settings of a probe that is not in use raise no
// error.
Bool secondProbeUsed(const Sheet& probes, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto list = probes.B_LIST("CONFIG_B", {probes.B_NAME("SPD2_USED", tunable(false))}, whileConfiguring());
  return probes.sheet("CONF_VAL_1").B_NAME("USE_MPU2", list[1]);
}

// No speed that is controlled may count as a failed probe.
void failedLevels(const Sheet& check, const Bool& secondProbe, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Gives an error if the failed-speed level of either probe reaches the speed. Equality counts: a
  // level of 500 against a minimum governor of 500 is an error. The name is the stem of four
  // blocks, so each call needs a different one.
  const auto reach = [&](const std::string& name, const Real& speed, Where at = Where::caller()) {
    const CalledFrom reachScope(at);
    auto first = atLeast(check, name + "1_ER", failedLevel(1), speed);
    auto second = atLeast(check, name + "2_ER", failedLevel(2), speed);
    return check.OR(name + "_ER_OR", {first, check.AND(name + "2_ER_AND", {second, secondProbe})});
  };
  // The idle speed matters only when OTHR_STRT is true, while the minimum governor is checked in
  // every configuration. Setting the tunable to false silences the idle check alone.
  auto atIdle = check.AND("IDLE_MN_SPD_ERROR", {reach("IDLE_MIN_SPD", "IFACE_IN_SPEED.IDLE_1.A_NAME"),
                                                "CONF_CHECK.OTHR_STRT.OR", tunable(true)});
  check.OR("MIN_SPD_ERROR_OR", {reach("MIN_SPD", kMinGovernor), atIdle});
}

void governorRange(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // This makes the block that kMaxGovernor names, which the later checks read. Unlike a rated
  // speed, which may equal either limit, the two limits may not equal each other: 3000 and 3000 is
  // an error.
  auto maximum = check.sheet("CNFG_SETPT").A_NAME("MAX_GOV", "CNFG_SETPT.CONFIG_A.LIST_3");
  check.AND("MIN_MAX_ERR", {atLeast(check, "MIN_MAX_ER", kMinGovernor, maximum), at(3, tunable(true))});
}

// Each rated speed in use lies in the governor range, ends included.
void ratedSpeeds(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real automaticRated = "CNFG_START.AUTO_RATED_SP.A_NAME";
  auto chart = check.sheet("SPDC");
  auto sequenced =
      chart.A_SW("RATED_SPD", kAutomatic, {.on = automaticRated, .off = "IFACE_IN_SPEED.IR_RATED_SP.A_NAME"});
  // Without idle, minimum governor itself stands in as the rated speed. It then equals the lower
  // limit, which is allowed, so only the upper limit can still be violated.
  auto selected = chart.A_SW("RATED_SELD", chart["NO_IDLE.AND"], {.on = kMinGovernor, .off = sequenced});

  // The two stems differ in the first row, where the comparators begin with IDL and the errors
  // with IR. Both are needed to form the block names.
  const struct {
    std::string comparators, errors;
    Real speed;
    Bool used;
  } rows[] = {
      {"IDL", "IR", selected, "CONF_VAL_1.IDLE_RTD.B_NAME"},
      {"AS", "AS", automaticRated, kAutomatic},
      {"GEN", "GEN", "CNFG_SETPT.RATED.A_NAME", "CONF_VAL_1.GEN_SET.B_NAME"},
  };
  Bools tooLow, tooHigh;
  for (const auto& row : rows) {
    auto low = above(check, row.comparators + "_RTD_MN", kMinGovernor, row.speed);
    auto high = above(check, row.comparators + "_RTD_MX", row.speed, kMaxGovernor);
    // Both conditions together mean strictly greater. With minimum governor at 3000, a rated speed
    // of 3000 satisfies atLeast but not unequal and passes, while 2990 satisfies both and is an
    // error. The switch lets the error through only for a rated speed in use.
    tooLow.push_back(check.B_SW(row.errors + "_MINERR", row.used, {.on = low.atLeast && low.unequal}));
    tooHigh.push_back(check.B_SW(row.errors + "_MAXERR", row.used, {.on = high.atLeast && high.unequal}));
  }
  check.OR("RTD_MIN_ER", tooLow);
  check.OR("RTD_MAX_ER", tooHigh);
}

// The test must be able to pass the trip speed, and the probes to measure it. Equal speeds are errors.
void overspeedTest(const Sheet& check, const Bool& secondProbe, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // This makes the OSPD_TRIP block, which the overspeed trip itself also compares the speed with.
  auto trip = check.sheet("CNFG_SETPT").A_NAME("OSPD_TRIP", "CNFG_SETPT.CONFIG_A.LIST_2");
  atLeast(check, "MAX_GOV_OS_ER", kMaxGovernor, kTestLimit);
  atLeast(check, "OS_OSTSP_ER", trip, kTestLimit);

  auto mpu = check.sheet("MPU");
  const auto beyond = [&](int n, Where at = Where::caller()) {
    const CalledFrom beyondScope(at);
    return atLeast(mpu, fmt("OST_LIM_GT_MAX_SPD{}", n), kTestLimit, maximumSpeed(n));
  };
  // Probe 1 always counts, probe 2 only when in use. A test limit equal to a probe's maximum is
  // already an error, since the probe could not measure beyond it.
  mpu.OR("OST_LIM_GT_MAX_SPD", {beyond(1), mpu.AND("MAX_SPD2_USED", {beyond(2), secondProbe})});
}

Bool frequencyTooHigh(const Sheet& mpu, const char* name, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto gear = mpu.A_NAME(fmt("RATIO{}", n), fmt("CNFG_SPEED.SPD{}_GEAR.A_NAME", n));
  auto teeth = mpu.I_TO_AN(fmt("TEETH{}", n), {fmt("CNFG_SPEED.SPD{}_TEETH.I_NAME", n)});
  // Teeth times gear ratio gives pulses per revolution, and dividing by 60 turns revolutions per
  // minute into hertz. With 120 teeth and a ratio of 1 this is 2 Hz per rpm, so a maximum speed of
  // 17500 gives 35000 Hz, which is already reported.
  auto hertzPerRpm = mpu.DIVIDE(fmt("HZ_RPM_RAT{}", n), mpu.MULTIPLY(fmt("HZ_TO_RPM{}", n), {teeth, gear}), 60);
  return atLeast(mpu, name, mpu.MULTIPLY(fmt("MAX_SPD_HZ{}", n), {maximumSpeed(n), hertzPerRpm}), kHighestFrequency);
}

Bool failedLevelTooLow(const Sheet& mpu, int n, const Real& margin, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // With a margin of 1.02 and a maximum speed of 10000, the floor is 1.02 * 0.02 * 10000 = 204. A
  // failed-speed level of 200 is then an error and 210 is not.
  auto lowest = mpu.MULTIPLY(fmt("MIN_SPD_CK{}", n), {margin, kLowestShare, maximumSpeed(n)});
  auto level = mpu.sheet("MPU_OVRD").A_NAME(fmt("MIN_SPD_{}", n), failedLevel(n));
  return atLeast(mpu, fmt("SP{}_MN_CHK", n), lowest, level);
}

void probeRanges(const Sheet& mpu, const Bool& secondProbe, Where call = Where::caller()) {
  const CalledFrom scope(call);
  frequencyTooHigh(mpu, "SPD1_GT_MAX", 1);
  // The comparison for probe 2 needs a name of its own, because the final name belongs to the AND
  // with the option. For probe 1 the comparison is the final result.
  mpu.AND("SPD2_GT_MAX", {secondProbe, frequencyTooHigh(mpu, "SPD2_GT", 2)});

  auto next = mpu.in(R160, 42);
  // Both probes share this margin. Its range of 1 to 1.5 can raise the floor above a fiftieth of
  // the maximum speed but never lower it.
  auto margin = next.A_NAME("BUFFER", tunable(1.02f, 1, 1.5));
  failedLevelTooLow(next, 1, margin);
  next.AND("SP2_MINERR", {secondProbe, failedLevelTooLow(next, 2, margin)});
}

// Minimum governor <= the cascade's lowest speed <= its highest <= maximum governor.
void cascadeRange(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto lowest = check.sheet("CNFG_CASC").in(R160, 42).A_NAME("SPD_SP_MIN", "CNFG_CASC.CONFIG_A.LIST_4");
  const Real highest = "CNFG_CASC.SPD_SP_MAX.A_NAME";
  // Takes a comparison made in the wrong order, the lower limit against the higher, and reports it
  // only when strictly greater. A lowest cascade speed equal to minimum governor passes. Nothing
  // is reported while the cascade is not in use.
  const auto error = [&](const char* name, const Above& reversed, Where at = Where::caller()) {
    const CalledFrom errorScope(at);
    return check.AND(name, {reversed.atLeast, reversed.unequal, "CNFG_CASC.USE_CASC.B_NAME", tunable(true)});
  };
  check.OR("SPD_LIM_ERR", {error("SPD_MIN_ER", above(check, "SPD_MIN_LIM", kMinGovernor, lowest)),
                           error("SPD_LIM_ER", above(check, "SPD_LIM", lowest, highest)),
                           error("SPD_MAX_ER", above(check, "SPD_MAX_LIM", highest, kMaxGovernor))});
}

}  // namespace

void speedSettingChecks(Diagram& diagram) {
  auto check = diagram.sheet("CNFG_CHECK_SPEED");
  // The probe option comes first, in task 39, because checks in tasks 39, 41 and 42 use it.
  // Likewise governorRange makes the maximum governor block in task 40, before tasks 41 and 43
  // read it by name.
  auto secondProbe = secondProbeUsed(diagram.sheet("CNFG_SPEED").in(R160, 39));
  failedLevels(check.in(R160, 39), secondProbe);
  governorRange(check.in(R160, 40));
  ratedSpeeds(check.in(R160, 41));
  overspeedTest(check.in(R160, 41), secondProbe);
  probeRanges(diagram.sheet("MPU").in(R160, 41), secondProbe);
  cascadeRange(diagram.sheet("CONF_CHECK_CASC").in(R160, 43));
}

}  // namespace kest::application
