// Turns a load that the operator enters, in kW or in per cent, into a target for the speed reference along the droop
// line.
#include "application/patterns/entry_range.h"
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

constexpr const char* kKwDroop = "DROOP.KW_DROOP.AND";
constexpr const char* kRatedLoad = "IFACE_IN_SPEED.MAX_LOAD.A_NAME";
constexpr const char* kDroopRangeRpm = "RMT_SETPT.RPM_RANGE.MULTIPLY";

// True for one pass when the droop changes between kW and valve feedback, and with it the unit of the entry.
Bool unitChanged(const Sheet& load, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto done = load.ZMINUS1_B("RESAMPLE_Z", load["DROOP_PARAM_CHANGE.T_FLIPFLOP"]);
  return load.T_FLIPFLOP("DROOP_PARAM_CHANGE", {kKwDroop, load.NOT("NOT_KW_DROOP", kKwDroop)}, {.reset = done});
}

// The load that the present speed reference stands for.
Real presentLoad(const Sheet& load, const Real& fullLoad, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real rated = "DROOP.RATED_USED.MULTIPLY";
  auto bias = load.SUBTRACT("DROOP_BIAS", "IFACE_OUT_SPEED.SPEED_REF.A_NAME", rated);
  auto fraction = load.DIVIDE("DROOP_PCT", bias, Real("DROOP_SEL.DROOP_SETPOINT.RAMP") * 0.01f * rated);
  return load.MULTIPLY("LOAD_SP", {fraction, fullLoad});
}

void speedTarget(const Sheet& load, const Real& accepted, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto fromPercent = load.MULTIPLY("LSS_SPD_BIAS", {accepted, 0.01f, kDroopRangeRpm});
  auto fromKw = load.MULTIPLY("KW_SPD_BIAS", {load.DIVIDE("KW_DEC", accepted, kRatedLoad), kDroopRangeRpm});
  auto bias = load.A_SW("LOAD_TYPE_SEL", kKwDroop, {.on = fromKw, .off = fromPercent});
  load.A_LIMITER("A_LIMITER", load.ADD("LOAD_ENTR_SP", {bias, "IFACE_IN_SPEED.RATED_SPD_USED.A_NAME"}),
                 {"IFACE_IN_SPEED.MIN_GOV.A_NAME", "IFACE_IN_SPEED.MAX_GOV.A_NAME"});
}

// The reference heads for the target until it arrives, or anything else wants it. A refused entry moves nothing.
void goToLoad(const Sheet& load, const Bool& requested, const Bool& accepted, const Bool& changingUnit,
              Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto released = load.NOT("NOT", load.OR("GO_CMD_OR", {requested, tunable(false)}));
  auto arrived = load.in(R40, 13).AND("ENTR_MTCHD", {released, "SPDC.SPEED_REF.P_LIM_12"});
  auto cancel =
      load.OR("H_SER_DIS",
              {arrived, "ENTR_SETPT.IDL_RTD_OS.ONE_SHOT", "SPD_R_L.RSE_LWR.OR", "REMOTE.NOT_ENTR.NOT",
               "ENTR_SETPT.AUTO_ST_OS.ONE_SHOT", "SPDC.OR_OSPD.OR", "SHUTDOWNS.ANY_SD.B_NAME", "SPDC.Z01_STEP.SFC_STEP",
               "IFACE_IN_SPEED.NOT_DROOP_CTRL.B_NAME", "ENTR_SETPT.DIRECT_ENT.B_ACTION", changingUnit});
  onRise(load, "LOAD_ENTRD_PULSE", load.LATCH_R("GOTO_LOAD_SP", {.set = accepted, .reset = cancel}));
}

}  // namespace

void enteredLoad(Diagram& diagram) {
  auto load = diagram.sheet("ENTR_LOAD_SP").in(R160, 62);
  auto later = load.in(R160, 63);

  const Limits range = {
      load.A_SW("MIN_LOAD_SP", kKwDroop, {.on = "SPDC.LOWER_LOAD.A_SW", .off = "SPDC.LOWER_LOAD_PCT.A_SW"}),
      load.A_SW("MAX_LOAD_SP", kKwDroop, {.on = kRatedLoad, .off = 100})};

  // The entry is replaced by the present load when its unit changes, and by the last accepted one when it is invalid.
  auto changed = unitChanged(load);
  auto changing = load.ONE_SHOT("DROOP_CHANGE_OS", changed, {.length = 0.32f});
  auto lastAccepted = load.ZMINUS1("ENTRD_LOAD_Z", load["ENTR_KW_LSS_SW.A_SW"]);
  auto replacement = load.A_SW("RESAMP_VAL", changing, {.on = presentLoad(load, range.high), .off = lastAccepted});
  auto entered = load.SAMP_TUNE("ENTR_LOAD_SP", tunable(0.0f, -1, kUnlimited),
                                {.sample = load.ZMINUS1_B("SAMPLE_Z", load["SAMPLE.OR"]),
                                 .value = replacement,
                                 .low = -1,
                                 .entryEnabled = tunable(true)});
  const EntryValidity entry = validateEntry(load, entered, range);
  later.OR("SAMPLE", {changed, entryExpired(later, entry.invalid)});

  const Bool requested = "IFACE_IN_SPEED.GOTO_LOAD_SP.B_NAME";
  auto accept = load.AND("GOTO_CMD", {entry.valid, requested});
  speedTarget(later, load.A_SW("ENTR_KW_LSS_SW", accept, {.on = entered, .off = ownOutput}));
  goToLoad(later, requested, accept, changing);
}

}  // namespace kest::application
