// Each trip, raised from its real cause on a turbine that the controller is driving.
#include "turbine_fixture.h"

namespace kest {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(Turbine, TripsAndAlarmsReachTheEventLogInOrder) {
  commission("");
  include("include/reset.kest");
  play("run 3");
  // Commissioning and the first reset write lines of their own, so their number is kept and only
  // what follows it is compared. The count is signed because it is added to an iterator below.
  const auto before = std::ssize(logged(""));

  // Each cause gets a second of its own, so that its event is logged before the next arrives.
  // External trip 1 comes while the emergency stop is still latched and is logged all the same.
  // Every cause is back to normal before the reset that follows, which can then clear all events.
  play(
      "set board.estop 1; run 1; set board.estop 0; set ALARMS.TUNABLE_ALARM.IN 1; run 1;"
      "set ALARMS.TUNABLE_ALARM.IN 0; set board.contact.1 0; run 1; set board.contact.1 1;"
      "set SHUTDOWNS.ACKNOWLEDG.IN_2 1; run 1");
  include("include/reset.kest");
  play("run 3");

  // An empty part is found in every line, so this is the whole log. Dropping the first lines
  // relies on the log only growing at its end.
  auto lines = logged("");
  lines.erase(lines.begin(), lines.begin() + before);
  EXPECT_THAT(lines, ElementsAre("SHUTDOWNS.ANY.SEL_2,TRIP_02:  Emergency Stop Button,,500",
                                 "ALARMS.ANY.SEL_82,Tunable Alarm,,500", "ALARMS.ANY,Acknowledge command activated,,1",
                                 "SHUTDOWNS.ANY.SEL_1,TRIP_01:  External Trip Input 1,,500",
                                 "SHUTDOWNS.ANY,Acknowledge command activated,,1",
                                 "ALARMS.ANY,Reset command activated,,1", "ALARMS.ANY,All events cleared,,1",
                                 "SHUTDOWNS.ANY,Reset command activated,,1", "SHUTDOWNS.ANY,All events cleared,,1"));
  EXPECT_THAT(logged("CONF_LATCH"), ElementsAre());  // though the factory settings had four errors
}

enum class Stage { Ready, Idle, Rated };

// One row of the table. The number is compared with FIRST_ALM and builds the SEL_ name, and the
// name must be the very text shown on the display and in the log. Settings and cause are console
// commands for play(), separated by semicolons. Rows are filled by position, so the order of the
// fields matters.
struct Trip {
  int number;
  std::string name;
  std::string settings;
  std::string cause;
  // Counted from the end of the cause, so waits within the cause come on top.
  int seconds = 1;  // by which it has tripped
  Stage stage = Stage::Idle;
  host::BoardFaults faults = {};  // which come with the cause
};

void PrintTo(const Trip& trip, std::ostream* out) { *out << trip.name; }

// For k = 2 this is trip 15 on contact 10, given function 33; for k = 10 it is trip 23 on contact
// 18, given function 41. The contact is closed among the settings, so that opening it later is the
// event.
Trip externalTrip(int k) {
  const std::string contact = std::to_string(8 + k);
  return {
      13 + k, "External Trip " + std::to_string(k),
      "set CNFG_BI.BI_" + contact + ".QT_BI_FUNCT " + std::to_string(31 + k) + "; set board.contact." + contact + " 1",
      "set board.contact." + contact + " 0"};
}

// The input rises from 50 % to 75 %, past the monitor's second level, and stays there for its delay of 2 s.
Trip monitorTrip(int number, const std::string& name, const std::string& monitor, int inputFunction) {
  // On a 4 to 20 mA signal, 12 mA is 50 % and 16 mA is 75 %. The cause ends after 1.9 s with the
  // unit still untripped, which shows that the delay is not cut short; the default limit of 1 s
  // then lets the trip come no later than 2.9 s after the step.
  return {number, name,
          "set CNFG_AI.AI_04.QT_AI_FUNCT " + std::to_string(inputFunction) + "; set board.analog_in.4 12;" +
              "set AI_EVENT." + monitor + ".QT_USE_SP2 1; set AI_EVENT." + monitor + ".QT_TRIP_SP2 1",
          "set board.analog_in.4 16; run 1.9; expect SHUTDOWNS.ANY.LATCH_AE == 0"};
}

Trip selectedValueTrip(int number, int k) {
  const std::string n = std::to_string(k);
  // The function numbers have a gap: k = 1 to 3 give 24 to 26, and k = 4 to 8 give 29 to 33. The
  // same number goes to the analog input and to QT_PVk, which ties the monitor to that input.
  const int function = k <= 3 ? 23 + k : 25 + k;  // Signal Monitoring #k
  Trip trip = monitorTrip(number, "Selected PV " + n + " Level 2 TRIP", "PV" + n, function);
  trip.settings += "; set AI_EVENT.QT_PV" + n + " " + std::to_string(function);
  return trip;
}

// The loop limits the valve, its input being above its setpoint, when the wire of that input breaks.
Trip auxiliaryTrip(int number, const std::string& name, const std::string& loop, int inputFunction) {
  // It begins with a semicolon because it is joined on after other commands: for AUX the first
  // joint reads "; set CNFG_AUX.QT_USE_AUX 1".
  const std::string set = "; set CNFG_" + loop + ".QT_";
  // The input starts at 8 mA, 25 %, below the setpoint of 50, and rises to 13 mA, about 56 %. The
  // loop has up to 60 s to take control before the current drops to 0; the limit of 1 s for the
  // trip starts only after that.
  return {
      number,
      name,
      "set CNFG_AI.AI_04.QT_AI_FUNCT " + std::to_string(inputFunction) + "; set board.analog_in.4 8" + set +
          "USE_AUX 1" + set + "SP_INI 50" + set + "AI_FLT_SD 1",
      "set board.analog_in.4 13; until IFACE_OUT_" + loop + ".AUX_IN_CONTROL.B_NAME == 1 60; set board.analog_in.4 0",
      1,
      Stage::Rated};
}

Trip breakerTrip(int number, const std::string& name, const std::string& breaker, int contact) {
  // Both breakers are closed and hold for 10 s on the grid without a trip. Then the grid is lost
  // and one contact opens with no time between, and only the breaker under test has its opening
  // set to trip.
  return {number,
          name,
          "set CNFG_OPERATE.QT_USE_GEN 1; set CNFG_BI.BI_05.QT_BI_FUNCT 5; set CNFG_BI.BI_06.QT_BI_FUNCT 6;"
          "set board.contact.6 1; set CNFG_OPERATE.QT_" +
              breaker + "_BRKR_OPN_TRIP 1",
          "set plant.on_grid 1; set board.contact.5 1; run 10; expect SHUTDOWNS.ANY.LATCH_AE == 0;"
          "set plant.on_grid 0; set board.contact." +
              std::to_string(contact) + " 0",
          1,
          Stage::Rated};
}

// Trips 8, 11 and 35 come only to a unit that is shut down, and are in scenarios/protection/. Trip 10 is tested
// with Modbus, and the causes of trip 5 that lie in a positioner are in positioner_control_test.cpp.
std::vector<Trip> trips() {
  // The actuators are the last two current outputs. These indexes are bit positions in the
  // openLoop mask below.
  constexpr int kSecondActuator = drivers::kCurrentOutputs - 1;
  constexpr int kFirstActuator = kSecondActuator - 1;
  // An empty cause means that the board fault alone brings the trip, as in 5 and 6. Where a row
  // names no seconds, stage or faults, the defaults of Trip hold: 1 s, Idle and no fault.
  std::vector<Trip> table = {
      {1, "External Trip Input 1", "",
       "set board.contact.1 0; run 0.02; expect board.relay.1 == 0; run 0.01; expect board.actuator.1 == 0"},
      {2, "Emergency Stop Button", "", "set board.estop 1"},
      {3, "Overspeed", "", "set plant.speed 3350", 1, Stage::Rated},
      {4, "All Speed Probes Failed", "", "set plant.probe_lost.1 1"},
      {5, "HP Actuator Fault", "", "", 3, Stage::Idle, {.openLoop = 1 << kFirstActuator}},
      {6,
       "HP2 Actuator Fault",
       "set CNFG_ACT.ACT_02.QT_ACT_FUNCT 3",
       "",
       3,
       Stage::Idle,
       {.openLoop = 1 << kSecondActuator}},
      auxiliaryTrip(7, "Aux Input Failed", "AUX", 8),
      {9, "Normal Shutdown Complete", "set CNFG_OPERATE.QT_CSD_TRIP 1",
       "set IFACE_IN_START.CNTRL_ST.IN 1; run 1; set IFACE_IN_START.CNTRL_ST.IN 0", 200, Stage::Rated},
      {12, "Configuration Error", "", "set CNFG_SETPT.QT_OST_LIMIT 3200; set MASTER.ENBL_CNFG.IN_2 1", 2, Stage::Ready},
      breakerTrip(13, "Tie Breaker Opened", "TIE", 6),
      breakerTrip(14, "GEN Breaker Opened", "GEN", 5),
      {24, "HP Ramp at Max/No Speed", "set IFACE_IN_VLV.SD_AT_MAX.IN 1",
       "set plant.probe_lost.1 1; set START.START.IN_3 1", 200, Stage::Ready},
      {25, "Actuator Scaling Min > Max", "", "set CNFG_ACT.ACT_01.QT_MIN_RNG0 20; set MASTER.ENBL_CNFG.IN_2 1", 2,
       Stage::Ready},
      monitorTrip(29, "Inlet Stm Pressure Level2 TRIP", "INLET_PRESS", 12),
      monitorTrip(30, "EXH Stm Pressure Level2 TRIP", "EXH_PRESS", 18),
      {34, "Tunable Trip", "", "set SHUTDOWNS.TUNABLE_TRIP.IN 1"},
      auxiliaryTrip(36, "Aux 2 Input Failed", "AUX2", 10),
      {37, "Open Wire on MPUs", "", "set START.START.IN_3 1", 10, Stage::Ready, {.openProbeWire = 1}},
      {40, "Trip cmd from Display/TeleScreen", "set SD_LOGIC.ENA_DISP_SD.IN 1", "set SD_LOGIC.DISP_TRIP.TRIGGER 1"},
  };
  // Adds trips 15 to 23. It starts at 2 because external input 1 is trip 1, with a row of its own
  // above.
  for (int k = 2; k <= 10; ++k) table.push_back(externalTrip(k));
  int k = 0;
  // The place in this list gives the selected value: 31 to 33 belong to values 1 to 3, 26 to 28 to
  // 4 to 6, and 38 and 39 to 7 and 8. Sorting the list would pair them wrongly.
  for (int number : {31, 32, 33, 26, 27, 28, 38, 39}) table.push_back(selectedValueTrip(number, ++k));
  return table;
}

class TurbineToTrip : public Turbine {
 protected:
  // Call it after commission(), which restarts the controller with the settings under test.
  void reach(Stage stage) {
    switch (stage) {
      case Stage::Ready: include("include/reset.kest"); return play("run 5");
      case Stage::Idle: include("include/start.kest"); return play("until plant.speed > 500 100");
      case Stage::Rated: return include("include/run_to_rated.kest");
    }
  }
};

class EachTrip : public TurbineToTrip, public testing::WithParamInterface<Trip> {};

TEST_P(EachTrip, IsFirstOutAndDropsTheOutputs) {
  const Trip& trip = GetParam();
  const std::string number = std::to_string(trip.number);
  commission(trip.settings);
  reach(trip.stage);
  // Shows the outputs live and no trip latched, so that the zeros checked later are the work of
  // this trip.
  play("expect SHUTDOWNS.ANY.LATCH_AE == 0; expect board.relay.1 == 1; expect board.actuator.1 > 3.9");

  // The faults go in before the cause because some causes need them there: trip 37 comes from a
  // start command given with the probe wire already open.
  unit.controller.board.setFaults(trip.faults);
  // An empty cause yields no line in play(), so nothing is executed and no time passes.
  play(trip.cause);
  play("until SHUTDOWNS.ANY.LATCH_AE == 1 " + std::to_string(trip.seconds));
  play("expect SHUTDOWNS.ANY.FIRST_ALM == " + number);
  play("run 0.03; expect board.relay.1 == 0; expect board.actuator.1 == 0");

  play("run 1; expect SHUTDOWNS.SD_FO_NOW.S_MUX_N_1 == \"" + trip.name + "\"");
  // The comma after the number keeps SEL_1 from matching SEL_15. The log pads numbers to two
  // digits, as in "TRIP_02:", and "2:" is found within that too.
  EXPECT_THAT(logged("SHUTDOWNS.ANY.SEL_" + number + ","), testing::Contains(HasSubstr(number + ":  " + trip.name)));
}

// The trip number becomes the test's name, so no number may occur twice in the table.
INSTANTIATE_TEST_SUITE_P(Trips, EachTrip, testing::ValuesIn(trips()),
                         [](const auto& row) { return std::to_string(row.param.number); });

// With a second probe, an open wire found on the first at a start raises its alarm and no trip.
TEST_F(TurbineToTrip, AnOpenWireOnOneOfTwoProbesIsAnAlarm) {
  commission("set CNFG_SPEED.SPD2_USED.IN 1; set CNFG_SPEED.SPD2_MAXSPD.IN 4000");
  reach(Stage::Ready);
  unit.controller.board.setFaults({.openProbeWire = 1});
  // The same fault and start command as in the row of trip 37, which trips on it with a single
  // probe. The 2 s more give a late trip time to show itself.
  play("set START.START.IN_3 1; until ALARMS.ANY.SEL_100 == 1 10");
  play("run 2; expect ALARMS.ANY.SEL_101 == 0; expect SHUTDOWNS.ANY.LATCH_AE == 0");
}

struct Release {
  int trip;
  bool released;
};

void PrintTo(const Release& row, std::ostream* out) { *out << "trip " << row.trip; }

// A self-powered actuator takes its oil from the turbine. Once a trip has lasted 20 s with the speed at or below 20 %
// of minimum governor, 560 rpm, it is released to the set opening of 5 %; but not after an overspeed, nor after a trip
// that leaves the speed in doubt.
class SelfPoweredActuator : public TurbineToTrip, public testing::WithParamInterface<Release> {};

TEST_P(SelfPoweredActuator, IsReleasedAfterATripOnlyOnASpeedItCanTrust) {
  const auto [number, released] = GetParam();
  // The table needs a name of its own, because the reference taken from it below is used to the
  // end of the test.
  const auto rows = trips();
  // The result is used without a check for the end, so each number in a Release must have a row in
  // trips().
  const Trip& trip = *std::ranges::find(rows, number, &Trip::number);
  commission(trip.settings + "; set IFACE_IN_VLV.SELF_PWACT.IN 1; set IFACE_IN_START.SELFPWRPCT.IN 5");
  reach(trip.stage);
  play("expect DRVR_SCALE.SELFPWRACT_OK.AND == 1; expect SHUTDOWNS.ANY.LATCH_AE == 0");

  unit.controller.board.setFaults(trip.faults);
  play(trip.cause);
  play("until SHUTDOWNS.ANY.LATCH_AE == 1 " + std::to_string(trip.seconds));
  play("expect SHUTDOWNS.ANY.FIRST_ALM == " + std::to_string(number));
  // 500 rpm lies below the 560 rpm limit, and 21 s outlasts the delay of 20 s. The speed is that
  // of the plant model, so the wait also ends when the controller has lost its probes.
  play("until plant.speed < 500 600; run 21");
  play("expect DRVR_SCALE.SLF_PWR_GO.AND == " + std::to_string(int{released}));
  // An opening of 5 % is 4 + 0.05 x 16 = 4.8 mA. Without release the demand is 0, and the bound
  // admits both 4 mA and no current at all.
  play(released ? "expect IFACE_OUT_VLV.HP_DMD.A_NAME == 5; expect board.actuator.1 == 4.8 0.01"
                : "expect IFACE_OUT_VLV.HP_DMD.A_NAME == 0; expect board.actuator.1 <= 4.01");
}

INSTANTIATE_TEST_SUITE_P(Trips, SelfPoweredActuator,
                         testing::Values(Release{34, true}, Release{3, false}, Release{4, false}, Release{37, false}),
                         [](const auto& row) { return std::to_string(row.param.trip); });

}  // namespace
}  // namespace kest
