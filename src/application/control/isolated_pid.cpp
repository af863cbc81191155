// The isolated process controller's PID, and its valve demand in automatic, in manual and with a failed input.
#include "application/patterns/isolated_loop.h"

namespace kest::application {
namespace {

using namespace isolated;

// Produced in isolated_setpoint.cpp. While it is on, the valve goes to VLV_INIT and automatic is
// withheld.
constexpr const char* kInitialising = "ISOL_SP.PID_INIT_P.B_ACTION";

// A failed input selects manual. Where the operator has no manual mode, a healthy one returns to automatic.
Bool selectAutomatic(const Sheet& mode, const Bool& failed, const Bool& healthy, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto recovered = mode.AND("NO_FLT_AND", {"IFACE_IN_ISOL.NO_MANUAL.NOT", healthy});
  // isolated_setpoint.cpp reads GO_MAN and NO_FLT by name to decide when the setpoint tracks the
  // process, so these block names are shared.
  auto chosen = mode.when(used()).B_ACTION("GO_MAN", {.on = {pressed(kManualOn), failed, tunable(false)},
                                                      .unless = {pressed(kManualOff), recovered, tunable(false)},
                                                      .qualifier = tunable(kStored, 1, 5)});
  // Automatic is whatever manual is not, and initialising counts as manual here without touching
  // GO_MAN. When it ends, the earlier choice applies again.
  return mode.NOT("AUTO_DMD_EN", mode.OR("MAN_DMD_EN", {tunable(false), chosen, kInitialising}));
}

struct ManualMoves {
  Bool raise;
  Bool lower;
  Bool any;
  Real rate;
};

// The keys count only with USE_MANUL; the tunable inputs bypass that condition.
ManualMoves manualMoves(const Sheet& moves, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto raise = moves.OR("FORC_UP", {moves.AND("MDMD_RAZ", {flag("USE_MANUL"), pressed(kRaiseValve)}), tunable(false)});
  auto lower = moves.OR("FORC_DW", {moves.AND("MDMD_LWR", {flag("USE_MANUL"), pressed(kLowerValve)}), tunable(false)});
  auto any = moves.OR("OR_RLDM", {raise, lower});
  // Timed on either direction together. At the default, a key held for 6 s moves the valve at
  // VP_RATE for 5 s, then at VP_FRATE. Changing direction without a gap keeps the fast rate.
  auto heldLong = moves.when(used()).DELAY("DLY_FSTDM", any, {.on = tunable(5.0f, 1, 30)});
  return {
      raise, lower, any,
      moves.sheet("IFACE_IN_ISOL").A_SW("VLV_RAMP_RT", heldLong, {.on = value("VP_FRATE"), .off = value("VP_RATE")})};
}

void valveDemand(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto mode = diagram.sheet("ISOL_SP").in(R20, 5);
  // A fault counts only while the controller is in use, so an unused one reports healthy.
  auto failed = mode.AND("PV_FLT", {used(), mode.B_NAME("ISO_PID_PV_FLT", "AI_MUX.ISO_PID_PV_FLT.B_NAME")});
  auto healthy = mode.NOT("NO_FLT", failed);
  auto automatic = selectAutomatic(mode, failed, healthy);
  auto manual = manualMoves(diagram.sheet("ISOL_RSE_LWR").in(R80, 18));

  // A failure in automatic sends the valve to its fault position, until the input recovers or the operator moves it.
  auto ctrl = diagram.sheet("ISOL_CNTRL").in(R20, 6);
  // The failure itself selects manual, so automatic is already dropping when the failure pulse
  // arrives. The off-delay keeps the earlier state long enough for the two to meet.
  auto wasAutomatic = ctrl.DELAY("AUTO_DMD_EN_DELAY", automatic, {.off = tunable(0.5f, 0, 10)});
  auto failing = ctrl.AND("PLS_FLT_AUTO", {onRise(ctrl.in(R20, 5), "PLS_FLT", failed), wasAutomatic});
  // Set only by a failure that began in automatic; one that begins in settled manual leaves the
  // valve where the operator put it.
  auto fallenBack =
      ctrl.LATCH("FLT_TO_MAN", {.set = failing, .reset = ctrl.OR("NO_FLT_MAN_RL", {healthy, manual.any})});

  // Initialising and automatic act at once. The fault position and the manual moves have no rate
  // of their own and use the manual one, so a failure does not make the valve jump. FLT_MODE and
  // INVRT_PROC come from isolated_feedback.cpp, which also returns this ramp to the PID.
  auto demand = ctrl.when(used()).RAMP("PID_VP", {.positions = {{kInitialising, value("VLV_INIT")},
                                                                {fallenBack, ctrl["FLT_MODE.A_SW"]},
                                                                {automatic, ctrl["INVRT_PROC.A_SW"]},
                                                                {manual.lower, value("VLV_MIN")},
                                                                {manual.raise, value("VLV_MAX")}},
                                                  .rates = {{kInitialising, kInstant}, {automatic, kInstant}},
                                                  .rate = manual.rate});
  auto outputs = ctrl.sheet("IFACE_OUT_ISOL");
  outputs.A_NAME("ISOL_VLV_DMD", demand);
  outputs.in(R20, 8).B_NAME("AUTO_ENBLED", automatic);

  // The demand from before a failure could disturb it, for holding the valve.
  auto history = ctrl.in(R80);
  // The two delays in series make ZDMD1 two passes old. After demands of 40, 41 and 42 it gives
  // 40. isolated_feedback.cpp lags it further.
  history.ZMINUS1("ZDMD1", history.ZMINUS1("ZDMD2", demand));
}

PidTuning tuningTerms(const Sheet& slow, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Tuning is stored with a time limit, 300 s by default, so it need not be switched off by hand.
  return {.enable = slow.B_ACTION("ENA_OPTI", {.on = {pressed(kTuningOn)},
                                               .unless = {pressed(kTuningOff)},
                                               .qualifier = tunable(kStoredLimited, 1, 8),
                                               .time = tunable(300.0f, 10, 600)}),
          .processLimit = tunable(-2.0f, -100, 100),
          .outputLimit = tunable(2.0f, 0, 100),
          .droopLimit = tunable(0.5f, 0, 100),
          .responseTime = tunable(5.0f, 0.005, 100),
          .structure = tunable(3, 1, 3),
          .fastSlow = tunable(50.0f, 0, 100),
          .processType = tunable(1, 1, 10)};
}

// Unlike the other PIDs, this one works in fractions of the setpoint range, not in per cent.
void runPid(const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto slow = ctrl.in(R160, 77);
  // The floor prevents a division by zero when SP_MAX equals SP_MIN.
  auto span = slow.A_MAX("RNG_LIM", {slow.SUBTRACT("RANGE", value("SP_MAX"), value("SP_MIN")), 1e-9f});
  // With SP_MIN 50 and SP_MAX 250, a value of 100 becomes 50 / 200 = 0.25, despite the _PCT in the
  // block name. The name prefixes both blocks, so it must differ between calls.
  auto fraction = [&](const std::string& name, const Real& in, Where at = Where::caller()) {
    const CalledFrom fractionScope(at);
    return ctrl.DIVIDE(name + "_PCT", ctrl.SUBTRACT(name + "_SUB", in, value("SP_MIN")), span);
  };

  // Process and setpoint go through the same scaling, otherwise their difference would mean
  // nothing. The bus value is the valve demand after the ramp, turned round for a reversed PID, so
  // the PID sees what the valve was really told in manual or after a failure.
  auto output =
      ctrl.PID_OPTI("PID", {.process = fraction("LIM_PV", ctrl["LIM_PV.A_LIMITER"]),
                            .setpoint = fraction("PID_SP", "ISOL_SP.PID_SP.RAMP"),
                            .gains = {value("PID_PROP"), value("PID_INT"), value("PID_SDR")},
                            .bus = {.value = ctrl["RMP_FBCK.A_SW"], .mode = tunable(kNoSelect, kNoSelect, kHighSelect)},
                            .clear = tunable(false),
                            .tuning = tuningTerms(slow)});
  ctrl.sheet("IFACE_OUT_ISOL").A_NAME("PID_OUT", output);
}

}  // namespace

// The two halves form a loop through block names: the PID reads the ramp and the ramp reads the
// PID. The demand runs in R20, the PID in R80.
void isolatedPid(Diagram& diagram) {
  valveDemand(diagram);
  runPid(diagram.sheet("ISOL_CNTRL").in(R80, 19));
}

}  // namespace kest::application
