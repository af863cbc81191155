// The coils with which a Modbus master trips the turbine and acknowledges alarms.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Set by each new alarm, and cleared by the master's acknowledge.
void alarmFlag(const Sheet& link, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto newAlarm = link.sheet("SIO_1").AND("SET_ALM", {"ALARMS.ANY_ALM.B_NAME", "ALARMS.ANY.HORN"});
  link.LATCH("CTC_LTCH", {.set = link.ONE_SHOT("ALRM_SET", newAlarm, {.length = 1.0f}),
                          .reset = link.ONE_SHOT("ALRM_ACKN", "MOD.MOD1.BW_V_42", {.length = 1.0f})});
}

// Coil 1 trips. As an option it only arms the trip for 5 s, within which coil 2 must confirm it.
void tripCommand(const Sheet& link, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool modbusUsed = "MOD.USE_MOD.B_NAME";
  const Bool alsoInLocal = link["LOCAL_TRIP.B_NAME"];
  auto port = link.sheet("S_PORT_1");
  // Whether the link may trip, and how, is set at the machine: a tool session could otherwise take the trip away.
  auto allowed = link.B_NAME("MOD1_SD", port.B_NAME("S4", tunable(true).consoleOnly()));
  auto twoSteps = link.B_NAME("USE_ESD1", port.B_NAME("S5", tunable(false).consoleOnly()));

  auto asked = link.B_SW("SD_SW", alsoInLocal,
                         {.on = link.AND("MOD1_B_V_1", {allowed, "MOD.MOD1.BW_V_1", modbusUsed}),
                          .off = link.AND("M1_BW_1", {"MOD_BW.BW_CMD.SEL_1", allowed})});
  auto mayConfirm = link.B_SW("MD_TRP_LCL", alsoInLocal, {.on = modbusUsed, .off = "RMT_LOCAL.ANY_MOD_EN.OR"});
  auto confirmed = link.AND("MOD1_ESD", {link.ONE_SHOT("MOD1_OS", asked, {.length = 5.0f}),
                                         link.AND("M1_BW_2", {"MOD.MOD1.BW_V_2", mayConfirm})});
  link.B_SW("MOD1_SW", twoSteps, {.on = confirmed, .off = asked});
}

}  // namespace

void modbusTrip(Diagram& diagram) {
  auto link = diagram.sheet("SIO1").in(R160, 89);
  alarmFlag(link);
  tripCommand(link);
  link.DELAY("DLY_RST_MD", "PWR_UP_MSG.RUN_PRGM.ONE_SHOT", {.on = 0.16f});
}

}  // namespace kest::application
