// The PID of each auxiliary loop, and the demand that it offers to the valve select.
#include "application/patterns/auxiliary_loop.h"
#include "application/patterns/valve_select.h"

namespace kest::application {
namespace {

// The loop joins the select when it may control and its input has been healthy for a while. It stays a little longer
// than that, until the speed controller is ready to take over.
Bool takingPart(const AuxiliaryLoop& loop, const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto failed = loop.inputs(ctrl).B_NAME("AUX_PV_FLT", loop.name("AI_MUX.{}_PV_FLT.B_NAME"));
  auto healthy = ctrl.sheet(loop.name("{}_ACTIVE")).NOT("AUX_N_FLD", failed);
  auto trusted = ctrl.DELAY("NFLD_DLY", healthy, {.on = tunable(2.0f, 0, 10)});
  auto active = ctrl.AND("AUX_ACTIV", {trusted, loop.name("IFACE_OUT_{}.AUX_IN_CONTROL.B_NAME")});
  return ctrl.DELAY("AUX_DLY", active, {.on = tunable(0.0f, 0, 10), .off = ctrl["DSBL_TIME.A_SW"]});
}

// In setpoint units: at full valve demand, the droop's percentage of the rated setpoint.
Real droopTerm(const AuxiliaryLoop& loop, const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto valve = ctrl.ZMINUS1("AUX_Z", loop.value("ACT1_LSS"));
  auto lagged = ctrl.when(loop.used()).LAG("AUX_LAG", valve, tunable(1.0f, 0, 1000));
  return ctrl.MULTIPLY("AUX_DROOP",
                       {loop.value("DROOP"), ctrl["INVERT_DRP.A_SW"], 0.01f, lagged, ctrl["RTD_SETPT.SAMP_TUNE"]});
}

// Within the dead band the process value reads as the setpoint.
Real steadiedProcess(const AuxiliaryLoop& loop, const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto measured = loop.inputs(ctrl).A_NAME("AUX_INPUT", loop.name("AI_MUX.{}_PV.A_NAME"));
  return ctrl.A_DEADBAND("PROC_DB", measured,
                         {.band = loop.value("PV_DB"), .reference = loop.name("{}_SETPT.SETPT.RAMP")});
}

// An inverted loop runs its PID on the complement of the valve demand.
PidBus valveSelect(const AuxiliaryLoop& loop, const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real valve = loop.value("ACT1_LSS");
  auto feedback = ctrl.A_SW("RMP_FBCK", loop.inverted(), {.on = ctrl.SUBTRACT("INVRT_FDBK", 100, valve), .off = valve});
  return {.value = previous(feedback),
          .selected = loop.selected(),
          .threshold = ctrl["THRESH_SW.A_SW"],
          .mode = ctrl["INVRT_THRES.I_SW"]};
}

PidTuning tuningTerms(const Sheet& ctrl, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return {.enable = ctrl["ENA_OPTI.B_ACTION"],
          .processLimit = tunable(10.0f, -100, 100),
          .outputLimit = tunable(4.0f, 0, 10),
          .droopLimit = tunable(5.0f, 0, 100),
          .droopReference = tunable(0.0f, 0, 100),
          .responseTime = tunable(5.0f, 0.005, 100),
          .structure = tunable(3, 1, 3),
          .fastSlow = tunable(50.0f, 0, 200),
          .processType = tunable(1, 1, 10)};
}

Real runPid(const AuxiliaryLoop& loop, const Sheet& ctrl, const Real& steadied, const Real& droop,
            Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto process = ctrl.A_SW("AUX_INPUT", loop.flag("AUX_PV_FLT"), {.on = ctrl["AUX_FLD_SP.A_SW"], .off = steadied});

  // The droop is added to the process value, or else goes to the PID's own input.
  auto routed = ctrl.A_SW_REV("EXT_DROOP", tunable(true), {.first = 0, .second = droop});
  auto drooped = ctrl.ADD("DROOP_PROC", {process, routed.NC});

  auto inUse = ctrl.when(loop.used());
  const Real toPercent = ctrl["INV_MX_AUX.DIVIDE"];
  return ctrl.PID_OPTI("AUX_PID",
                       {.process = inUse.MULTIPLY("PROC_MULT", {drooped, toPercent}),
                        .setpoint = inUse.MULTIPLY("SP_MULT", {loop.name("{}_TRACK.TR_SP.RAMP"), toPercent}),
                        .droop = routed.NO,
                        .gains = {ctrl["P_GAIN.SAMP_TUNE"], ctrl["I_GAIN.SAMP_TUNE"], ctrl["D_GAIN.SAMP_TUNE"]},
                        .bus = valveSelect(loop, ctrl),
                        .clear = ctrl.ONE_SHOT("PID_RST_OS", tunable(false), {.length = tunable(0.04f, 0, 1)}),
                        .tuning = tuningTerms(ctrl)});
}

void offerDemand(const AuxiliaryLoop& loop, const Sheet& ctrl, const Real& output, const Bool& active,
                 Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto direct =
      ctrl.A_SW("INVRT_PROC", loop.inverted(), {.on = ctrl.SUBTRACT("SUB_INVRT", 100, output), .off = output});
  auto demand = ctrl.A_MAX("AUX_MINLIM", {direct, loop.value("PID_MIN")});
  auto offered = ctrl.A_SW("AUX_USE_IT", active, {.on = demand, .off = kOutOfSelect});

  auto outputs = loop.outputs(ctrl).in(R20, 8);
  outputs.A_NAME("AUX_PID", demand);
  outputs.A_NAME("AUX_PID_LSS", offered);
}

}  // namespace

void auxiliaryPid(Diagram& diagram) {
  for (const auto& loop : auxiliaryLoops(diagram)) {
    auto before = loop.sheet("{}_CTRL", R20, 6, 6);
    auto active = takingPart(loop, before);
    auto droop = droopTerm(loop, before);
    auto process = steadiedProcess(loop, before);

    auto ctrl = loop.sheet("{}_CTRL", R20, 7, 6);
    offerDemand(loop, ctrl, runPid(loop, ctrl, process, droop), active);
  }
}

}  // namespace kest::application
