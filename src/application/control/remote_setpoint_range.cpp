// The range of the remote speed setpoint, and the lower end of the remote load setpoint. A power-up presets them, and
// they may then be tuned within what the governor allows.
#include "application/patterns/working_limits.h"

namespace kest::application {
namespace {

constexpr const char* kMinimumGovernor = "CNFG_SETPT.MIN_GOV.A_NAME";

void speedRange(const Sheet& remote, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto lowest =
      remote.A_SW("MIN_CAS_SP", remote["EN_MN_LOAD.AND"], {.on = "MOD_SPD_SP.MIN_LOAD.ADD", .off = kMinimumGovernor});
  auto low = lowWorkingLimit(remote, "MIN_CAS_SP_HOLD", lowest);

  auto end = [&](const char* name, const Real& preset, Where at = Where::caller()) {
    const CalledFrom endScope(at);
    remote.SAMP_TUNE(
        name, tunable(0.0f),
        {.sample = remote["HOLD_VALS.B_SW"], .value = preset, .low = low, .high = remote["MAX_GOV_HOLD.A_SW"]});
  };
  end("MAX_SPD", remote["MAX_REMOTE.A_MIN"]);
  end("MIN_SPD", remote.A_MAX("MIN_REMOTE", {kMinimumGovernor, "AI_MUX.RMT_SPD_MIN.A_NAME"}));
}

// The lowest load, and the speed reference that stands for it on the droop line.
void lowestLoad(const Sheet& remote, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto load = remote.SAMP_TUNE("MIN_RMT_KW", tunable(0.0f),
                               {.sample = remote["HOLD_VALS_KW.B_SW"],
                                .value = 0,
                                .low = remote["MIN_KW_SPD_LIM_HOLD.A_SW"],
                                .high = remote["MAX_GOV_LOAD_HOLD.A_SW"]});
  auto share = remote.DIVIDE("MIN_KW_DIVIDE", load, "IFACE_IN_SPEED.MAX_LOAD.A_NAME");
  remote.ADD("MIN_KW_RPM", {remote.MULTIPLY("MIN_KW_MULT", {share, remote["RPM_RANGE.MULTIPLY"]}),
                            "IFACE_IN_SPEED.RATED_SPD_USED.A_NAME"});
}

}  // namespace

void remoteSetpointRange(Diagram& diagram) {
  auto remote = diagram.sheet("RMT_SETPT").in(R160, 89);
  speedRange(remote);
  lowestLoad(remote);
  remote.sheet("SERVICE").A_NAME("H_AUTOSTRT__VAR_B_2", "AUTO_START.HOLD_TIMEX.MULTIPLY");
}

}  // namespace kest::application
