// Limits the acceleration during a start, through input 5 of the valve select.
#include "application/patterns/valve_select.h"
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr const char* kToPercent = "ACCEL_CTRL.INV_MX_SPD.DIVIDE";

// The acceleration allowed, rpm/s. It is raised inside a critical band, which must be crossed quickly.
Real allowedAcceleration(Diagram& diagram, const Bool& critical, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto setpoint = diagram.sheet("ACCEL_SETPT").in(R40, 1);
  auto starting = setpoint.in(R10, 2).A_SW(
      "START_REF", critical, {.on = setpoint["MAX_OFF_RATE.A_MAX"], .off = "IFACE_IN_ACCEL.RATE_MIN_SPD.A_NAME"});

  // The on-line and isochronous positions are never selected; only their P_LIM flags are kept.
  auto ramped = setpoint.RAMP("ACCEL_REF", {.positions = {{False, "IFACE_IN_ACCEL.ONLINE_SP.A_NAME"},
                                                          {False, "IFACE_IN_ACCEL.ISOCH_SP.A_NAME"},
                                                          {True, starting}},
                                            .rates = {{tunable(true), setpoint["RAMP_RATE.MULTIPLY"]}},
                                            .rate = tunable(10.0f, 0, kInstant)});
  return setpoint.A_NAME("ACCEL_SETPT", ramped);
}

// The unit's mode, held a while for the status texts.
void reportMode(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto inputs = diagram.sheet("IFACE_IN_ACCEL").in(R10, 20);
  inputs.A_NAME("LSS_OUT", "IFACE_OUT_VLV.LSS_OUT.A_NAME");
  auto isochronous = inputs.B_NAME("ISOCH", "IFACE_OUT_LOAD.ISOCH_CTRL.B_NAME");
  auto online = inputs.B_NAME("ONLINE", "SPD_DYN.HI_GAINS.OR");

  auto setpoint = diagram.sheet("ACCEL_SETPT").in(R40, 1);
  setpoint.DELAY("ISOCH_DELAY", isochronous, {.off = tunable(5.0f, 0, 100)});
  setpoint.DELAY("ONLINE_DELAY", online, {.off = tunable(5.0f, 0, 100)});
}

// The select runs in a later task, so the PID follows the bus of the last pass.
Real pid(const Sheet& accel, const Real& allowed, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto process = accel.MULTIPLY("ACCEL_PCT", {accel["ACCEL_PV.A_NAME"], kToPercent});
  auto setpoint = accel.in(R40, 1).MULTIPLY("ACCEL_SP_PCT", {allowed, kToPercent});
  return accel.PID_2("ACCEL_PID", {.process = process,
                                   .setpoint = setpoint,
                                   .gains = {.p = "IFACE_IN_ACCEL.P_GAIN.A_NAME",
                                             .i = "IFACE_IN_ACCEL.I_GAIN.A_NAME",
                                             .sdr = "IFACE_IN_ACCEL.SDR.A_NAME"},
                                   .bus = {.value = "HP_DRIVER.ACT_LSS.LSS_BUS",
                                           .selected = "HP_DRIVER.ACT_LSS.SEL_5",
                                           .threshold = tunable(0.01f, 0.001, 100),
                                           .mode = kLowSelect},
                                   .rateForm = True});
}

// The output rises out of the select at a set rate, so that another controller takes over without a step.
Real fadeOutWhenNotNeeded(const Sheet& accel, const Real& demand, const Bool& unused, const Bool& critical,
                          Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto freeToCross = accel.AND("IN_CRIT_BAND_AND", {critical, tunable(false)});
  auto leave = accel.OR("SOFT_DISABLE",
                        {unused, freeToCross, "IFACE_IN_ACCEL.START_COMP.B_NAME", "IFACE_IN_ACCEL.OST_ACTIVE.B_NAME",
                         "IFACE_IN_ACCEL.OST_ABORTED.B_NAME", accel["NOR.NOR"]});
  return accel.RAMP("ACCEL_EN",
                    {.positions = {{leave, kOutOfSelect}, {True, demand}}, .rates = {{leave, tunable(5.0f, 0, 500)}}});
}

}  // namespace

void accelerationLimiter(Diagram& diagram) {
  auto first = diagram.sheet("ACCEL_CTRL").in(R10, 1);
  auto heldValve = first.sheet("IFACE_IN_ACCEL").B_NAME("ACCEL_CTRL", "HP_DRIVER.LSS_SEL_5_Z.ZMINUS1_B");
  auto idle = first.DELAY("NO_CTRL_DELAY", first.NOT("ACCEL_CTRL_NOT", heldValve), {.off = 20.0f});
  auto unused = first.NOT("NOT_USED", "IFACE_IN_ACCEL.ACCEL_USED.B_NAME");
  auto switchedOff = first.AND("NO_ACCEL", {unused, idle});

  auto accel = first.in(R10, 2);
  auto critical = accel.OR("IN_CRIT_BAND", {"CRIT_SPD.CRIT.OR", "IFACE_IN_ACCEL.CRIT_BAND.B_NAME"});
  auto demand = fadeOutWhenNotNeeded(accel, pid(accel, allowedAcceleration(diagram, critical)), unused, critical);
  auto offered = accel.A_SW("ACCEL_DIS_SW", switchedOff, {.on = kOutOfSelect, .off = demand});
  diagram.sheet("IFACE_OUT_ACCEL").in(R10, 9).A_NAME("ACCEL_PID_LSS", offered);

  reportMode(diagram);
}

}  // namespace kest::application
