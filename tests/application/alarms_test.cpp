// Each alarm that a setting or a board input can raise, from its cause to the list, the log and the reset.
#include "turbine_fixture.h"

namespace kest {
namespace {

using testing::ElementsAre;

std::string str(int n) { return std::to_string(n); }

std::string str(double x) {
  std::ostringstream out;
  out << x;
  return out.str();
}

std::string padded(int n, int width) {
  std::string digits = str(n);
  return std::string(width - std::min<int>(width, std::ssize(digits)), '0') + digits;
}

struct Alarm {
  int number;
  std::string text;
  std::string settings;  // adopted at a restart
  std::string cause;
  std::string removal;
  int seconds = 1;   // by which the cause has raised it
  double quiet = 0;  // seconds for which the cause alone raises nothing yet
};

void PrintTo(const Alarm& alarm, std::ostream* out) { *out << alarm.text; }

// The second actuator drives a second valve, which makes the inputs of that valve and actuator valid.
constexpr const char* kSplitValve = "set CNFG_ACT.ACT_02.QT_ACT_FUNCT 3;";

// A generator, whose breakers are on contacts 5 and 6. Its load, synchronising and load-sharing signals are read from
// an analog input where their source is set to 2.
constexpr const char* kGenerator =
    "set CNFG_OPERATE.QT_USE_GEN 1; set CNFG_BI.BI_05.QT_BI_FUNCT 5; set CNFG_BI.BI_06.QT_BI_FUNCT 6;";
constexpr const char* kCascade =
    "set CNFG_CASC.QT_USE_CASC 1; set CNFG_CASC.QT_SPD_SP_MIN 2800; set CNFG_CASC.QT_SPD_SP_MAX 3150;";
// The isolated controller needs an output for its demand.
constexpr const char* kIsolated = "set IFACE_IN_ISOL.QT_USE_ISO 1; set CNFG_AO.AO_01.QT_AO_FUNCT 24;";

// Analog input 2, healthy, with a function that the one on input 1 needs.
std::string secondInput(int function) {
  return "set CNFG_AI.AI_02.QT_AI_FUNCT " + std::to_string(function) + "; set board.analog_in.2 12;";
}

// Analog input 1 carries the function, and fails when its current drops to nothing. The option makes the function
// valid.
Alarm failedInput(int number, const std::string& text, int function, const std::string& option = "") {
  return {number, text, option + "; set CNFG_AI.AI_01.QT_AI_FUNCT " + str(function) + "; set board.analog_in.1 12",
          "set board.analog_in.1 0", "set board.analog_in.1 12"};
}

// Contact 8 reports the fault of a current-to-pressure converter, which counts while the unit is not shut down.
Alarm converterFault(int number, const std::string& text, int function, const std::string& option = "") {
  return {number, text, option + "set CNFG_BI.BI_08.QT_BI_FUNCT " + str(function), "set board.contact.8 1",
          "set board.contact.8 0"};
}

Alarm externalAlarm(int k) {
  const int contact = 10 + k;
  return {31 + k, "External alarm # " + str(k), "set CNFG_BI.BI_" + padded(contact, 2) + ".QT_BI_FUNCT " + str(41 + k),
          "set board.contact." + str(contact) + " 1", "set board.contact." + str(contact) + " 0"};
}

// A monitor of a manual value, enabled at standstill. Its levels are 60 and 70, with 3 of hysteresis below them; the
// value has to stay past a level for 2 s.
Alarm monitorLevel(int number, const std::string& text, const std::string& monitor, int level) {
  const std::string set = "set AI_EVENT." + monitor + ".QT_";
  return {number,
          text,
          set + "USE_SP1 1;" + set + "USE_SP2 1;" + set + "SPEED_ENA -1;" + set + "SPDENA_HYSTER 0",
          "set AI_EVENT." + monitor + "_VAL.IN_1 " + (level == 1 ? "60" : "70"),
          "set AI_EVENT." + monitor + "_VAL.IN_1 " + (level == 1 ? "56.9" : "56"),
          3,
          1.9};
}

// The pressure monitors read analog input 1, whose 4 to 20 mA span 0 to 100.
Alarm pressureLevel(int number, const std::string& text, const std::string& monitor, int function, int level) {
  Alarm alarm = monitorLevel(number, text, monitor, level);
  alarm.settings += "; set CNFG_AI.AI_01.QT_AI_FUNCT " + str(function) + "; set board.analog_in.1 12";
  alarm.cause = std::string("set board.analog_in.1 ") + (level == 1 ? "14" : "16");
  alarm.removal = "set board.analog_in.1 12";
  return alarm;
}

// With the check on, the valve's feedback on analog input 1 reads 50 % while the unit, not started, demands nothing. A
// difference above 5 % has to last 5 s, counted in passes of 0.16 s: it raises the alarm in its 33rd pass.
Alarm positionDifference(int number, const std::string& text, const std::string& valve, int function,
                         const std::string& option = "") {
  return {number,
          text,
          option + "set ALM_LOGIC.QT_ENA_" + valve + "_DIFF 1; set CNFG_AI.AI_01.QT_AI_FUNCT " + str(function) +
              "; set board.analog_in.1 4.4",
          "set board.analog_in.1 12",
          "set board.analog_in.1 4.4",
          7,
          5};
}

std::vector<Alarm> alarms() {
  std::vector<Alarm> table = {
      failedInput(3, "Remote Spd Input Failed", 2, "set CNFG_SETPT.CONFIG_I.IN_1 2"),
      failedInput(4, "Sync Input Failed", 3, kGenerator + std::string("set CNFG_OPERATE.CONFIG_I.IN_4 2")),
      failedInput(5, "Load Share Input Failed", 4, kGenerator + std::string("set CNFG_OPERATE.CONFIG_I.IN_6 2")),
      failedInput(6, "KW Load Input Failed", 5, kGenerator + std::string("set CNFG_OPERATE.CONFIG_I.IN_2 2")),
      failedInput(7, "Cascade Input Failed", 6, kCascade),
      failedInput(8, "Remote Casc Input Failed", 7,
                  kCascade + std::string("set CNFG_CASC.QT_USE_RMT_SP 1;") + secondInput(6)),
      failedInput(9, "AUX Input Failed", 8, "set CNFG_AUX.QT_USE_AUX 1"),
      failedInput(10, "Remote AUX Input Failed", 9,
                  "set CNFG_AUX.QT_USE_AUX 1; set CNFG_AUX.QT_USE_RMT_SP 1;" + secondInput(8)),
      failedInput(11, "AUX2 Input Failed", 10, "set CNFG_AUX2.QT_USE_AUX 1"),
      failedInput(12, "Remote AUX2 Input Failed", 11,
                  "set CNFG_AUX2.QT_USE_AUX 1; set CNFG_AUX2.QT_USE_RMT_SP 1;" + secondInput(10)),
      failedInput(13, "Inlet Press Input Failed", 12),
      failedInput(14, "IH-A Input press AI FLT", 13),
      failedInput(15, "IH-B Input press AI FLT", 14, kSplitValve),
      failedInput(16, "Feed-forward input failed", 15,
                  "set CNFG_OPERATE.QT_USE_FEED_FORWARD 1; set CNFG_OPERATE.QT_FF_CASCADE_ONLY 0"),
      failedInput(17, "Remote Droop Fault", 16, kGenerator),
      // A remote load setpoint needs droop on the generator's load, measured on input 2.
      failedInput(18, "Remote KW Setpoint Failed", 17,
                  kGenerator +
                      std::string("set CNFG_OPERATE.QT_USE_KW_DROOP 1; set CNFG_OPERATE.CONFIG_I.IN_2 2;"
                                  "set CNFG_AI.AI_02.QT_AI_HI 6000; set CNFG_SETPT.CONFIG_I.IN_1 3;") +
                      secondInput(5)),
      failedInput(19, "Exhaust Press Input Failed", 18),
      failedInput(
          20, "Spare_020", 19,
          "set CNFG_START.QT_IDLE_RATED_SEQ 0; set CNFG_START.QT_AUTO_SEQ 1; set CNFG_START.CONFIG_A.IN_25 3000"),
      failedInput(21, "HP Valve Feedback Failed", 20),
      failedInput(22, "HP2 Valve Feedback Failed", 21, kSplitValve),
      failedInput(23, "Isolated PID PV Failed", 22, kIsolated),
      failedInput(24, "Rem SP Isolated PID Failed", 23,
                  kIsolated + std::string("set IFACE_IN_ISOL.QT_USE_RMT_ISO 1;") + secondInput(22)),
      failedInput(25, "Customer Input #1 Failed", 24),
      failedInput(26, "Customer Input #2 Failed", 25),
      failedInput(27, "Customer Input #3 Failed", 26),
      failedInput(28, "Start Temperature 1 Failed", 27),
      failedInput(29, "Start Temperature 2 Failed", 28),
      failedInput(30, "spare_flt_ai_funct29", 34),
      failedInput(31, "spare_flt_ai_funct30", 35),
      converterFault(41, "IH-act1 Failed from BI", 52),
      converterFault(42, "IH-act2 Failed from BI", 53, kSplitValve),
      {56, "Turbine Tripped", "set QT_ALARMS.S1 1", "set board.contact.1 0", "set board.contact.1 1"},
      positionDifference(69, "HP Valve Pos Fdbk Diff ALM", "HP", 20),
      positionDifference(70, "HP2 Valve Pos Fdbk Diff ALM", "HP2", 21, kSplitValve),
      pressureLevel(72, "Inlet Steam Pressure Lvl1 ALM", "INLET_PRESS", 12, 1),
      pressureLevel(73, "Inlet Steam Pressure Lvl2 ALM", "INLET_PRESS", 12, 2),
      pressureLevel(74, "Exh Steam Pressure Lvl1 ALM", "EXH_PRESS", 18, 1),
      pressureLevel(75, "Exh Steam Pressure Lvl2 ALM", "EXH_PRESS", 18, 2),
      {82, "Tunable Alarm", "", "set ALARMS.TUNABLE_ALARM.IN 1", "set ALARMS.TUNABLE_ALARM.IN 0"},
      // The run hours are preset to the interval, and, once the window of that preset has closed after 5 s, away from
      // it. Only the service reset takes the maintenance alarm back.
      {93, "Turbine Maintenance Interval Alm", "set QT_ALM_LOGIC.ENA_MAINT_ALM 1",
       "set COND_MON.QT_TRUNSET 15000; set COND_MON.QT_REWRITE_NV 1",
       "set COND_MON.QT_TRUNSET 0; set COND_MON.QT_REWRITE_NV 1; set QT_ALM_LOGIC.SERVONLY_RSET.IN_1 1", 6},
      {96, "Spare_96", "", "set ALARMS.UNUSED.IN 1", "set ALARMS.UNUSED.IN 0"},
  };
  for (int k = 1; k <= 9; ++k) table.push_back(externalAlarm(k));
  int number = 76;
  for (int pv = 1; pv <= 8; ++pv) {
    for (int level = 1; level <= 2; ++level) {
      const std::string monitor = "PV" + str(pv);
      table.push_back(monitorLevel(number, "Selected PV " + str(pv) + " Level " + str(level) + " ALM", monitor, level));
      number = number == 81 ? 105 : number + 1;
    }
  }
  for (int k = 4; k <= 8; ++k) table.push_back(failedInput(111 + k, "Customer Input #" + str(k) + " Failed", 25 + k));
  return table;
}

class EachAlarm : public Turbine, public testing::WithParamInterface<Alarm> {};

TEST_P(EachAlarm, LatchesUntilAResetFindsItsCauseGone) {
  const Alarm& alarm = GetParam();
  const std::string selected = "ALARMS.ANY.SEL_" + str(alarm.number);
  commission(alarm.settings);
  include("include/reset.kest");
  play("run 1; expect " + selected + " == 0");
  const auto before = std::ssize(logged(selected + ","));

  // Its override holds it back, and lets it in at once when cleared.
  play("set ALARMS.ALM_" + padded(alarm.number, 3) + ".OVRD 1;" + alarm.cause);
  play("run " + str(alarm.seconds + 1) + "; expect " + selected + " == 0");
  play("set ALARMS.ALM_" + padded(alarm.number, 3) + ".OVRD 0; run 0.2; expect " + selected + " == 1");
  auto lines = logged(selected + ",");
  lines.erase(lines.begin(), lines.begin() + before);
  EXPECT_THAT(lines, ElementsAre(selected + "," + alarm.text + ",,500"));

  include("include/reset.kest");
  play("expect " + selected + " == 1");
  play(alarm.removal);
  play("run 1; expect " + selected + " == 1");
  include("include/reset.kest");
  play("expect " + selected + " == 0");

  // Without the override, the cause alone raises it.
  play(alarm.cause);
  if (alarm.quiet > 0) play("run " + str(alarm.quiet) + "; expect " + selected + " == 0");
  play("until " + selected + " == 1 " + str(alarm.seconds));
}

INSTANTIATE_TEST_SUITE_P(Alarms, EachAlarm, testing::ValuesIn(alarms()),
                         [](const auto& row) { return std::to_string(row.param.number); });

struct Horn {
  double acknowledgeDelay;  // seconds
  int passes;               // of 40 ms in which the list's horn sounds
  int pulse;                // seconds of the horn pulse
  bool factorySet = false;  // both lengths left as they come
};

class EachHorn : public Turbine, public testing::WithParamInterface<Horn> {};

TEST_P(EachHorn, SoundsUntilTheListAcknowledgesItself) {
  const Horn& horn = GetParam();
  commission("");
  include("include/reset.kest");
  if (!horn.factorySet) {
    play("set ALARMS.ACK_D.DLY_TIME " + str(horn.acknowledgeDelay) + "; set ALARMS.ANY_HORN_ONE_SHOT.DLY_TIME " +
         str(horn.pulse));
  }
  play("run 1");
  play("expect ALARMS.ANY_HORN_ONE_SHOT.R_TIME == " + str(horn.pulse));

  play("set ALARMS.TUNABLE_ALARM.IN 1; until ALARMS.ANY.HORN == 1 0.5");
  play("run " + str(0.04 * (horn.passes - 1) + 0.02) + "; expect ALARMS.ANY.HORN == 1");
  play("run 0.04; expect ALARMS.ANY.HORN == 0; expect ALARMS.ANY_HORN_ONE_SHOT.ONE_SHOT == 1");
  play("run " + str(horn.pulse - 0.04 * horn.passes - 0.1) + "; expect ALARMS.ANY_HORN_ONE_SHOT.R_TIME == 0");
  play("expect ALARMS.ANY_HORN_ONE_SHOT.ONE_SHOT == 1; run 0.2; expect ALARMS.ANY_HORN_ONE_SHOT.ONE_SHOT == 0");
  EXPECT_THAT(logged("ALARMS.ANY,Acknowledge"), ElementsAre("ALARMS.ANY,Acknowledge command activated,,1"));

  // A second alarm sounds it afresh.
  play("set ALARMS.UNUSED.IN 1; until ALARMS.ANY.HORN == 1 0.5; expect ALARMS.ANY_HORN_ONE_SHOT.ONE_SHOT == 1");
}

INSTANTIATE_TEST_SUITE_P(Horns, EachHorn,
                         testing::Values(Horn{0.2, 7, 3}, Horn{0, 1, 1}, Horn{0.2, 7, 60}, Horn{0.2, 7, 3, true}),
                         [](const auto& row) { return std::to_string(row.index); });

}  // namespace
}  // namespace kest
