// A rotor must not dwell at a resonance. This tells when the reference or the speed is inside one of three critical
// bands, and sends the start back to minimum when the speed is stuck in one.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr float kShortestCrossing = 15;  // s

struct Band {
  int number;
  const char* used;
  int referenceTask;  // of the 40 ms group
  const char* crossingTime;
  const char* allowedTime;

  Real low() const { return fmt("IFACE_IN_START.SET_LOW{}.A_NAME", number); }
  Real high() const { return fmt("IFACE_IN_START.SET_HIGH{}.A_NAME", number); }
  std::string name(const char* block) const { return fmt(block, number); }
};

constexpr Band kBands[] = {{1, "CONF_VAL_1.CRIT_BAND1.B_NAME", 11, "MAXTIME1", "MAXTIME_1"},
                           {2, "CONF_VAL_1.CRIT_BAND2.AND", 12, "MAXTIME_2", "MAX_TIME_2"},
                           {3, "CONF_VAL_1.CRIT_BAND3.AND", 12, "MAXTIME_3", "MAX_TIME_3"}};

Bool referenceInside(const Sheet& crit, const Band& band, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real reference = "IFACE_OUT_SPEED.Z_SETPOINT.A_NAME";
  auto belowTop = crit.A_COMPARE(band.name("HIGH_LIM_{}"), band.high(), {.atLeast = reference});
  auto aboveBottom = crit.A_COMPARE(band.name("LOW_LIM_{}"), reference, {.atLeast = band.low()});
  return crit.AND(band.name("CRIT_BAND{}"), {belowTop, band.used, aboveBottom});
}

Bool speedInside(const Sheet& crit, const Band& band, const Real& top, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real speed = "MPU.TURB_SPEED.HSS_BUS";
  auto belowTop = crit.A_COMPARE(band.name("SPD_MAX{}"), top, {.atLeast = speed});
  auto aboveBottom = crit.A_COMPARE(band.name("SPD_MIN{}"), speed, {.atLeast = band.low()});
  return crit.AND(band.name("CRIT_PROB{}"), {belowTop, "START.RUN_CMD.LATCH_R", band.used, tunable(true), aboveBottom});
}

// The time allowed follows from the width of the band and the rate at which it is crossed.
Bool stuckInside(const Sheet& crit, const Band& band, const Real& top, const Bool& inside,
                 Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto width = crit.SUBTRACT(band.name("MAX_MIN_{}"), top, band.low());
  auto crossing = crit.DIVIDE(band.crossingTime, width, crit["CRITRATEX3.DIVIDE"]);
  auto generous = crit.A_MAX(band.name("MINTIME{}"), {crossing, kShortestCrossing});
  auto allowed = crit.A_SW(band.allowedTime, crit["RST_STRT.AND"], {.on = tunable(5.0f, 0, 500), .off = generous});
  return crit.DELAY(band.name("CRIT_DLY{}"), inside, {.on = allowed});
}

void retreatWhenStuck(const Sheet& crit, const Bools& stuck, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto pulse = crit.ONE_SHOT("SH_STUCK", crit.OR("IN_CRIT", stuck), {.length = 0.32f});
  crit.B_ACTION("FRC_TOMIN", {.on = {pulse}, .unless = {"SPDC.Z00_STEP.SFC_STEP", "SPDC.A00_STEP.SFC_STEP"}});

  // `stuck` counts the bands from 0, and the block's outputs count from 1: secondsLeft[1] is the first band's.
  auto secondsLeft = crit.I_TO_AN("RTIME", {stuck[0]["R_TIME"], stuck[1]["R_TIME"], stuck[2]["R_TIME"]});
  auto upperBands = crit.A_MAX("R_TIMEMAX23", {secondsLeft[2], secondsLeft[3]});
  crit.ZMINUS1("MAXTIMEZ", crit.A_MAX("R_TIMEMAX", {secondsLeft[1], upperBands}));
}

}  // namespace

void criticalBands(Diagram& diagram) {
  auto fast = diagram.sheet("CRIT_SPD").in(R10, 2);
  auto slow = fast.in(R160, 60);

  Bools byReference, bySpeed, stuck;
  for (const Band& band : kBands) {
    // The margin lets a unit rest exactly on the upper edge.
    auto top = slow.SUBTRACT(band.name("SET_HIGH{}_SUB"), band.high(), tunable(0.5f, 0, 10));
    byReference.push_back(referenceInside(fast.in(R40, band.referenceTask), band));
    bySpeed.push_back(speedInside(fast, band, top));
    stuck.push_back(stuckInside(slow, band, top, bySpeed.back()));
  }
  retreatWhenStuck(slow, stuck);

  auto referenceCritical = fast.in(R40, 12).OR("CRIT_BAND", byReference);
  auto critical = fast.OR("CRIT", {bySpeed[0], referenceCritical, bySpeed[1], bySpeed[2]});
  fast.sheet("IFACE_OUT_START").B_NAME("IN_CRIT", critical);
  fast.sheet("IFACE_IN_ACCEL").B_NAME("IN_CRIT", critical);
  diagram.sheet("IFACE_IN_ACCEL").in(R40, 14).B_NAME("CRIT_BAND", referenceCritical);
}

}  // namespace kest::application
