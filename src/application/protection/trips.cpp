// The forty causes that trip the turbine, and the list that latches them in their order of arrival.
#include <array>

#include "application/patterns/task_shares.h"
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Turns a table of causes into latched alarms and gathers these in one list that keeps their order
// of arrival. trips() walks the table, makes an alarm for each row in a 10 ms task, and hands the
// alarm to the list as an event with its label and, for external trips, the time of the contact.
// The list's output becomes ANY_SD, and its reset is held back by a pulse that the same output
// starts. The number ties a row to its alarm name, task and contact time, and the texts for the
// operator are gathered in row order, so numbers must go on matching positions.
struct Trip {
  int number;
  const char* name;
  Bool cause;
  Bool overridden = False;  // the trip is not raised while this is true
};

// A row without a fourth value is never overridden. The power-up pulse covers rows whose cause may
// be true before the inputs have settled, such as the contacts, which read as open until then.
// Rows 4 and 37 have override signals of their own, so the pulse does not hold them back.
std::vector<Trip> tripTable(const Bool& poweringUp) {
  return {
      {1, "External Trip Input 1", "CNFG_BI.ESD_BI01.B_NAME", poweringUp},
      {2, "Emergency Stop Button", "SD_LOGIC.PSHBTN_Z.ZMINUS1_B", poweringUp},
      {3, "Overspeed", "OSPD.OSPD_SD_OR.OR", poweringUp},
      {4, "All Speed Probes Failed", "MPU_OVRD.B_MPUS_FLD.AND", "SPEED_SIM.ENA__SIM.B_NAME"},
      {5, "HP Actuator Fault", "SD_LOGIC.HP_FLT_P.AND"},
      {6, "HP2 Actuator Fault", "SD_LOGIC.HP2_FLT_P.AND"},
      {7, "Aux Input Failed", "SD_LOGIC.USE_AUX.AND"},
      {8, "Power Up Trip", "SD_LOGIC.PWRUP_SD.AND"},
      {9, "Normal Shutdown Complete", "CNTRL_STOP.STP_CPLT.AND"},
      {10, "Trip Command from Modbus", "SIO1.MOD1_SW.B_SW"},
      {11, "Unit in Calibration Mode", "CALMODE.CALMODE.B_NAME"},
      {12, "Configuration Error", "CONF_LATCH.ANY.LATCH_AE", poweringUp},
      {13, "Tie Breaker Opened", "SD_LOGIC.USE_TIE.AND"},
      {14, "GEN Breaker Opened", "SD_LOGIC.USE_GEN.AND"},
      {15, "External Trip 2", "SD_LOGIC.NOT_TRIP2.NOT", poweringUp},
      {16, "External Trip 3", "SD_LOGIC.NOT_TRIP3.NOT", poweringUp},
      {17, "External Trip 4", "SD_LOGIC.NOT_TRIP4.NOT", poweringUp},
      {18, "External Trip 5", "SD_LOGIC.NOT_TRIP5.NOT", poweringUp},
      {19, "External Trip 6", "SD_LOGIC.NOT_TRIP6.NOT", poweringUp},
      {20, "External Trip 7", "SD_LOGIC.NOT_TRIP7.NOT", poweringUp},
      {21, "External Trip 8", "SD_LOGIC.NOT_TRIP8.NOT", poweringUp},
      {22, "External Trip 9", "SD_LOGIC.NOT_TRIP9.NOT", poweringUp},
      {23, "External Trip 10", "SD_LOGIC.NOT_TRIP10.NOT", poweringUp},
      {24, "HP Ramp at Max/No Speed", "HP_LIMTER.DLY_SDMAX.DELAY"},
      {25, "Actuator Scaling Min > Max", "CNFG_ACT.ACT_SCALE_SD.OR"},
      {26, "Selected PV 4 Level 2 TRIP", "AI_EVENT.PV4.TRIP_LVL2_OUT"},
      {27, "Selected PV 5 Level 2 TRIP", "AI_EVENT.PV5.TRIP_LVL2_OUT"},
      {28, "Selected PV 6 Level 2 TRIP", "AI_EVENT.PV6.TRIP_LVL2_OUT"},
      {29, "Inlet Stm Pressure Level2 TRIP", "AI_EVENT.INLET_PRESS.TRIP_LVL2_OUT"},
      {30, "EXH Stm Pressure Level2 TRIP", "AI_EVENT.EXH_PRESS.TRIP_LVL2_OUT"},
      {31, "Selected PV 1 Level 2 TRIP", "AI_EVENT.PV1.TRIP_LVL2_OUT"},
      {32, "Selected PV 2 Level 2 TRIP", "AI_EVENT.PV2.TRIP_LVL2_OUT"},
      {33, "Selected PV 3 Level 2 TRIP", "AI_EVENT.PV3.TRIP_LVL2_OUT"},
      {34, "Tunable Trip", "SHUTDOWNS.TUNABLE_TRIP_OR.OR"},
      {35, "Configuration Mode (IO Lock)", "MASTER.IO_LOCK.B_NAME"},
      {36, "Aux 2 Input Failed", "SD_LOGIC.USE_AUX2.AND"},
      {37, "Open Wire on MPUs", "CNFG_SPEED.OWT_TRIP_OS.ONE_SHOT", "UNIT_DEMO1.B_CMDS.LIST_5"},
      {38, "Selected PV 7 Level 2 TRIP", "AI_EVENT.PV7.TRIP_LVL2_OUT"},
      {39, "Selected PV 8 Level 2 TRIP", "AI_EVENT.PV8.TRIP_LVL2_OUT"},
      {40, "Trip cmd from Display/TeleScreen", "SD_LOGIC.ENA_DISP_TRIP.AND"},
  };
}

// In tasks of the 10 ms group.
constexpr std::array<TaskShare, 3> kTaskShares{{
    {.task = 4, .upTo = 2},
    {.task = 5, .upTo = 21},
    {.task = 6, .upTo = 40},
}};

// An external trip bears the time at which its contact opened, which is finer than the frame's.
std::optional<Time> contactTime(const Trip& trip) {
  // Trips 1 and 15 to 23 come from contacts, and external trip 1 stands apart from the other nine
  // in the table. Renumbering those rows means changing these limits too.
  constexpr int kExternalTrip2 = 15, kExternalTrip10 = 23;
  if (trip.number == 1) return Time("BI_MUX.BI_TRIP_TS01.T_SW");
  if (trip.number < kExternalTrip2 || trip.number > kExternalTrip10) return std::nullopt;
  // Trip 15 gives 15 - 15 + 2 = 2, hence TS02, and trip 23 gives TS10.
  return Time(fmt("BI_MUX.BI_TRIP_TS{02}.T_SW", trip.number - kExternalTrip2 + 2));
}

// A reset cannot clear the list in the first second of a trip, so that every rate group gets to see the trip.
Bool listReset(const Sheet& shutdowns, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Started by the list's own output, so the signal runs in a loop: the list trips, the pulse
  // begins, and the pulse blocks the reset of the list.
  auto justTripped = shutdowns.in(R10, 20).ONE_SHOT("SD_SHOOT", shutdowns["ANY.LATCH_AE"], {.length = 1.0f});
  // Only the list waits for the pulse. The single alarms in trips() take the reset signal
  // directly.
  return shutdowns.in(R20, 8).B_ACTION("DLY_SDREAC", {.on = {"RESET.RESET.B_NAME"}, .unless = {justTripped}});
}

}  // namespace

void trips(Diagram& diagram) {
  auto shutdowns = diagram.sheet("SHUTDOWNS").in(R10, 6);
  // The input is constantly True, so the pulse comes once, at the start, and lasts half a second
  // unless tuned. Its lower limit keeps it from being tuned away altogether.
  auto poweringUp = shutdowns.in(R10, 4).ONE_SHOT("PWR_UP_OVRD", True, {.length = tunable(0.5f, 0.01, 5)});

  std::vector<Event> events;
  Texts names;
  for (const Trip& trip : tripTable(poweringUp)) {
    // The number picks the task: trips 1 and 2 run in task 4, 3 to 21 in task 5, and 22 to 40 in
    // task 6. A trip numbered above 40 needs a larger last share.
    auto latched = shutdowns.in(R10, taskOf(kTaskShares, trip.number))
                       .B_ALARM(fmt("SD_{02}", trip.number), trip.cause,
                                {.reset = "RESET.RESET.B_NAME", .overridden = trip.overridden});
    // The event bears the numbered label, such as "TRIP_15:  External Trip 2", while the
    // operator's text is the bare name.
    events.push_back({trip.number, latched, fmt("TRIP_{02}:  {}", trip.number, trip.name), contactTime(trip)});
    names.push_back(text(trip.name));
  }

  // listReset() refers to this block by name while its inputs are still being put together, so the
  // name ANY must agree in both places.
  auto tripped = shutdowns.LATCH_AE("ANY",
                                    {.number = 1,
                                     .clock = "KESTK9T_IO.RTC.TOD",
                                     .reset = listReset(shutdowns),
                                     .acknowledge = shutdowns["ACKNOWLEDG.OR"],
                                     .firstOutReset = tunable(false)},
                                    events);
  // This name is what the trip record reads to learn that the unit is tripped.
  shutdowns.B_NAME("ANY_SD", tripped);

  // The operator is shown the first cause of the latest trip, also after its reset.
  shutdowns.in(R160, 89).S_MUX_N("SD_FO_NOW", shutdowns["LAST_5_SD.I_OUT_1"], names);
}

}  // namespace kest::application
