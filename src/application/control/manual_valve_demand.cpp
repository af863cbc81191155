// The operator takes the valve in hand, through input 6 of the valve select. The demand follows the valve while it is
// not in use, and rises out of the select when it is given up, so neither hand-over moves the valve.
#include "application/patterns/valve_select.h"
#include "generator/diagram.h"

namespace kest::application {
namespace {

enum Key { kRaise = 1, kLower };

// The manual ramp's position for a go-to, which its POS_SEL shows while it runs one.
constexpr int kGoToPosition = 5;

constexpr const char* kDisabled = "HP_MAN_ENBL.DISABLED.NOT";

struct Movement {
  Bool raise;
  Bool lower;
  Bool goTo;
};

// Lower wins over raise, and either ends a move to the entered demand.
Movement commandedMovement(const Sheet& man, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto keys = man.sheet("IFACE_IN_HP_MAN").MOM_CMD("RSE_LWR", {.seconds = 60, .count = kLower});
  auto raiseKey = man.B_NAME("RSE_CMD", keys[kRaise]);
  auto lowerKey = man.B_NAME("LWR_CMD", keys[kLower]);

  auto go = man.ONE_SHOT("GOTO_OS", tunable(false), {.length = tunable(0.32f, 0, 5)});
  // The ramp learns a new target only one pass after the pulse begins, and tells of its arrival a pass later still.
  // Until then its arrival is at the old target, which must not end the move that has just begun: in the pass in which
  // the pulse begins, while the ramp's last report comes from before it ran the go-to, and while the ramp stands at
  // another target than the one now given, as when a new go-to begins just as the last one arrives. Only those passes
  // are left out, since a pulse that is still on would start an arrived go-to again.
  auto begins = go && !man.ZMINUS1_B("GOTO_OS_Z", go);
  auto notYetRun = previous(man["GOTO_CMD.B_ACTION"]) && !equal(Int(man["MAN_DMD.POS_SEL"]), kGoToPosition);
  auto atTarget = equal(Real(man["MAN_DMD_Z.ZMINUS1"]), Real(man["ENTR_SETPT_A_SW.A_SW"]));
  auto arrived = Bool(man["P_LIM_4_Z.ZMINUS1_B"]) && atTarget && !(begins || notYetRun);
  auto goTo = man.B_ACTION(
      "GOTO_CMD",
      {.on = {go}, .unless = {arrived, kDisabled, lowerKey, raiseKey}, .qualifier = tunable(kStored, 1, 8)});
  auto raise = man.B_ACTION("RAISE", {.on = {raiseKey},
                                      .unless = {kDisabled, lowerKey, goTo, man.NOT("RSE_CMD_NOT", raiseKey)},
                                      .qualifier = kStored});
  auto lower = man.B_ACTION(
      "LOWER",
      {.on = {lowerKey}, .unless = {kDisabled, raise, goTo, man.NOT("LWR_CMD_NOT", lowerKey)}, .qualifier = kStored});
  return {raise, lower, goTo};
}

// Enabling, like any movement, restarts the time after which an unattended manual demand ends by itself.
Bool enablePulse(const Sheet& enable, const Movement& movement, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto in = enable.sheet("IFACE_IN_HP_MAN");
  auto requested = enable.OR("OR_ENABLE", {in.B_NAME("ENABLE", tunable(false))});
  auto pulse = enable.B_ACTION("PLS_ON", {.on = {requested}, .qualifier = kPulse});

  enable.NOT("NO_MV", enable.OR("MV_REF", {movement.lower, movement.raise, movement.goTo, pulse}));
  in.A_NAME("NOMOV_DLY", tunable(120.0f, 10, 300));
  return pulse;
}

// Nothing governs the speed in manual, so it is allowed only inside the governor's range, and for a generator only on
// the grid.
Bool forbidden(const Sheet& enable, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto first = enable.in(R10, 6);
  auto in = first.sheet("IFACE_IN_HP_MAN");
  auto tripped = in.B_NAME("ANY_SD", "SHUTDOWNS.ANY_SD.B_NAME");
  auto speed = in.A_NAME("TURB_SPD", "MPU.TURB_SPD.A_NAME");
  auto tooSlow =
      first.A_COMPARE("LT_MIN_GOV", in["MIN_GOV.A_NAME"], {.atLeast = speed, .hysteresis = tunable(10.0f, -180, 180)});
  auto tooFast =
      first.A_COMPARE("GT_MAX_GOV", speed, {.atLeast = in["MAX_GOV.A_NAME"], .hysteresis = tunable(-1.0f, -180, 180)});

  auto onGrid = in.in(R10, 7).B_NAME("BOTH_BRKRS", "BRKR_LOGIC.BOTH_BRKRS.AND");
  auto offGrid = enable.AND("BOTH_BRKRS_NOT_AND", {enable.NOT("BOTH_BRKRS_NOT", onGrid), in["USE_GENSET.B_NAME"]});

  return enable.OR("OR_DISABLE", {in["DISABLE.B_NAME"], "HP_MAN_RAMP.NOT_USED.NOT", tripped,
                                  enable["START_COMP_NOT.NOT"], tooSlow, tooFast, offGrid, enable["SH_OFF.ONE_SHOT"]});
}

void latchEnabled(const Sheet& enable, const Bool& pulse, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto refused = forbidden(enable);
  auto enabled = enable.LATCH_R("ENABLED", {.set = pulse, .reset = refused});
  auto disabled = enable.in(R10, 9).NOT("DISABLED", enabled);

  auto out = enable.sheet("IFACE_OUT_HP_MAN");
  out.B_NAME("ENABLED", enabled);
  out.in(R10, 21).B_NAME("DISABLE", refused);
  out.in(R10, 21).B_NAME("DISABLED", disabled);
}

// Gives the demand of the last pass, since the ramp follows the select that it feeds.
Real rampDemand(const Sheet& man, const Movement& movement, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto leaving = man.in(R10, 19).B_NAME("SOFT_DIS", Bool(kDisabled) && "IFACE_IN_HP_MAN.MAN_CTRL.B_NAME");
  auto tracking = man.B_NAME("TRACK", kDisabled);
  auto valve = man.sheet("IFACE_IN_HP_MAN").A_NAME("LSS_OUT", "IFACE_OUT_VLV.LSS_OUT.A_NAME");
  auto demand = man.RAMP("MAN_DMD", {.positions = {{leaving, kOutOfSelect},
                                                   {tracking, valve},
                                                   {movement.lower, 0},
                                                   {movement.raise, 100},
                                                   {at(kGoToPosition, movement.goTo), man["ENTR_SETPT_A_SW.A_SW"]}},
                                     .rates = {{leaving, man["SOFT_DIS_RATE.MULTIPLY"]}, {tracking, kInstant}},
                                     .rate = "IFACE_IN_HP_MAN.MAN_RATE.A_NAME"});
  man.ZMINUS1_B("P_LIM_4_Z", demand["P_LIM_5"]);  // arrived at the entered demand
  return man.ZMINUS1("MAN_DMD_Z", demand);
}

// Once disabled, the demand stays in the select until another controller has taken the valve.
void offerDemand(const Sheet& man, const Real& demand, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto heldValve = man.sheet("IFACE_IN_HP_MAN").B_NAME("MAN_CTRL", "HP_DRIVER.LSS_SEL_6_Z.ZMINUS1_B");
  auto relieved = man.AND("DIS_AND", {kDisabled, man.NOT("MAN_CTRL_NOT", heldValve)});
  auto offered = man.A_SW("MAN_DMD_SW", relieved, {.on = kOutOfSelect, .off = demand});
  man.sheet("IFACE_OUT_HP_MAN").A_NAME("MAN_OUT", offered);
}

}  // namespace

void manualValveDemand(Diagram& diagram) {
  auto man = diagram.sheet("HP_MAN_RAMP");
  auto enable = diagram.sheet("HP_MAN_ENBL");

  const Movement movement = commandedMovement(man.in(R160, 66));
  latchEnabled(enable.in(R10, 7), enablePulse(enable.in(R160, 66), movement));
  offerDemand(man.in(R10, 9), rampDemand(man.in(R10, 20), movement));
}

}  // namespace kest::application
