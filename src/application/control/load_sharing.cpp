// Turns the signal of a synchroniser or load-sharing device, 0 to 100 %, into a bias of the speed reference in rpm.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr const char* kConfigured = "CONF_VAL_1.SYNC_LDSHR.OR";
constexpr const char* kUseSyncInput = "CONF_VAL_1.USE_SYNC.B_NAME";
constexpr const char* kSyncInputFailed = "AI_MUX.SYNC_PV_FLT.B_NAME";
constexpr const char* kSharedInputFailed = "AI_MUX.SYNCLS_PV_FLT.B_NAME";

// The speed reference takes up the bias, or gives it back, on these pulses.
void controlEdges(const Sheet& share, const Bool& inControl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  share.ONE_SHOT("LS_PLS", inControl, {.length = 0.25f});
  share.ONE_SHOT("N_LS_PLS", share.NOT("N_LS_CTRL", inControl), {.length = 0.25f});
}

// An input of 50 % is no bias. The range is narrowed while synchronising.
Real scaledBias(const Sheet& share, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto configured = share.when(kConfigured);
  auto signal = share.A_SW("LDSHR_SYNC", kUseSyncInput,
                           {.on = "AI_MUX.SYNC_INPUT_PCT.A_NAME", .off = "AI_MUX.SYNC_LD_SHARE_PCT.A_NAME"});

  auto syncAlone = share.AND("ISOCH_SYNC", {"SYNC.SYNC_ENABLED.B_NAME", "LOAD_SHARE.USE_LD_SHR_NOT.NOT"});
  auto narrow = share.OR("GEN_OPEN_OR", {"BRKR_LOGIC.GEN_OPEN.NOT", syncAlone});
  auto highest = share.A_SW("BIAS_RANGE_SW", narrow, {.on = tunable(20.0f, 1, 100), .off = 100});
  auto lowest = share.MULTIPLY("MIN_MULT", {highest, -1});

  auto display = share.sheet("IFACE_OUT_LOAD").in(R40, 14);
  display.A_NAME("MAX_LS", highest);
  display.A_NAME("MIN_LS", lowest);

  auto slope = configured.DIVIDE("DIV_LS", configured.SUBTRACT("SUB_LS", highest, lowest), 100);
  auto percent = share.ADD("LD_SHARE", {configured.MULTIPLY("GAIN_LS", {slope, signal}), lowest});
  auto rpm = configured.MULTIPLY("SCALING", {percent, "LOAD_SHARE.LS_RPM_RANGE.MULTIPLY"});
  return configured.A_LIMITER("BIAS_LIMIT", rpm, {"LOAD_SHARE.LOW_LIMIT.SUBTRACT", "LOAD_SHARE.HIGH_LIMIT.SUBTRACT"});
}

// A failing input must not kick the speed before the function has dropped out.
Real holdOverFault(const Sheet& share, const Real& bias, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto failed =
      share.sheet("SYNC_SEL").B_SW("FLT_HOLD", kUseSyncInput, {.on = kSyncInputFailed, .off = kSharedInputFailed});
  auto holding = share.sheet("SUNCH_SEL").ONE_SHOT("SH_HDL", failed, {.length = 0.16f});
  auto earlier = share.in(R160).ZMINUS1("ZLSH", share["SW_HOLD.A_SW"]);
  return share.A_SW("SW_HOLD", holding, {.on = earlier, .off = bias});
}

}  // namespace

void loadSharing(Diagram& diagram) {
  auto share = diagram.sheet("LOAD_SHARE").in(R40, 11);
  auto configured = share.when(kConfigured);

  const Bool inControl = share["LS_CTRL.AND"];
  controlEdges(share.in(R80, 20), inControl);
  auto bias = share.A_SW("LSHR_SW", inControl, {.on = holdOverFault(share, scaledBias(share)), .off = 0});
  auto filtered = configured.LAG("LAG", bias, tunable(0.0f, 0, 10).tool("IFACE_IN_LOAD.QT_LS_LAGTAU"));
  auto steady =
      configured.A_DEADBAND("LD_SHR_DB", filtered, {.band = "IFACE_IN_LOAD.LS_BIAS_DB.A_NAME", .reference = ownOutput});
  share.sheet("IFACE_OUT_LOAD").in(R40, 14).A_NAME("LD_SHR_BIAS", steady);

  share.in(R160, 77).A_MAX("DROOP_PCT", {"DROOP.SPD_DRP.A_NAME", 3});
}

}  // namespace kest::application
