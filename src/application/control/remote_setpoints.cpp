// Limits and smooths the remote speed, load and cascade setpoints, and gives the rates at which they are followed.
#include "application/patterns/working_limits.h"

namespace kest::application {
namespace {

constexpr const char* kRatedSpeed = "IFACE_IN_SPEED.RATED_SPD_USED.A_NAME";
constexpr const char* kRatedLoad = "IFACE_IN_SPEED.MAX_LOAD.A_NAME";
constexpr const char* kMaxGovernor = "IFACE_IN_SPEED.MAX_GOV.A_NAME";
constexpr const char* kDroopRange = "RMT_SETPT.RPM_RANGE.MULTIPLY";  // rpm from no load to rated load
constexpr const char* kUseKw = "IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME";

// The load that a speed setpoint stands for on the droop line.
Real loadAt(const Sheet& limits, const std::string& point, Name result, const Real& speed,
            Where call = Where::caller()) {
  const CalledFrom scope(call);
  // With a rated speed of 3600 rpm, a droop range of 180 rpm and a rated load of 10000, a speed of
  // 3690 gives 90 / 180 * 10000 = 5000. A speed below rated gives a negative load.
  auto aboveRated = limits.SUBTRACT(point + "_SPD", speed, kRatedSpeed);
  return limits.MULTIPLY(result, {limits.DIVIDE(point + "_PCT_LD", aboveRated, kDroopRange), kRatedLoad});
}

void speedAndLoadLimits(const Sheet& limits, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool generator = "IFACE_IN_SPEED.GEN_SET.B_NAME";
  // Read by name in speedRange, where it chooses minimum load over minimum governor as the lowest
  // remote speed.
  limits.AND("EN_MN_LOAD", {generator, limits.B_NAME("USE_MIN_LD", "IFACE_IN_SPEED.USE_RMT_SP_MIN_LD.B_NAME")});
  highWorkingLimit(limits, "MAX_GOV_HOLD", kMaxGovernor);
  limits.A_MIN("MAX_REMOTE", {kMaxGovernor, "AI_MUX.RMT_SPD_MAX.A_NAME"});

  // Without the minimum load option the lower end is the load at minimum governor, which is
  // negative if that speed lies below rated.
  auto lowest =
      limits.A_SW("MIN_KW_SPD_LIM", limits.AND("EN_MN_LOAD_KW", {generator, "IFACE_IN_SPEED.USE_MIN_LD.B_NAME"}),
                  {.on = loadAt(limits, "MIN_LOAD", "MIN_LOAD", "MOD_SPD_SP.MIN_LOAD.ADD"),
                   .off = loadAt(limits, "MIN_GOV", "MIN_GOV_LOAD", "IFACE_IN_SPEED.MIN_GOV.A_NAME")});
  auto highest = loadAt(limits, "MAX_GOV", "MAX_GOV_LOAD", kMaxGovernor);
  // Rated speed plus the whole droop range comes back from loadAt as exactly the rated load.
  auto ratedLoad = loadAt(limits, "MAX_LOAD", "MAX_KW_LOAD", limits.ADD("MAX_KW_SPD", {kRatedSpeed, kDroopRange}));

  // The blocks HOLD_VALS_KW, MIN_KW_SPD_LIM_HOLD and MAX_GOV_LOAD_HOLD made here are read by name
  // in lowestLoad, so both ends of the load range are sampled together and within the same limits.
  auto maximum =
      limits.SAMP_TUNE("MAX_RMT_KW", tunable(0.0f),
                       {.sample = resampleUnlessHeld(limits, "HOLD_VALS_KW", "IFACE_IN_SPEED.RMT_KW_HOLD.B_NAME"),
                        .value = ratedLoad,
                        .low = lowWorkingLimit(limits, "MIN_KW_SPD_LIM_HOLD", lowest),
                        .high = highWorkingLimit(limits, "MAX_GOV_LOAD_HOLD", highest)});
  // The reverse of loadAt: a maximum of 10000 at a rated load of 10000 gives 180 rpm above a rated
  // 3600, so MAX_KW_RPM is 3780.
  auto aboveRated = limits.MULTIPLY("MAX_KW_MULT", {limits.DIVIDE("MAX_KW_DIVIDE", maximum, kRatedLoad), kDroopRange});
  limits.ADD("MAX_KW_RPM", {aboveRated, kRatedSpeed});
}

// The remote load setpoint as a speed setpoint.
Real loadAsSpeed(const Sheet& remote, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // With the same figures, a load of 5000 becomes 3690 rpm. A load of 12000 is cut to the rated
  // one and gives 3780, and a negative load gives rated speed, before the limiter applies the
  // tuned range.
  auto fraction = remote.A_MIN("A_MIN", {remote.DIVIDE("KW_PCT", "IFACE_IN_SPEED.RMT_KW_EU.A_NAME", kRatedLoad), 1});
  auto aboveRated = remote.A_MAX("A_MAX", {remote.MULTIPLY("KW_TO_RPM", {fraction, kDroopRange}), 0});
  return remote.A_LIMITER("RMT_KW_SP", remote.ADD("KW_SPD", {aboveRated, kRatedSpeed}),
                          {remote["MIN_KW_RPM.ADD"], remote["MAX_KW_RPM.ADD"]});
}

// The output moves only when the input leaves the band about it.
void backlash(const Sheet& sheet, Name name, const Real& in, const Real& band, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The band is laid about the block's own last output, so it moves along with it. With a band of
  // 5 and an output of 3600, an input of 3601 changes nothing.
  sheet.A_DEADBAND(name, in, {.band = band, .reference = ownOutput});
}

void speedAndLoadSetpoints(const Sheet& remote, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Limiting comes before the lag, so an input far out of range cannot drive the filter's state
  // beyond the permitted speeds.
  auto speed = remote.in(R80, 6).A_LIMITER("A_LIMITER", "AI_MUX.RMT_SPD_SP.A_NAME",
                                           {remote["MIN_SPD.SAMP_TUNE"], remote["MAX_SPD.SAMP_TUNE"]});
  auto forSpeed = remote.when("IFACE_IN_SPEED.USE_RMT_SPD_SP.B_NAME");
  backlash(forSpeed, "RMT_DEAD", forSpeed.LAG_2("LAG", speed, "IFACE_IN_SPEED.RMT_SPD_LAGTAU.A_NAME"),
           "IFACE_IN_SPEED.RMT_SPD_DB.A_NAME");

  auto load = loadAsSpeed(remote.in(R80, 19));
  auto forLoad = remote.when("RMT_ENBL.RMT_KW_CF.B_NAME");
  // The load is already in rpm at this point, so the dead band is compared with rpm and not with a
  // load.
  backlash(forLoad, "RMT_KW_DB", forLoad.LAG_2("LAG_KW", load, "IFACE_IN_SPEED.RMT_KW_LAG.A_NAME"),
           "IFACE_IN_SPEED.RMT_KW_DB.A_NAME");
}

// In rpm per second, whichever of the two setpoints is in use.
void followingRates(const Sheet& rates, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto early = rates.in(R160, 86);
  // Turns a load rate into a speed rate: 100 per second at a rated load of 10000 and a droop range
  // of 180 rpm is 1.8 rpm per second.
  auto loadNotMatched =
      early.DIVIDE("RMT_KW_N_MTCH_RATE", Real(kDroopRange) * Real(rates["N_MCH_KW_RATE.SAMP_TUNE"]), kRatedLoad);
  rates.A_SW("RMT_N_MTCH_RATE", kUseKw, {.on = loadNotMatched, .off = rates["N_MCH_RATE.SAMP_TUNE"]});

  auto loadFraction = early.DIVIDE("RMT_KW_RATE", "CNFG_SETPT.RMT_KW_SP_MAX_RT.A_NAME", kRatedLoad);
  // The rate for following after the match. It is converted from load in the same way as the one
  // above, while the speed setpoint's rate needs no conversion.
  rates.A_SW("RMT_RATE_SW", kUseKw,
             {.on = rates.MULTIPLY("RMT_RATE_RPM", {loadFraction, kDroopRange}),
              .off = rates.A_NAME("RMT_RATE", "CNFG_SETPT.RMT_SPD_SP_MAX_RT.A_NAME")});
}

void remoteCascadeSetpoint(const Sheet& remote, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto limits = remote.in(R160, 87);
  const Real lowest = "CASC_SETPT.MIN_SETPT.A_NAME", highest = "CASC_SETPT.MAX_SETPT.A_NAME";
  // The tighter end wins: setpoint limits of 0 and 100 with an input range of 10 to 120 give 10
  // here and 100 below.
  limits.A_MAX("MIN_REMOTE", {lowest, "AI_MUX.RMT_CASC_MIN.A_NAME"});
  limits.A_MIN("MAX_REMOTE", {highest, "AI_MUX.RMT_CASC_MAX.A_NAME"});
  // Shared by both tuned ends below, so neither can be set outside the cascade's own setpoint
  // limits.
  const Sampling<float> withinSetpoints = {.low = lowWorkingLimit(limits, "MIN_SETPT_HOLD", lowest),
                                           .high = highWorkingLimit(limits, "MAX_SETPT_HOLD", highest)};

  auto limited = remote.A_LIMITER("REMOTE", "AI_MUX.RMT_CASC_SP.A_NAME",
                                  {limits.SAMP_TUNE("RMT_CAS_MN", tunable(0.0f), withinSetpoints),
                                   limits.SAMP_TUNE("RMT_CAS_MX", tunable(0.0f), withinSetpoints)});
  // Sent out as limited but before the lag and dead band, so it can differ from RMT_CASC_D while
  // the input is changing.
  remote.sheet("IFACE_OUT_CASC").in(R80, 6).A_NAME("REMOTE_CAS_SP", limited);

  // The lag works on half the value, which keeps its sums in range.
  auto halfFiltered = remote.LAG("RMT_CASC_L", remote.MULTIPLY("RMTDIV2", {0.5f, limited}), tunable(0.0f, 0, 10));
  // Doubled before the dead band, so that the band is in full setpoint units. remoteCascade
  // compares this output with the cascade setpoint to find the match.
  backlash(remote, "RMT_CASC_D", remote.MULTIPLY("RMT", {2, halfFiltered}), "IFACE_IN_CASC.RMT_DB.A_NAME");
}

}  // namespace

void remoteSetpoints(Diagram& diagram) {
  auto remote = diagram.sheet("RMT_SETPT");
  // A droop of 5 % at a rated speed of 3600 rpm gives 5 * 0.01 * 3600 = 180 rpm. The load
  // conversions here read it as kDroopRange.
  remote.in(R160, 62).MULTIPLY("RPM_RANGE", {"DROOP_SEL.DROOP_SETPOINT.RAMP", 0.01f, "DROOP.RATED_USED.MULTIPLY"});
  speedAndLoadLimits(remote.in(R160, 88));
  speedAndLoadSetpoints(remote.in(R80, 21));
  followingRates(diagram.sheet("REMOTE").in(R160, 87));
  remoteCascadeSetpoint(diagram.sheet("RMT_CAS").in(R80, 4));
}

}  // namespace kest::application
