// What the operator is shown of the first cause of a trip and of the alarm that came first, and the code of the last
// trip that a Modbus master reads: every entry of each list.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// Puts a first-out number or a trip cause into the controller's values, runs a pass of the 160 ms
// group and compares the text or code that comes out with the tables here. An Entry pairs a number
// with the text expected for it. The fixture's shown() makes this round trip for trip and alarm
// texts, while the last test raises and clears the trip flag itself. Text, number and code are
// held between passes, so the order of calls within a test decides what it must find.
struct Entry {
  int number;
  // Compared character for character, so double spaces, asterisks and quotes count as part of the
  // text.
  std::string text;
};

// Numbers run from 1 to 40 without a gap, and 40 has to stay last: the test reads back() as the
// text still shown after the loop.
const std::vector<Entry> kTripNames = {
    {1, "External Trip Input 1"},
    {2, "Emergency Stop Button"},
    {3, "Overspeed"},
    {4, "All Speed Probes Failed"},
    {5, "HP Actuator Fault"},
    {6, "HP2 Actuator Fault"},
    {7, "Aux Input Failed"},
    {8, "Power Up Trip"},
    {9, "Normal Shutdown Complete"},
    {10, "Trip Command from Modbus"},
    {11, "Unit in Calibration Mode"},
    {12, "Configuration Error"},
    {13, "Tie Breaker Opened"},
    {14, "GEN Breaker Opened"},
    {15, "External Trip 2"},
    {16, "External Trip 3"},
    {17, "External Trip 4"},
    {18, "External Trip 5"},
    {19, "External Trip 6"},
    {20, "External Trip 7"},
    {21, "External Trip 8"},
    {22, "External Trip 9"},
    {23, "External Trip 10"},
    {24, "HP Ramp at Max/No Speed"},
    {25, "Actuator Scaling Min > Max"},
    {26, "Selected PV 4 Level 2 TRIP"},
    {27, "Selected PV 5 Level 2 TRIP"},
    {28, "Selected PV 6 Level 2 TRIP"},
    {29, "Inlet Stm Pressure Level2 TRIP"},
    {30, "EXH Stm Pressure Level2 TRIP"},
    {31, "Selected PV 1 Level 2 TRIP"},
    {32, "Selected PV 2 Level 2 TRIP"},
    {33, "Selected PV 3 Level 2 TRIP"},
    {34, "Tunable Trip"},
    {35, "Configuration Mode (IO Lock)"},
    {36, "Aux 2 Input Failed"},
    {37, "Open Wire on MPUs"},
    {38, "Selected PV 7 Level 2 TRIP"},
    {39, "Selected PV 8 Level 2 TRIP"},
    {40, "Trip cmd from Display/TeleScreen"},
};

// Alarms 57 to 81 have fixed texts, in quotes behind an asterisk; the others a site can change.
const std::vector<Entry> kAlarmTexts = {
    {1, "AL_001 Speed Probe #1 Failed"},
    {2, "AL_002 Speed Probe #2 Failed"},
    {3, "AL_003 Remote Spd Input Flt"},
    {4, "AL_004 Sync Input Failed"},
    {5, "AL_005 Load Share Input Failed"},
    {6, "AL_006 KW Load Input Failed"},
    {7, "AL_007 Cascade Input Failed"},
    {8, "AL_008 Remote Casc Input Failed"},
    {9, "AL_009 AUX Input Failed"},
    {10, "AL_010 Remote Aux Input Failed"},
    {11, "AL_011 AUX2 Input Failed"},
    {12, "AL_012 Remote AUX2 Input Failed"},
    {13, "AL_013 Inlet Press Input Failed"},
    {14, "AL_014 IH-A Input press AI FLT"},
    {15, "AL_015 IH-B Input press AI FLT"},
    {16, "AL_016 Feed-forward input failed"},
    {17, "AL_017 Remote Droop Fault"},
    {18, "AL_018 Remote KW Setpoint Failed"},
    {19, "AL_019 Exhaust Press Input Failed"},
    {20, "AL_020 Temp for Hot/Cold Starts Failed"},
    {21, "AL_021 HP Valve Feedback Failed"},
    {22, "AL_022 HP2 Valve Feedback Failed"},
    {23, "AL_023 Isolated PID PV Failed"},
    {24, "AL_024 Rem SP Isolated PID Failed"},
    {25, "AL_025 Customer Input #1 Failed"},
    {26, "AL_026 Customer Input #2 Failed"},
    {27, "AL_027 Customer Input #3 Failed"},
    {28, "AL_028 spare_flt_ai_funct27"},
    {29, "AL_029 spare_flt_ai_funct28"},
    {30, "AL_030 spare_flt_ai_funct29"},
    {31, "AL_031 spare_flt_ai_funct30"},
    {32, "AL_032 External alarm # 1"},
    {33, "AL_033 External alarm # 2"},
    {34, "AL_034 External alarm # 3"},
    {35, "AL_035 External alarm # 4"},
    {36, "AL_036 External alarm # 5"},
    {37, "AL_037 External alarm # 6"},
    {38, "AL_038 External alarm # 7"},
    {39, "AL_039 External alarm # 8"},
    {40, "AL_040 External alarm # 9"},
    {41, "AL_041 IH-act1 Failed from BI"},
    {42, "AL_042 IH-act2 Failed from BI"},
    {43, "AL_043 Act #1 Fault"},
    {44, "AL_044 Act #2 Fault"},
    {45, "AL_045 Start Perm Not Closed"},
    {46, "AL_046 Mod Comm Link #1 Flt"},
    {47, "AL_047 Mod Comm Link #2 Flt"},
    {48, "AL_048 Mod Comm Link #3 Flt"},
    {49, "AL_049 AO_01 Readback Fault"},
    {50, "AL_050 AO_02 Readback Fault"},
    {51, "AL_051 AO_03 Readback Fault"},
    {52, "AL_052 AO_04 Readback Fault"},
    {53, "AL_053 AO_05 Readback Fault"},
    {54, "AL_054 AO_06 Readback Fault"},
    {55, "AL_055 Chassis Temp ALM"},
    {56, "AL_056 Turbine Tripped"},
    {57, R"(*"AL_057 Overspeed Alarm")"},
    {58, R"(*"AL_058 Overspeed Test ENA")"},
    {59, R"(*"AL_059 TIE Breaker Opened")"},
    {60, R"(*"AL_060 GEN Breaker Opened")"},
    {61, R"(*"AL_061 Tie Open / No Auxiliary")"},
    {62, R"(*"AL_062 GEN Open / No Auxiliary")"},
    {63, R"(*"AL_063 Tie Open / No Cascade")"},
    {64, R"(*"AL_064 GEN Open / No Cascade")"},
    {65, R"(*"AL_065 Tie Open / No Remote")"},
    {66, R"(*"AL_066 GEN Open / No Remote")"},
    {67, R"(*"AL_067 Stuck In Critical Band")"},
    {68, R"(*"AL_068 K9T Display Comm Fault")"},
    {69, R"(*"AL_069 HP Valve Pos Fdbk Diff ALM")"},
    {70, R"(*"AL_070 HP2 Valve Pos Fdbk Diff ALM")"},
    {71, R"(*"AL_071 Limiter in Control")"},
    {72, R"(*"AL_072 Inlet Steam Press Lvl1 ALM")"},
    {73, R"(*"AL_073 Inlet Steam Press Lvl2 ALM")"},
    {74, R"(*"AL_074 EXH Steam Press Lvl1 ALM")"},
    {75, R"(*"AL_075 EXH Steam Press Lvl2 ALM")"},
    {76, R"(*"AL_076 Selected PV 1 Level 1 ALM")"},
    {77, R"(*"AL_077 Selected PV 1 Level 2 ALM")"},
    {78, R"(*"AL_078 Selected PV 2 Level 1 ALM")"},
    {79, R"(*"AL_079 Selected PV 2 Level 2 ALM")"},
    {80, R"(*"AL_080 Selected PV 3 Level 1 ALM")"},
    {81, R"(*"AL_081 Selected PV 3 Level 2 ALM")"},
    {82, "AL_082 - tunable test"},
    {83, "AL_083 - UTIL Breaker Open ALM"},
    {84, "AL_084 - GEN Breaker Open ALM"},
    {85, "AL_085 - Act01 Readout FLT"},
    {86, "AL_086 - Act02 Readout FLT"},
    {87, "AL_087 - CAN1_RZV1 SummaryALM"},
    {88, "AL_088 - CAN1_RZV2 SummaryALM"},
    {89, "AL_089 - HP Actuator Fault (RZV1 or 2)"},
    {90, "AL_090 - HP2 Actuator Fault (RZV1 or2)"},
    {91, "AL_091 - Comm Link to VRSK2 Failed"},
    {92, "AL_092 - KW Load AI Failed"},
    {93, "AL_093 - Turbine Maint. Interval Alm"},
    {94, "AL_094 - Start Temp #1 OVRD Active"},
    {95, "AL_095 - Start Temp #2 OVRD Active"},
    {96, "AL_096 - Comm Link to Parovix Failed"},
    {97, "AL_097 - Comm Link to PX-7 Failed"},
    {98, "AL_098 - Comm Link to TQZ800 Failed"},
    {99, "AL_099 - Comm Link to Telmavor Failed"},
    {100, "AL_100 - MPU1 Failed Open Wire Test"},
    {101, "AL_101 - MPU2 Failed Open Wire Test"},
};

// Both text tests and the last-trip test start from a unit that commissionReady() has set up, each
// with a fixture of its own, so no held text passes from one test to the next.
class FirstOut : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commissionReady();
  }

  // The first-out number as the faster group has it, and the text once the 160 ms group has seen it.
  std::string shown(const std::string& number, const std::string& text, int value) {
    // Stands in for the faster group's result; the pass that follows names the 160 ms group alone,
    // so that group works on the number set here.
    values.set(number, static_cast<float>(value));
    // The text is made in this pass. Read before it, it would still be the one for the previous
    // number.
    values.pass(RateGroup::R160);
    return values.text(text);
  }

  // Initialised while the fixture is constructed, so it exists before SetUp commissions the
  // controller.
  Values values{unit.controller};
};

// The names go in pairs, a number to set and the text it selects. A trip number checked against
// the alarm text would find whatever that text held before.
constexpr const char* kTripNumber = "SHUTDOWNS.LAST_5_SD.I_OUT_1";
constexpr const char* kTripText = "SHUTDOWNS.SD_FO_NOW.S_MUX_N_1";
constexpr const char* kAlarmNumber = "ALARMS.ANY.FIRST_ALM";
constexpr const char* kAlarmText = "ALARMS.ALM_FO.S_MUX_N_1";

TEST_F(FirstOut, NamesEveryTripAndKeepsTheNameForANumberWithout) {
  for (const Entry& trip : kTripNames) EXPECT_EQ(shown(kTripNumber, kTripText, trip.number), trip.text);
  // Zero, one past the end and a negative number select nothing, so the text of trip 40, the last
  // of the loop above, stays. None of the three changes it, so their own order is free.
  for (int none : {0, 41, -1}) EXPECT_EQ(shown(kTripNumber, kTripText, none), kTripNames.back().text) << none;
}

TEST_F(FirstOut, ShowsEveryAlarmsTextAndKeepsItForANumberWithout) {
  // A copy, because the shared table is const and stops at 101.
  std::vector<Entry> texts = kAlarmTexts;
  // Alarms 102 to 120 have only their tag as text: 102 gives "AL_102". Three digits need no
  // padding here.
  for (int alarm = 102; alarm <= 120; ++alarm) texts.push_back({alarm, "AL_" + std::to_string(alarm)});
  for (const Entry& alarm : texts) EXPECT_EQ(shown(kAlarmNumber, kAlarmText, alarm.number), alarm.text);
  // 120 was the last number shown by the loop, so its text is the one held; 121 is the first
  // number beyond the alarms.
  for (int none : {0, 121, -1}) EXPECT_EQ(shown(kAlarmNumber, kAlarmText, none), "AL_120") << none;
}

// A text that a site changes is shown once its alarm is next the first.
TEST_F(FirstOut, ShowsAChangedAlarmTextWhenItsAlarmIsNextTheFirst) {
  EXPECT_EQ(shown(kAlarmNumber, kAlarmText, 5), "AL_005 Load Share Input Failed");
  // Number 0 keeps the text of alarm 5, which gives the next steps a held text to compare with.
  EXPECT_EQ(shown(kAlarmNumber, kAlarmText, 0), "AL_005 Load Share Input Failed");
  play("set ALARMS.ALM_FO.IN_5 \"Lube oil pressure low\"");
  // The pass runs after the change but with no alarm selected, so the held copy stays as it was.
  EXPECT_EQ(shown(kAlarmNumber, kAlarmText, 0), "AL_005 Load Share Input Failed");
  // Selecting 5 again reads the input afresh, and the new text appears.
  EXPECT_EQ(shown(kAlarmNumber, kAlarmText, 5), "Lube oil pressure low");
}

// The Modbus code of the last trip, by its number.
const std::vector<std::pair<int, int>> kTripCodes = {
    {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},   {8, 15},  {9, 16},  {10, 10}, {11, 31},
    {12, 32}, {13, 13}, {14, 14}, {15, 8},  {16, 9},  {17, 17}, {18, 18}, {19, 20}, {20, 21}, {21, 22}, {22, 23},
    {23, 24}, {24, 25}, {25, 33}, {26, 34}, {27, 35}, {28, 36}, {29, 37}, {30, 38}, {31, 39}, {32, 40}, {33, 41},
    {34, 30}, {35, 42}, {36, 43}, {37, 44}, {38, 45}, {39, 46}, {40, 47}, {41, 48}, {42, 49}, {43, 50}, {44, 51},
    {45, 52}, {46, 53}, {47, 54}, {48, 55}, {49, 56}, {50, 57}, {51, 58}, {52, 59}, {53, 60}, {54, 61}, {55, 62},
};

// The number is taken as a trip begins, and kept after its reset; a cause that comes later in the same trip changes
// nothing.
TEST_F(FirstOut, TakesTheLastTripsNumberAsItBeginsAndGivesItsModbusCode) {
  // Plays one whole trip: flag down, cause set, flag up, with a pass after each flag level. It
  // leaves the flag up, so the caller is still inside the trip when it returns.
  const auto trip = [&](int number) {
    values.set("SHUTDOWNS.ANY_SD.B_NAME", 0);
    // This pass lets the group see the flag at 0. Without it, the flag would stay at 1 from one
    // trip to the next, and no new trip would begin.
    values.pass(RateGroup::R160);
    // The cause has to be in place before the pass that sees the flag rise, since that is when the
    // number is taken.
    values.set("SHUTDOWNS.SD_FRSTOUT.A_NAME", static_cast<float>(number));
    values.set("SHUTDOWNS.ANY_SD.B_NAME", 1);
    values.pass(RateGroup::R160);
  };
  // Number and code often differ, and some are crossed: number 8 gives code 15 and number 15 gives
  // code 8. A number passed straight through would fail there.
  for (const auto& [number, code] : kTripCodes) {
    trip(number);
    EXPECT_EQ(values.number("SHUTDOWNS.LAST_TRIP.OUT_1"), number);
    EXPECT_EQ(values.number("SHUTDOWNS.LAST_TRIP_INT.OUT_1"), number);
    EXPECT_EQ(values.number("CONT_MESS.MOD_LAST_TRIP.A_MUX_N_1"), code) << number;
  }
  // 56 is one past the table. The number is still taken, but the code stays at 62, which is that
  // of number 55, the trip played just before.
  trip(56);
  EXPECT_EQ(values.number("SHUTDOWNS.LAST_TRIP_INT.OUT_1"), 56);
  EXPECT_EQ(values.number("CONT_MESS.MOD_LAST_TRIP.A_MUX_N_1"), 62);

  trip(3);
  // The flag is still up from trip(3), so this is a second cause within the same trip and the
  // number stays 3.
  values.set("SHUTDOWNS.SD_FRSTOUT.A_NAME", 2);
  values.pass(RateGroup::R160);
  EXPECT_EQ(values.number("SHUTDOWNS.LAST_TRIP.OUT_1"), 3);
  // Ends the trip while the cause reads 2. The number and its code both stay 3, so a falling flag
  // takes nothing.
  values.set("SHUTDOWNS.ANY_SD.B_NAME", 0);
  values.pass(RateGroup::R160);
  EXPECT_EQ(values.number("SHUTDOWNS.LAST_TRIP.OUT_1"), 3);
  EXPECT_EQ(values.number("CONT_MESS.MOD_LAST_TRIP.A_MUX_N_1"), 3);
}

}  // namespace
}  // namespace kest
