// The text of the alarm that came first. It stays after a reset, until another alarm is first.
#include <iterator>

#include "generator/diagram.h"

namespace kest::application {
namespace {

// A site can change the texts, except for those of a run in the middle. The last alarms have none.
constexpr int kFirstFixed = 57, kLastFixed = 81, kLastWithText = 120;

// The position is the alarm number: textOf reads entry alarm - 1, so the first entry belongs to
// alarm 1. The numbers inside the texts are typed by hand and nothing compares them with the
// position. An entry put in or taken out in the middle therefore moves every later text to another
// alarm, and moves other texts into the fixed run. Change an entry in place, and add new ones at
// the end.
constexpr const char* kTexts[] = {
    "AL_001 Speed Probe #1 Failed",
    "AL_002 Speed Probe #2 Failed",
    "AL_003 Remote Spd Input Flt",
    "AL_004 Sync Input Failed",
    "AL_005 Load Share Input Failed",
    "AL_006 KW Load Input Failed",
    "AL_007 Cascade Input Failed",
    "AL_008 Remote Casc Input Failed",
    "AL_009 AUX Input Failed",
    "AL_010 Remote Aux Input Failed",
    "AL_011 AUX2 Input Failed",
    "AL_012 Remote AUX2 Input Failed",
    "AL_013 Inlet Press Input Failed",
    "AL_014 IH-A Input press AI FLT",
    "AL_015 IH-B Input press AI FLT",
    "AL_016 Feed-forward input failed",
    "AL_017 Remote Droop Fault",
    "AL_018 Remote KW Setpoint Failed",
    "AL_019 Exhaust Press Input Failed",
    "AL_020 Temp for Hot/Cold Starts Failed",
    "AL_021 HP Valve Feedback Failed",
    "AL_022 HP2 Valve Feedback Failed",
    "AL_023 Isolated PID PV Failed",
    "AL_024 Rem SP Isolated PID Failed",
    "AL_025 Customer Input #1 Failed",
    "AL_026 Customer Input #2 Failed",
    "AL_027 Customer Input #3 Failed",
    "AL_028 spare_flt_ai_funct27",
    "AL_029 spare_flt_ai_funct28",
    "AL_030 spare_flt_ai_funct29",
    "AL_031 spare_flt_ai_funct30",
    "AL_032 External alarm # 1",
    "AL_033 External alarm # 2",
    "AL_034 External alarm # 3",
    "AL_035 External alarm # 4",
    "AL_036 External alarm # 5",
    "AL_037 External alarm # 6",
    "AL_038 External alarm # 7",
    "AL_039 External alarm # 8",
    "AL_040 External alarm # 9",
    "AL_041 IH-act1 Failed from BI",
    "AL_042 IH-act2 Failed from BI",
    "AL_043 Act #1 Fault",
    "AL_044 Act #2 Fault",
    "AL_045 Start Perm Not Closed",
    "AL_046 Mod Comm Link #1 Flt",
    "AL_047 Mod Comm Link #2 Flt",
    "AL_048 Mod Comm Link #3 Flt",
    "AL_049 AO_01 Readback Fault",
    "AL_050 AO_02 Readback Fault",
    "AL_051 AO_03 Readback Fault",
    "AL_052 AO_04 Readback Fault",
    "AL_053 AO_05 Readback Fault",
    "AL_054 AO_06 Readback Fault",
    "AL_055 Chassis Temp ALM",
    "AL_056 Turbine Tripped",
    "AL_057 Overspeed Alarm",
    "AL_058 Overspeed Test ENA",
    "AL_059 TIE Breaker Opened",
    "AL_060 GEN Breaker Opened",
    "AL_061 Tie Open / No Auxiliary",
    "AL_062 GEN Open / No Auxiliary",
    "AL_063 Tie Open / No Cascade",
    "AL_064 GEN Open / No Cascade",
    "AL_065 Tie Open / No Remote",
    "AL_066 GEN Open / No Remote",
    "AL_067 Stuck In Critical Band",
    "AL_068 K9T Display Comm Fault",
    "AL_069 HP Valve Pos Fdbk Diff ALM",
    "AL_070 HP2 Valve Pos Fdbk Diff ALM",
    "AL_071 Limiter in Control",
    "AL_072 Inlet Steam Press Lvl1 ALM",
    "AL_073 Inlet Steam Press Lvl2 ALM",
    "AL_074 EXH Steam Press Lvl1 ALM",
    "AL_075 EXH Steam Press Lvl2 ALM",
    "AL_076 Selected PV 1 Level 1 ALM",
    "AL_077 Selected PV 1 Level 2 ALM",
    "AL_078 Selected PV 2 Level 1 ALM",
    "AL_079 Selected PV 2 Level 2 ALM",
    "AL_080 Selected PV 3 Level 1 ALM",
    "AL_081 Selected PV 3 Level 2 ALM",
    "AL_082 - tunable test",
    "AL_083 - UTIL Breaker Open ALM",
    "AL_084 - GEN Breaker Open ALM",
    "AL_085 - Act01 Readout FLT",
    "AL_086 - Act02 Readout FLT",
    "AL_087 - CAN1_RZV1 SummaryALM",
    "AL_088 - CAN1_RZV2 SummaryALM",
    "AL_089 - HP Actuator Fault (RZV1 or 2)",
    "AL_090 - HP2 Actuator Fault (RZV1 or2)",
    "AL_091 - Comm Link to VRSK2 Failed",
    "AL_092 - KW Load AI Failed",
    "AL_093 - Turbine Maint. Interval Alm",
    "AL_094 - Start Temp #1 OVRD Active",
    "AL_095 - Start Temp #2 OVRD Active",
    "AL_096 - Comm Link to Parovix Failed",
    "AL_097 - Comm Link to PX-7 Failed",
    "AL_098 - Comm Link to TQZ800 Failed",
    "AL_099 - Comm Link to Telmavor Failed",
    "AL_100 - MPU1 Failed Open Wire Test",
    "AL_101 - MPU2 Failed Open Wire Test",
};

// Gives an alarm's text as a tunable or as a constant. The number must be 1 or more, since 0 would
// read before the start of the table.
Text textOf(int alarm) {
  // This test has to come before the table is read. The table has 101 entries, so alarms 102 to
  // 120 end here, each with a tunable that holds only its number, such as AL_102. A text added at
  // the end of the table takes its alarm out of this branch without further change.
  if (alarm > std::ssize(kTexts)) return tunable(fmt("AL_{03}", alarm));
  const char* words = kTexts[alarm - 1];
  // Both ends are included, which makes 25 fixed texts. Alarm 57 gives *"AL_057 Overspeed Alarm"
  // with the star and the quotes as part of the text, while alarm 56 gives its words bare and
  // tunable. Moving either end turns tunables into constants or back, so the saved values change
  // and kGenerationDate must too.
  if (alarm >= kFirstFixed && alarm <= kLastFixed) return text(fmt("*\"{}\"", words));
  return tunable(words);
}

}  // namespace

void alarmFirstOut(Diagram& diagram) {
  Texts texts;
  // Starts at 1 and skips no number, so that the text of alarm n is the nth in the list. A table
  // entry beyond kLastWithText would never be used.
  for (int alarm = 1; alarm <= kLastWithText; ++alarm) texts.push_back(textOf(alarm));
  // The number of the first alarm picks the text directly, with no offset, which is why the list
  // may have no gaps.
  diagram.sheet("ALARMS").in(R160, 10).S_MUX_N("ALM_FO", "ALARMS.ANY.FIRST_ALM", texts);
}

}  // namespace kest::application
