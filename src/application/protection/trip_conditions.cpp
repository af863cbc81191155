// The causes of trips that need logic of their own: power-up, contacts, the emergency stop, actuators and breakers.
#include "generator/diagram.h"

namespace kest::application {
namespace {

void powerUp(const Sheet& logic, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto starting = logic.in(R10, 1).ONE_SHOT("PWR_UP_SD", True, {.length = tunable(0.8f, 0, 2)});
  logic.in(R10, 5).AND("PWRUP_SD", {starting, "S_ALARMS.S6.B_NAME"});
}

// The contacts are closed while all is well, so a broken wire trips too.
void externalContacts(const Sheet& logic, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (int k = 2; k <= 10; ++k) {
    logic.in(R10, k < 10 ? 5 : 6).NOT(fmt("NOT_TRIP{}", k), fmt("BI_MUX.EXT_TRIP_{}.B_NAME", k));
  }
}

// The key is ignored while the unit is tripped, and for a moment after.
void emergencyStop(const Sheet& logic, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto tripped = logic.DELAY("DLY_OFF", "SHUTDOWNS.ANY.LATCH_AE", {.off = tunable(0.1f, 0, 3)});
  logic.ZMINUS1_B("PSHBTN_Z", logic.B_SW("PUSHBUTTON", tripped, {.on = False, .off = "KESTK9T_IO.KEYPAD_K9T.ESTOP"}));
}

// A valve on the positioner network that has a current output in reserve is lost only when both have failed.
Bool lastingFault(const Sheet& logic, const std::string& valve, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool positioner = fmt("ACT_MUX.{}_FLT_RZVOUT.B_NAME", valve);
  const Bool current = fmt("ACT_MUX.{}_FLT_ACTOUT.B_NAME", valve);

  auto select = logic.in(R10, 21);
  auto both = select.AND(valve + "_BOTH", {positioner, current});
  auto networked =
      select.B_SW(valve + "_REDUND", fmt("CNFG_CAN1.REDUND_{}.OR", valve), {.on = both, .off = positioner});
  auto lost = select.B_SW(valve + "_FLTSW", fmt("CNFG_CAN1.{}_CAN.OR", valve), {.on = networked, .off = current});
  return logic.DELAY(valve + "_FLT_SD", select.ZMINUS1_B(valve + "_FLT_Z", lost), {.on = tunable(0.9f, 0, 5)});
}

// A tripped actuator draws no current, so its faults count only some time after the reset.
void actuatorFaults(const Sheet& logic, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto armed = logic.in(R20, 8).DELAY("SD_NOT_DLY", "SHUTDOWNS.NOT_SD.NOT", {.on = tunable(3.5f, 0, 5)});

  auto first = logic.AND("HP_FLT", {lastingFault(logic, "HP"), armed});
  logic.AND("HP_FLT_P", {first, "CNFG_DRIVER.USE_HP1_FLT_SD.B_NAME"});

  auto second = logic.AND("HP2_FLT", {armed, lastingFault(logic, "HP2"), "CNFG_DRIVER.HP2_USED.B_NAME"});
  logic.AND("HP2_FLT_P", {second, "CNFG_DRIVER.USE_HP2_FLT_SD.B_NAME"});
}

// A breaker is meant to open during a controlled stop.
void openedBreakers(const Sheet& logic, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto notStopping = logic.in(R160, 12).NOT("CTRL_SD_NT", "SPDC.Z01_STEP.SFC_STEP");
  logic.AND("USE_GEN", {notStopping, "BRKR_LOGIC.GEN_OP_PLS.AND", "CNFG_OPERATE.GEN_BRKR_OPN_TRIP.B_NAME"});
  logic.AND("USE_TIE", {"BRKR_LOGIC.TIE_OP_PLS.AND", "CNFG_OPERATE.TIE_BRKR_OPN_TRIP.B_NAME", notStopping});
}

}  // namespace

void tripConditions(Diagram& diagram) {
  auto logic = diagram.sheet("SD_LOGIC");
  powerUp(logic);
  externalContacts(logic);
  emergencyStop(logic.in(R10, 21));
  actuatorFaults(logic.in(R10, 5));
  openedBreakers(logic.in(R40, 14));
}

}  // namespace kest::application
