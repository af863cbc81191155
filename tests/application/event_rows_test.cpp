// Every row of the trip and the alarm list: its number, its text, and the value that raises it.
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"
#include "values/event_list_table.h"

namespace kest {
namespace {

// Checks the event lists in two ways, from tables of expected rows written out by hand. The
// EventRows tests find a list in the generated tables by the name of its first row and compare
// descriptors, with no controller running except in the test on the plant override. The EachSource
// tests take the trip and alarm tables again, through sources(), and raise one row per test by
// writing its source and running passes of the list's rate group. A row added to a list must
// therefore be added here with its number, its exact text and its source.
struct Event {
  // Counts from 1 as the lists do, so expectRows finds the row at index number - 1.
  int number;
  // The value that raises the row when it goes to 1. EachSource writes it, while expectRows does
  // not read it, so the rows that range() builds can leave it empty.
  std::string source;
  // Compared character for character as part of the descriptor, so spacing, case and trailing
  // blanks count.
  std::string text;
};

// The texts repeat the row number in two digits, followed by a colon and two spaces, and both
// spaces are part of the comparison. The numbers in the _ub sources do not follow the row numbers:
// selected PV n is raised by _ub(n + 2), so PV 4 is _ub6 in row 26 and PV 8 is _ub10 in row 39,
// while the inlet pressure in row 29 is _ub2 and the exhaust pressure in row 30 is _ub1.
const std::vector<Event> kTrips = {
    {1, "CNFG_BI.ESD_BI01.B_NAME", "TRIP_01:  External Trip Input 1"},
    {2, "SD_LOGIC.PSHBTN_Z.ZMINUS1_B", "TRIP_02:  Emergency Stop Button"},
    {3, "OSPD.OSPD_SD_OR.OR", "TRIP_03:  Overspeed"},
    {4, "MPU_OVRD.B_MPUS_FLD.AND", "TRIP_04:  All Speed Probes Failed"},
    {5, "SD_LOGIC.HP_FLT_P.AND", "TRIP_05:  HP Actuator Fault"},
    {6, "SD_LOGIC.HP2_FLT_P.AND", "TRIP_06:  HP2 Actuator Fault"},
    {7, "SD_LOGIC.USE_AUX.AND", "TRIP_07:  Aux Input Failed"},
    {8, "SD_LOGIC.PWRUP_SD.AND", "TRIP_08:  Power Up Trip"},
    {9, "CNTRL_STOP.STP_CPLT.AND", "TRIP_09:  Normal Shutdown Complete"},
    {10, "SIO1.MOD1_SW.B_SW", "TRIP_10:  Trip Command from Modbus"},
    {11, "CALMODE.CALMODE.B_NAME", "TRIP_11:  Unit in Calibration Mode"},
    {12, "CONF_LATCH.ANY.LATCH_AE", "TRIP_12:  Configuration Error"},
    {13, "SD_LOGIC.USE_TIE.AND", "TRIP_13:  Tie Breaker Opened"},
    {14, "SD_LOGIC.USE_GEN.AND", "TRIP_14:  GEN Breaker Opened"},
    {15, "SD_LOGIC.NOT_TRIP2.NOT", "TRIP_15:  External Trip 2"},
    {16, "SD_LOGIC.NOT_TRIP3.NOT", "TRIP_16:  External Trip 3"},
    {17, "SD_LOGIC.NOT_TRIP4.NOT", "TRIP_17:  External Trip 4"},
    {18, "SD_LOGIC.NOT_TRIP5.NOT", "TRIP_18:  External Trip 5"},
    {19, "SD_LOGIC.NOT_TRIP6.NOT", "TRIP_19:  External Trip 6"},
    {20, "SD_LOGIC.NOT_TRIP7.NOT", "TRIP_20:  External Trip 7"},
    {21, "SD_LOGIC.NOT_TRIP8.NOT", "TRIP_21:  External Trip 8"},
    {22, "SD_LOGIC.NOT_TRIP9.NOT", "TRIP_22:  External Trip 9"},
    {23, "SD_LOGIC.NOT_TRIP10.NOT", "TRIP_23:  External Trip 10"},
    {24, "HP_LIMTER.DLY_SDMAX.DELAY", "TRIP_24:  HP Ramp at Max/No Speed"},
    {25, "CNFG_ACT.ACT_SCALE_SD.OR", "TRIP_25:  Actuator Scaling Min > Max"},
    {26, "_ub6.TRIP_LVL2.B_NAME", "TRIP_26:  Selected PV 4 Level 2 TRIP"},
    {27, "_ub7.TRIP_LVL2.B_NAME", "TRIP_27:  Selected PV 5 Level 2 TRIP"},
    {28, "_ub8.TRIP_LVL2.B_NAME", "TRIP_28:  Selected PV 6 Level 2 TRIP"},
    {29, "_ub2.TRIP_LVL2.B_NAME", "TRIP_29:  Inlet Stm Pressure Level2 TRIP"},
    {30, "_ub1.TRIP_LVL2.B_NAME", "TRIP_30:  EXH Stm Pressure Level2 TRIP"},
    {31, "_ub3.TRIP_LVL2.B_NAME", "TRIP_31:  Selected PV 1 Level 2 TRIP"},
    {32, "_ub4.TRIP_LVL2.B_NAME", "TRIP_32:  Selected PV 2 Level 2 TRIP"},
    {33, "_ub5.TRIP_LVL2.B_NAME", "TRIP_33:  Selected PV 3 Level 2 TRIP"},
    {34, "SHUTDOWNS.TUNABLE_TRIP_OR.OR", "TRIP_34:  Tunable Trip"},
    {35, "MASTER.IO_LOCK.B_NAME", "TRIP_35:  Configuration Mode (IO Lock)"},
    {36, "SD_LOGIC.USE_AUX2.AND", "TRIP_36:  Aux 2 Input Failed"},
    {37, "CNFG_SPEED.OWT_TRIP_OS.ONE_SHOT", "TRIP_37:  Open Wire on MPUs"},
    {38, "_ub9.TRIP_LVL2.B_NAME", "TRIP_38:  Selected PV 7 Level 2 TRIP"},
    {39, "_ub10.TRIP_LVL2.B_NAME", "TRIP_39:  Selected PV 8 Level 2 TRIP"},
    {40, "SD_LOGIC.ENA_DISP_TRIP.AND", "TRIP_40:  Trip cmd from Display/TeleScreen"},
};

// Related alarms are not always neighbours: selected PVs 1 to 3 have rows 76 to 81 and PVs 4 to 8
// have rows 105 to 114, two rows each, and customer inputs 1 to 3 are rows 25 to 27 but 4 to 8 are
// rows 115 to 119. Rows 96, 99 and 120 to 136 share the source ALARMS.UNUSED.B_NAME, so a test
// that raises one of them writes the source of the others too. It looks at its own row alone,
// which is why the sharing does no harm there.
const std::vector<Event> kAlarms = {
    {1, "MPU_OVRD.SS1_FLD.B_SW", "Speed Probe #1 Failed"},
    {2, "ALM_LOGIC.SS2_FLT.AND", "Speed Probe #2 Failed"},
    {3, "ALM_LOGIC.REMSPDSP_FLT.AND", "Remote Spd Input Failed"},
    {4, "ALM_LOGIC.SYNC_FLT.AND", "Sync Input Failed"},
    {5, "ALM_LOGIC.SYNCLS_FLT.AND", "Load Share Input Failed"},
    {6, "ALM_LOGIC.KW_FLT.AND", "KW Load Input Failed"},
    {7, "ALM_LOGIC.CASC_FLT.AND", "Cascade Input Failed"},
    {8, "ALM_LOGIC.REMCASCSP_FLT.AND", "Remote Casc Input Failed"},
    {9, "ALM_LOGIC.AUX1_FLT.AND", "AUX Input Failed"},
    {10, "ALM_LOGIC.REMAUX1SP_FLT.AND", "Remote AUX Input Failed"},
    {11, "ALM_LOGIC.AUX2_FLT.AND", "AUX2 Input Failed"},
    {12, "ALM_LOGIC.REMAUX2SP_FLT.AND", "Remote AUX2 Input Failed"},
    {13, "ALM_LOGIC.INLETPR_FLT.AND", "Inlet Press Input Failed"},
    {14, "ALM_LOGIC.IH_A_FLT.AND", "IH-A Input press AI FLT"},
    {15, "ALM_LOGIC.IH_B_FLT.AND", "IH-B Input press AI FLT"},
    {16, "ALM_LOGIC.FFIN_FLT.AND", "Feed-forward input failed"},
    {17, "ALM_LOGIC.REMDROOP_FLT.AND", "Remote Droop Fault"},
    {18, "ALM_LOGIC.REMMWSP_FLT.AND", "Remote KW Setpoint Failed"},
    {19, "ALM_LOGIC.EXHAUSTPR_FLT.AND", "Exhaust Press Input Failed"},
    {20, "ALM_LOGIC.HCSTART_FLT.AND", "Spare_020"},
    {21, "ALM_LOGIC.HP_FDBK_FLT.AND", "HP Valve Feedback Failed"},
    {22, "ALM_LOGIC.HP2_FDBK_FLT.AND", "HP2 Valve Feedback Failed"},
    {23, "ALM_LOGIC.ISO_PID_PV_FLT.AND", "Isolated PID PV Failed"},
    {24, "ALM_LOGIC.ISO_PID_SP_FLT.AND", "Rem SP Isolated PID Failed"},
    {25, "ALM_LOGIC.SIG_MON_1_FLT.AND", "Customer Input #1 Failed"},
    {26, "ALM_LOGIC.SIG_MON_2_FLT.AND", "Customer Input #2 Failed"},
    {27, "ALM_LOGIC.SIG_MON_3_FLT.AND", "Customer Input #3 Failed"},
    {28, "AI_MUX.START_TEMP_1_FLT.B_NAME", "Start Temperature 1 Failed"},
    {29, "AI_MUX.START_TEMP_2_FLT.B_NAME", "Start Temperature 2 Failed"},
    {30, "AI_MUX.AI_FLTS_OUT_34_NAME.B_NAME", "spare_flt_ai_funct29"},
    {31, "AI_MUX.AI_FLTS_OUT_35_NAME.B_NAME", "spare_flt_ai_funct30"},
    {32, "BI_MUX.EXT_ALM_1.B_NAME", "External alarm # 1"},
    {33, "BI_MUX.EXT_ALM_2.B_NAME", "External alarm # 2"},
    {34, "BI_MUX.EXT_ALM_3.B_NAME", "External alarm # 3"},
    {35, "BI_MUX.EXT_ALM_4.B_NAME", "External alarm # 4"},
    {36, "BI_MUX.EXT_ALM_5.B_NAME", "External alarm # 5"},
    {37, "BI_MUX.EXT_ALM_6.B_NAME", "External alarm # 6"},
    {38, "BI_MUX.EXT_ALM_7.B_NAME", "External alarm # 7"},
    {39, "BI_MUX.EXT_ALM_8.B_NAME", "External alarm # 8"},
    {40, "BI_MUX.EXT_ALM_9.B_NAME", "External alarm # 9"},
    {41, "ACT_REDUNT.IHA_FLT_AL.B_NAME", "IH-act1 Failed from BI"},
    {42, "ACT_REDUNT.IHB_FLT_AL.B_NAME", "IH-act2 Failed from BI"},
    {43, "ACT_MUX.HP_FLT_ACTOUT.B_NAME", "HP Actuator Fault (Act1 or 2)"},
    {44, "ACT_MUX.HP2_FLT_ACTOUT.B_NAME", "HP2 Actuator Fault (Act1 or 2)"},
    {45, "START.ALM_DSPL.SEL_3", "Start Perm Not Closed"},
    {46, "MOD_LNK_STAT.SIO_LNK1_ALM.B_NAME", "Mod Comm Link #1 Failed"},
    {47, "MOD_LNK_STAT.LNK2_ALM.B_NAME", "Mod Comm Link #2 Failed"},
    {48, "MOD_LNK_STAT.LNK3_ALM.B_NAME", "Mod Comm Link #3 Failed"},
    {49, "CNFG_AO.AO_01_RDBK_FLT.B_NAME", "AO_01 Readback Fault"},
    {50, "CNFG_AO.AO_02_RDBK_FLT.B_NAME", "AO_02 Readback Fault"},
    {51, "CNFG_AO.AO_03_RDBK_FLT.B_NAME", "AO_03 Readback Fault"},
    {52, "CNFG_AO.AO_04_RDBK_FLT.B_NAME", "AO_04 Readback Fault"},
    {53, "CNFG_AO.AO_05_RDBK_FLT.B_NAME", "AO_05 Readback Fault"},
    {54, "CNFG_AO.AO_06_RDBK_FLT.B_NAME", "AO_06 Readback Fault"},
    {55, "KESTK9T_IO.CHASS_ALMS.OR", "Chassis Summary Alarm"},
    {56, "ALM_LOGIC.TRIP_ALM.AND", "Turbine Tripped"},
    {57, "OSPD.OSPD_LEVEL.A_COMPARE", "Overspeed"},
    {58, "SPDC.A09_STEP.SFC_STEP", "Overspeed Test Enabled"},
    {59, "ALM_LOGIC.ZALARM19.ZMINUS1_B", "TIE Breaker Opened"},
    {60, "ALM_LOGIC.ZALARM20.ZMINUS1_B", "GEN Breaker Opened"},
    {61, "AUX_ACTIVE.TIE_OPN_AL.AND", "Tie Open / No Auxiliary"},
    {62, "AUX_ACTIVE.GEN_OPN_AL.AND", "Gen Open / No Auxiliary"},
    {63, "CASC_ENBL.TIE_OPN_AL.AND", "Tie Open / No Cascade"},
    {64, "CASC_ENBL.GEN_OPN_AL.AND", "Gen Open / No Cascade"},
    {65, "RMT_ENBL.TIE_OPN_AL.AND", "Tie Open / No Remote"},
    {66, "RMT_ENBL.GEN_OPN_AL.AND", "Gen Open / No Remote"},
    {67, "CRIT_SPD.IN_CRIT.OR", "Stuck In Critical Band"},
    {68, "IFACE_MODE.DISPLAY_FLT.B_NAME", "K9T Display Comm Fault"},
    {69, "ALM_LOGIC.HP_POS_ERR.B_ALARM", "HP Valve Pos Fdbk Diff ALM"},
    {70, "ALM_LOGIC.HP2_POS_ERR.B_ALARM", "HP2 Valve Pos Fdbk Diff ALM"},
    {71, "ALM_LOGIC.ON_LIMITER.B_NAME", "Limiter in Control"},
    {72, "AI_EVENT.INLET_PRESS.ALM_LVL1_OUT", "Inlet Steam Pressure Lvl1 ALM"},
    {73, "AI_EVENT.INLET_PRESS.ALM_LVL2_OUT", "Inlet Steam Pressure Lvl2 ALM"},
    {74, "AI_EVENT.EXH_PRESS.ALM_LVL1_OUT", "Exh Steam Pressure Lvl1 ALM"},
    {75, "AI_EVENT.EXH_PRESS.ALM_LVL2_OUT", "Exh Steam Pressure Lvl2 ALM"},
    {76, "AI_EVENT.PV1.ALM_LVL1_OUT", "Selected PV 1 Level 1 ALM"},
    {77, "AI_EVENT.PV1.ALM_LVL2_OUT", "Selected PV 1 Level 2 ALM"},
    {78, "AI_EVENT.PV2.ALM_LVL1_OUT", "Selected PV 2 Level 1 ALM"},
    {79, "AI_EVENT.PV2.ALM_LVL2_OUT", "Selected PV 2 Level 2 ALM"},
    {80, "AI_EVENT.PV3.ALM_LVL1_OUT", "Selected PV 3 Level 1 ALM"},
    {81, "AI_EVENT.PV3.ALM_LVL2_OUT", "Selected PV 3 Level 2 ALM"},
    {82, "ALARMS.TUNABLE_ALARM.B_NAME", "Tunable Alarm"},
    {83, "AUX2_ACTIVE.TIE_OPN_AL.AND", "Tie Open / No Auxiliary 2"},
    {84, "AUX2_ACTIVE.GEN_OPN_AL.AND", "Gen Open / No Auxiliary 2"},
    {85, "ALM_LOGIC.ACT_01_RO_FLT.AND", "Actuator 1 Readout Fault"},
    {86, "ALM_LOGIC.ACT_02_RO_FLT.AND", "Actuator 2 Readout Fault"},
    {87, "CNFG_CAN1.RZV1_ALM.B_NAME", "CAN1_RZV1 Summary ALM"},
    {88, "CNFG_CAN1.RZV2_ALM.B_NAME", "CAN1_RZV2 Summary ALM"},
    {89, "ACT_MUX.HP_FLT_RZVOUT.B_NAME", "HP Actuator Fault (RZV1 or 2)"},
    {90, "ACT_MUX.HP2_FLT_RZVOUT.B_NAME", "HP2 Actuator Fault (RZV1 or 2)"},
    {91, "IFACE_VRSK2.COMM_FLT.B_NAME", "Comm Link to VRSK2 Failed"},
    {92, "ALM_LOGIC.KW_AIBKUP_FLT.AND", "KW Load AI Failed"},
    {93, "ALM_LOGIC.MAINT_ALARM1.B_NAME", "Turbine Maintenance Interval Alm"},
    {94, "START_TEMP.TEMP1_FLT_OVRD_OS.ONE_SHOT", "Start Temperature #1 Override Active"},
    {95, "START_TEMP.TEMP2_FLT_OVRD_OS.ONE_SHOT", "Start Temperature #2 Override Active"},
    {96, "ALARMS.UNUSED.B_NAME", "Spare_96"},
    {97, "IFACE_PX7.COMM_FLT.B_NAME", "Comm Link to PX-7 Failed"},
    {98, "IFACE_TQZ.COMM_FLT.B_NAME", "Comm Link to TQZ800 Failed"},
    {99, "ALARMS.UNUSED.B_NAME", "Spare_99"},
    {100, "CNFG_SPEED.OWT1_ALM.B_SW", "MPU1 Failed Open Wire Test"},
    {101, "CNFG_SPEED.SPD2_OWTFLT.B_NAME", "MPU2 Failed Open Wire Test"},
    {102, "SPEED_SIM.ENA__SIM.B_NAME", "Internal HW Simulation Enabled"},
    {103, "HP_DRIVER.P_COMP_CRV_ALM_USED.AND", "Pressure Compensation Curve Error"},
    {104, "IFACE_OUT_VLV.LINEARIZATION_ALM.B_NAME", "Actuator Linearization Curve Error"},
    {105, "AI_EVENT.PV4.ALM_LVL1_OUT", "Selected PV 4 Level 1 ALM"},
    {106, "AI_EVENT.PV4.ALM_LVL2_OUT", "Selected PV 4 Level 2 ALM"},
    {107, "AI_EVENT.PV5.ALM_LVL1_OUT", "Selected PV 5 Level 1 ALM"},
    {108, "AI_EVENT.PV5.ALM_LVL2_OUT", "Selected PV 5 Level 2 ALM"},
    {109, "AI_EVENT.PV6.ALM_LVL1_OUT", "Selected PV 6 Level 1 ALM"},
    {110, "AI_EVENT.PV6.ALM_LVL2_OUT", "Selected PV 6 Level 2 ALM"},
    {111, "AI_EVENT.PV7.ALM_LVL1_OUT", "Selected PV 7 Level 1 ALM"},
    {112, "AI_EVENT.PV7.ALM_LVL2_OUT", "Selected PV 7 Level 2 ALM"},
    {113, "AI_EVENT.PV8.ALM_LVL1_OUT", "Selected PV 8 Level 1 ALM"},
    {114, "AI_EVENT.PV8.ALM_LVL2_OUT", "Selected PV 8 Level 2 ALM"},
    {115, "ALM_LOGIC.SIG_MON_4_FLT.AND", "Customer Input #4 Failed"},
    {116, "ALM_LOGIC.SIG_MON_5_FLT.AND", "Customer Input #5 Failed"},
    {117, "ALM_LOGIC.SIG_MON_6_FLT.AND", "Customer Input #6 Failed"},
    {118, "ALM_LOGIC.SIG_MON_7_FLT.AND", "Customer Input #7 Failed"},
    {119, "ALM_LOGIC.SIG_MON_8_FLT.AND", "Customer Input #8 Failed"},
    {120, "ALARMS.UNUSED.B_NAME", "spare_120"},
    {121, "ALARMS.UNUSED.B_NAME", "spare_121"},
    {122, "ALARMS.UNUSED.B_NAME", "spare_122"},
    {123, "ALARMS.UNUSED.B_NAME", "spare_123"},
    {124, "ALARMS.UNUSED.B_NAME", "spare_124"},
    {125, "ALARMS.UNUSED.B_NAME", "spare_125"},
    {126, "ALARMS.UNUSED.B_NAME", "spare_126"},
    {127, "ALARMS.UNUSED.B_NAME", "spare_127"},
    {128, "ALARMS.UNUSED.B_NAME", "spare_128"},
    {129, "ALARMS.UNUSED.B_NAME", "spare_129"},
    {130, "ALARMS.UNUSED.B_NAME", "spare_130"},
    {131, "ALARMS.UNUSED.B_NAME", "spare_131"},
    {132, "ALARMS.UNUSED.B_NAME", "spare_132"},
    {133, "ALARMS.UNUSED.B_NAME", "spare_133"},
    {134, "ALARMS.UNUSED.B_NAME", "spare_134"},
    {135, "ALARMS.UNUSED.B_NAME", "spare_135"},
    {136, "ALARMS.UNUSED.B_NAME", "spare_136"},
};

// The configuration errors: the channels' rows run with the channel number in two digits.
std::vector<Event> configurationErrors() {
  // Row 2 belongs to the first contact input and has no channel number in its text, so it is
  // written out here and the numbered run below starts with channel 2.
  std::vector<Event> rows = {
      {1, "CNFG_CHECK_BI.DUPLICATDI.B_NAME", "Duplicate Contact Input Channel"},
      {2, "CNFG_CHECK_BI.DI01CFG_ER.B_NAME", "Contact Input Error"},
  };
  // Appends one row per channel, both ends included, with row numbers that rise along with the
  // channels: range(3, 2, 20, ...) gives channel 2 row 3 and channel 20 row 3 + 20 - 2 = 21. The
  // text is used as a printf format, so it must hold exactly one conversion for an int; %02d
  // writes channel 2 as "02".
  const auto range = [&](int firstRow, int firstChannel, int lastChannel, const char* text) {
    for (int channel = firstChannel; channel <= lastChannel; ++channel) {
      // snprintf cuts a longer text at 47 characters and the terminator instead of overrunning the
      // buffer, and a cut text would then fail the comparison. The longest text made here, such as
      // "Analog Output 06 Error", has 22 characters.
      char written[48];
      std::snprintf(written, sizeof written, text, channel);
      // The buffer is copied into the row's string, so the next channel can write over it.
      rows.push_back({firstRow + channel - firstChannel, "", written});
    }
  };
  // Ends at row 21, which is why the duplicate analog input follows as row 22. If a channel is
  // added to a run, the first row of every later run and the numbers written out below have to
  // move with it.
  range(3, 2, 20, "Contact Input %02d Error");
  rows.push_back({22, "CNFG_CHECK_AI.DUPLICATE_AI.B_NAME", "Duplicate Analog Input Channel"});
  // The three runs join without a gap: analog inputs take rows 23 to 30, relays 31 to 38 and
  // analog outputs 39 to 44, so the rows written out next begin at 45. Relay 1 is therefore row
  // 31, the row that the test of the override on a plant expects to latch.
  range(23, 1, 8, "Analog Input %02d Error");
  range(31, 1, 8, "Relay %02d Error");
  range(39, 1, 6, "Analog Output %02d Error");
  // The text of row 106 ends in a blank, which has to stay: the expected descriptor holds "Cold
  // Start ,,500", with the blank before the comma.
  const std::vector<Event> others = {
      {45, "CNFG_CHECK_ACT.NO_HP_CNFG.B_NAME", "HP Valve Not Configured"},
      {46, "CNFG_CHECK_ACT.DUP_HP_CNFG.B_NAME", "Duplicate HP Configured"},
      {47, "CNFG_CHECK_ACT.DUP_HP2_CNFG.B_NAME", "Duplicate HP2 Configured"},
      {48, "CNFG_CHECK_ACT.ACT1CFG_ER.B_NAME", "Actuator 01 Readout Error"},
      {49, "CNFG_CHECK_ACT.ACT2CFG_ER.B_NAME", "Actuator 02 Readout Error"},
      {50, "CONF_CHECK.KW_TOO_HI.AND", "Max KW Load > Max KW AI Scale"},
      {51, "CONF_CHECK.KW_1_OR_2_NOT_CNFG.OR", "Selected KW Source Not Configured"},
      {52, "CONF_CHECK.INL_PRES_NO_AI.AND", "Inlet Pressure Configured, No AI"},
      {53, "CONF_CHECK.EXH_PRES_NO_AI.AND", "Exhaust Pressure Configured, No AI"},
      {54, "CONF_CHECK_AUX.AUX_NO_AI.AND", "Auxiliary Configured, No AI"},
      {55, "CONF_CHECK_AUX.KW_AUX_ERR.AND", "KW AUX Configured, AUX AI Configured"},
      {56, "CNFG_CHECK_RMT.RMT_AUX_NO_AI.AND", "Remote AUX Configured, No AI"},
      {57, "CONF_CHECK_AUX.INL_PRES_AUX_ERR.AND", "Inlet Pres AUX Config, AUX AI Config"},
      {58, "CONF_CHECK_AUX.EXH_PRES_AUX_ERR.AND", "Exhaust Pres AUX Config, AUX AI Config"},
      {59, "CONF_CHECK_AUX.AUX2_NO_AI.AND", "Auxiliary2 Configured, No AI"},
      {60, "CONF_CHECK_AUX.KW_AUX2_ERR.AND", "KW AUX2 Configured, AUX AI Configured"},
      {61, "CNFG_CHECK_RMT.RMT_AUX2_NO_AI.AND", "Remote AUX 2 Configured, No AI"},
      {62, "CONF_CHECK_AUX.INL_PRES_AUX2_ERR.AND", "Inlet Pres AUX2 Config, AUX2 AI Config"},
      {63, "CONF_CHECK_AUX.EXH_PRES_AUX2_ERR.AND", "Exhst Pres AUX2 Config, AUX2 AI Config"},
      {64, "CONF_CHECK_CASC.CASC_NO_AI.AND", "Cascade Configured, No AI"},
      {65, "CONF_CHECK_CASC.KW_CASC_ERR.AND", "KW CASC Configured,CASC AI Configured"},
      {66, "CONF_CHECK.RMT_CASC_NO_AI.AND", "Remote Casc Configured, No AI"},
      {67, "CONF_CHECK_CASC.INL_PRES_CASC_ERR.AND", "Inlet Pres CASC Config, CASC AI Config"},
      {68, "CONF_CHECK_CASC.EXH_PRES_CASC_ERR.AND", "Exhst Pres CASC Config, CASC AI Config"},
      {69, "CONF_CHECK_CASC.CASC_EXH_PRES_NO_AI.AND", "Exhaust Pres CASC Config, No AI"},
      {70, "CNFG_CHECK_RMT.REMSPD_CFG.B_NAME", "Remote Speed Configured, No AI"},
      {71, "CNFG_CHECK_RMT.FW_CFG.B_NAME", "Feed Forward Programmed, No AI"},
      {72, "CONF_VAL_1.SYNC_LS.AND", "Sync and Sync/Load Share Configured"},
      {73, "CONF_CHECK.LDSHR_FREQ.AND", "Load Share and Frequency Arm Cnfg"},
      {74, "CONF_CHECK.TIE_ERROR.AND", "Generator Application, No Tie Breaker"},
      {75, "CONF_CHECK.GEN_ERROR.AND", "Generator Application, No Gen Breaker"},
      {76, "CRIT_CHECK_IDLE1.IDLE1_IN_CRIT.AND", "Idle 1 in Critical Band"},
      {77, "CRIT_CHECK_IDLE2.IDLE2_IN_CRIT.AND", "Idle 2 in Critical Band"},
      {78, "CRIT_CHECK_IDLE3.IDLE3_IN_CRIT.AND", "Idle 3 in Critrical Band"},
      {79, "CNFG_CHECK_SPEED.MIN_SPD_ERROR_OR.OR", "Min Control Speed < Failed Speed Level"},
      {80, "CNFG_CHECK_SPEED.IDL_ERROR.AND", "Idle 1 Setpoint > Minimum Governor"},
      {81, "CNFG_CHECK_SPEED.IDL_2_ERR.AND", "Idle 2 Setpoint > Minimum Governor"},
      {82, "CNFG_CHECK_SPEED.IDL_3_ERR.AND", "Idle 3 Setpoint > Minimum Governor"},
      {83, "CNFG_CHECK_SPEED.IDL_2_ERR2.AND", "Idle 1 > Idle 2"},
      {84, "CNFG_CHECK_SPEED.IDL_3_ERR2.AND", "Idle 2 > Idle 3"},
      {85, "CONF_CHECK_HC.IDLE2_RATE_CHK_OR.OR", "Rate to Idle 2 Error"},
      {86, "CONF_CHECK_HC.IDLE3_RATE_CHK_OR.OR", "Rate to Idle 3 Error"},
      {87, "CONF_CHECK_HC.RATED_RATE_CHK_OR.OR", "Rate to Rated Error"},
      {88, "CONF_CHECK.CRIT_RATE.AND", "Critical Band Rate < Slow Rate"},
      {89, "CONF_CHECK.CRIT_ER_NI.B_SW", "Critical Speeds Enabled, No Idle"},
      {90, "CONF_CHK_3.CRIT_IDLE.OR", "Critical Band Below 1st Idle Setpoint"},
      {91, "CONF_CHK_4.CRIT_MINGOV.OR", "Critical Band > Minimum Governor"},
      {92, "CONF_CHK_5.CRIT_MINMAX.OR", "Critical Band Min > Max"},
      {93, "CNFG_CHECK_SPEED.MIN_MAX_ERR.AND", "Minimum Governor > Maximum Governor"},
      {94, "CNFG_CHECK_SPEED.RTD_MIN_ER.OR", "Rated Speed SP < Min Gov"},
      {95, "CNFG_CHECK_SPEED.RTD_MAX_ER.OR", "Rated Speed SP > Max Gov"},
      {96, "CNFG_CHECK_SPEED.MAX_GOV_OS_ER.A_COMPARE", "Max Gov > Overspeed Test Limit"},
      {97, "CNFG_CHECK_SPEED.OS_OSTSP_ER.A_COMPARE", "Overspeed Trip > Overspeed Test SP"},
      {98, "MPU.OST_LIM_GT_MAX_SPD.OR", "Overspeed Test Limit > Maximum Speed"},
      {99, "MPU.SPD1_GT_MAX.A_COMPARE", "Maximum Speed > Probe 1 Freq Range"},
      {100, "MPU.SPD2_GT_MAX.AND", "Maximum Speed > Probe 2 Freq Range"},
      {101, "MPU.SP1_MN_CHK.A_COMPARE", "Speed Sensor #1 Failed < Freq Range"},
      {102, "MPU.SP2_MINERR.AND", "Speed Sensor #2 Failed < Freq Range"},
      {103, "START.STRT_IH.SEL_2", "No Start Mode Configured"},
      {104, "CNFG_CHECK_RMT.RMT_KW_CNFG_ERR.B_SW", "Remote KW Setpoint Configured, No AI"},
      {105, "CNFG_CHECK_RMT.RMT_SPD_AND_KW.AND", "Remote Speed and KW Setpoint"},
      {106, "CONF_CHECK_HC.HOURS_CHK.AND", "Hot Start greater than Cold Start "},
      {107, "CONF_CHECK_HC.RST_TIMER_ERR.AND", "Hot Reset Level Error"},
      {108, "CONF_CHECK_TEMP.TEMP_CFG.OR", "Temperature 1 or 2 used, no AI"},
      {109, "CONF_CHECK_CASC.SPD_LIM_ERR.OR", "Cascade Speed Limit Error"},
      {110, "CONF_CHECK.KW_USED_NO_SRC.B_NAME", "KW Signal Source Not Selected"},
      {111, "CONF_CHECK.SYNC_USED_NO_SRC.B_NAME", "SYNC Signal Source Not Selected"},
      {112, "CONF_CHECK.SYNCLS_USED_NO_SRC.B_NAME", "SYNC LS Signal Source Not Selected"},
      {113, "CNFG_CHECK.ISO_ER.B_SW", "Isolated Process Control Error"},
      {114, "CONF_CHECK.SYNC_1_OR_2_NOT_CNFG.OR", "Selected SYNC Source Not Configured"},
      {115, "CONF_CHECK.SYNCLS_1_2_NOT_CNFG.OR", "Selected SYNC LS Source Not Configured"},
      {116, "CONF_CHECK.CAN3_ID_CHK.B_ACTION", "Duplicate Node ID's on CAN3 Network"},
      {117, "CONF_CHECK.RMT_KW_N_GEN.AND", "Remote KW SP Selected, Not Genset"},
      {118, "CONF_CHECK_CASC.LOAD_CASC_ERR.AND", "Generator Load Casc Input. Not Genset."},
      {119, "CONF_CHECK_AUX.LOAD_AUX1_ERR.AND", "Generator Load Aux Input. Not Genset."},
      {120, "CONF_CHECK_AUX.LOAD_AUX2_ERR.AND", "Generator Load Aux2 Input. Not Genset."},
      {121, "CONF_LATCH.KEST_HW_CHECK.B_ACTION", "Wrong Product Model Detected"},
      {122, "CONF_VAL_1.NUM_IDL_CHK.AND", "Idle/Rated Seq w/ > 1 Idle Setpt"},
  };
  // Brings the total to 122 rows: 2 + 19 + 1 + 8 + 8 + 6 from above and 78 from here. The order in
  // the vector does not matter to expectRows, which goes by the row's number, but the total does,
  // as it is compared with the length of the list.
  rows.insert(rows.end(), others.begin(), others.end());
  return rows;
}

// A list, by the source name of its first row.
const EventListTable& listOf(const std::string& name) {
  // A list is recognised by its first row's descriptor, so it must have at least one row: front()
  // on an empty one is undefined.
  for (const EventListTable& list : generated::tables().eventLists) {
    // The comma ends the row number, so that ".SEL_1" cannot also match ".SEL_10" or ".SEL_100".
    // The descriptor is turned into a string first because starts_with is a member of the string
    // classes.
    if (std::string(list.lPtr.front().descriptor).starts_with(name + ".SEL_1,")) return list;
  }
  // There is no list to refer to, so a misspelt or renamed list ends the calling test with an
  // exception that names it, instead of passing with nothing compared.
  throw std::invalid_argument("no list " + name);
}

// The configuration errors are not logged, have no acknowledge, and end in a row that has no text.
void expectRows(const std::string& name, const std::vector<Event>& rows, bool acknowledged = true, size_t unnamed = 0) {
  // The numbers in rows have to lie between 1 and the length of the list, since number - 1 is used
  // as an index with no check of its own.
  const EventListTable& list = listOf(name);
  // Has to be an ASSERT, because the loops below index the list by the expected rows. It leaves
  // expectRows alone and not the calling test, so after a wrong length in the trips the alarms are
  // still compared.
  ASSERT_EQ(list.lPtr.size(), rows.size() + unnamed) << name;
  // The rows without a text are expected at the end, after the last named one. With unnamed at 0
  // the loop has nothing to do.
  for (size_t row = rows.size(); row < list.lPtr.size(); ++row) EXPECT_STREQ(list.lPtr[row].descriptor, "");
  for (const Event& row : rows) {
    // Builds the whole descriptor; for trip 3 it is "SHUTDOWNS.ANY.SEL_3,TRIP_03:
    // Overspeed,,500". As one side is a std::string, EXPECT_EQ compares the characters.
    EXPECT_EQ(list.lPtr[row.number - 1].descriptor,
              name + ".SEL_" + std::to_string(row.number) + "," + row.text + ",,500");
  }
  // Both sides are C strings from here on, so EXPECT_STREQ is needed: EXPECT_EQ would compare the
  // two addresses. The place in occurrences is part of the check, with the reset at 0, the
  // clearing of all events at 1 and the acknowledge at 2.
  EXPECT_STREQ(list.occurrences[0].descriptor, (name + ",Reset command activated,,1").c_str());
  EXPECT_STREQ(list.occurrences[1].descriptor, (name + ",All events cleared,,1").c_str());
  // A list with no acknowledge is not asked for a third occurrence, so index 2 is not touched for
  // it.
  if (acknowledged) {
    EXPECT_STREQ(list.occurrences[2].descriptor, (name + ",Acknowledge command activated,,1").c_str());
  }
}

// Compares number and text but not the source, which takes a running controller and is left to
// LatchesItsRow.
TEST(EventRows, NameEveryTripAndAlarmInTheEventLog) {
  expectRows("SHUTDOWNS.ANY", kTrips);
  expectRows("ALARMS.ANY", kAlarms);
}

// The 122 rows built above and one without a text make a list of 123. The false leaves out the
// acknowledge.
TEST(EventRows, NameEveryConfigurationErrorForTheTools) {
  expectRows("CONF_LATCH.ANY", configurationErrors(), false, 1);
}

// Only a desk may keep configuration errors out of the list: on a plant the override setting changes nothing.
TEST(EventRows, OnAPlantTheOverrideKeepsNoConfigurationErrorOut) {
  // The site is handed over when the unit is built, so this test makes a unit of its own instead
  // of using the Turbine fixture. The first expect of the script confirms that
  // MASTER.NO_HARDWARE.EQ is 0, without which the rest would say nothing about a plant.
  support::Unit unit{{.site = executive::Site::OnTarget}};
  ASSERT_TRUE(unit.controller.start());
  std::ostringstream printed;
  host::Console console{unit.controller, printed, [] { return false; }};
  for (const char* line : {"run 3", "expect MASTER.NO_HARDWARE.EQ == 0", "set CONF_LATCH.OVRD_PERM.IN_1 1", "run 0.5",
                           "expect CONF_LATCH.OVRD_PERM.AND == 0", "set CNFG_CHECK_BO.RLY1ER.IN 1", "run 0.5",
                           "expect CONF_LATCH.ANY.SEL_31 == 1"}) {
    // The order of the lines matters: the override is set and given time to act before the error
    // is raised, so an override that did work would already be keeping the error out. SEL_31 is
    // the row "Relay 01 Error", raised through CNFG_CHECK_BO.RLY1ER.IN.
    console.execute(line);
  }
}

// Rows whose source the list's own group computes from its causes: trips_test.cpp and alarms_test.cpp raise them from
// those causes, the trip on power-up in scenarios/protection/, but alarms 87, 88, 92 and 103 nowhere yet.
const std::set<int> kTripsFromTheirCauses = {1, 3, 4, 5, 6, 8, 15, 16, 17, 18, 19, 20, 21, 22, 23};
// Tells which alarms sources() leaves out. Writing the source directly would not test them, since
// the group works that value out itself in its pass. Both ends of a span are included: alarm 27 is
// left out, while alarm 28 is raised from its source.
bool fromItsCauses(int alarm) {
  return (alarm >= 3 && alarm <= 27) || alarm == 41 || alarm == 42 || (alarm >= 72 && alarm <= 81) ||
         (alarm >= 105 && alarm <= 119) || alarm == 87 || alarm == 88 || alarm == 92 || alarm == 103;
}

// The wired overrides of alarms; every other alarm has its own setting.
const std::map<int, std::string> kWiredAlarmOverrides = {
    {43, "ALARMS.RST_SD_OVRD.ONE_SHOT"},     {44, "ALARMS.RST_SD_OVRD.ONE_SHOT"},     {57, "ALARMS.OR.OR"},
    {103, "SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"}, {104, "SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"},
};

// Looks among the wired overrides first, so alarm 43 gives "ALARMS.RST_SD_OVRD.ONE_SHOT", and
// otherwise builds the name of the alarm's own setting.
std::string alarmOverride(int alarm) {
  if (kWiredAlarmOverrides.contains(alarm)) return kWiredAlarmOverrides.at(alarm);
  std::string number = std::to_string(alarm);
  // Zeros fill the number up to three digits: 7 becomes "ALARMS.ALM_007.OVRD" and 136 stays as it
  // is. The number may have no more than three digits, because 3 - size() is unsigned and would
  // wrap round to a huge count, on which insert throws.
  return "ALARMS.ALM_" + number.insert(0, 3 - number.size(), '0') + ".OVRD";
}

// One parameter of EachSource. It holds copies of its strings and of the row, so it does not
// depend on the lifetime of the table it came from.
struct Source {
  std::string list;
  // The group that runs the list, R10 for trips and R40 for alarms. It decides which passes the
  // test runs, how many of them make up the delay, and whether the test is named a trip or an
  // alarm.
  RateGroup group;
  Event row;
  double delay = 0;             // seconds
  std::string overridden = "";  // while it is 1, the row is not raised
};

// GoogleTest finds this through the parameter's type, so it has to stay in the namespace of
// Source. Without it a failure would show the parameter as raw bytes instead of the event's text.
void PrintTo(const Source& source, std::ostream* out) { *out << source.row.text; }

// Each row latches from its own source, set as the group that computes it would, once its delay has passed.
class EachSource : public Turbine, public testing::WithParamInterface<Source> {
 protected:
  // Runs for every parameter, so a row latched by one test is not carried into the next. The
  // script and the 5 s after it have to leave the row under test unlatched, or the first assertion
  // of LatchesItsRow stops the test.
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    include("include/reset.kest");
    play("run 5");
  }

  // Can refer to unit here because the Turbine base is constructed before the members of this
  // class.
  Values values{unit.controller};
};

// Shows three things in turn: the row is off to begin with, its override keeps it off however long
// the source is there, and without the override it latches after its delay and not before. The
// override has to come first, since a row that has latched stays on when its source goes away.
TEST_P(EachSource, LatchesItsRow) {
  const Source& source = GetParam();
  const std::string selected = source.list + ".SEL_" + std::to_string(source.row.number);
  // One pass brings the list up to date before the check. If the row were already on, the 1
  // expected at the end would prove nothing about this source.
  values.pass(source.group);
  ASSERT_EQ(values.number(selected), 0) << source.row.source;
  // Counted pass by pass, it is not a whole number of them.
  const auto passFor = [&](double seconds) {
    // Rounds to the nearest pass, as a cast alone would drop a pass whenever the quotient fell
    // just below a whole number. A negative time gives a negative count, which is why the result
    // and the loop counters are signed.
    return static_cast<int>(std::lround(seconds / double{periodSeconds(source.group)}));
  };
  // Trips other than 37 have no override here, so they go straight on to the raising of the row.
  if (!source.overridden.empty()) {
    values.set(source.overridden, 1);
    values.set(source.row.source, 1);
    // Runs past the delay by 0.1 s, so that a row still at 0 is held by the override and not by
    // time that has yet to pass. For alarm 91 that is 5.1 s of 40 ms passes; for a trip without
    // delay it is passes 0 to 10, eleven in all.
    for (int pass = 0; pass <= passFor(source.delay + 0.1); ++pass) values.pass(source.group);
    EXPECT_EQ(values.number(selected), 0) << source.overridden;
    // Override and source are both taken away before the next pass. A pass between the two would
    // see the source without its override and could latch the row.
    values.set(source.overridden, 0);
    values.set(source.row.source, 0);
    // Lets the group see the source at 0 once, so that the delay is counted from the start again.
    // Otherwise time spent under the override could count towards it, and the row might come on
    // before the check for its delay.
    values.pass(source.group);
  }
  values.set(source.row.source, 1);
  // Declared outside the loops because the second one carries on from the first: the passes are
  // counted from the moment the source was set.
  int pass = 0;
  // Stops 0.1 s short of the delay. With no delay the limit is negative, about -10 for a trip, so
  // no pass is run and the check that follows sees the list as it was before the source was set.
  for (; pass < passFor(source.delay - 0.1); ++pass) values.pass(source.group);
  EXPECT_EQ(values.number(selected), 0) << source.row.source;
  // Carries on to 0.1 s after the delay, so the row has to come on within a window of about 0.2 s
  // around it. The margin absorbs the rounding to whole passes.
  for (; pass <= passFor(source.delay + 0.1); ++pass) values.pass(source.group);
  EXPECT_EQ(values.number(selected), 1) << source.row.source;
}

// Makes 105 parameters: 25 of the 40 trips and 80 of the 136 alarms, the rest being raised from
// their causes elsewhere.
std::vector<Source> sources() {
  std::vector<Source> rows;
  for (const Event& row : kTrips) {
    // The open-wire trip is held off by the demonstration. The hold-off at power-up is over before these run.
    const std::string overridden = row.number == 37 ? "UNIT_DEMO1.B_CMDS.LIST_5" : "";
    // Trip 37 is the one trip that goes through the override part of the test; the others carry an
    // empty name.
    if (!kTripsFromTheirCauses.contains(row.number)) {
      rows.push_back({"SHUTDOWNS.ANY", RateGroup::R10, row, 0, overridden});
    }
  }
  for (const Event& row : kAlarms) {
    // The link to the synchroniser has to be down for 5 s.
    if (!fromItsCauses(row.number)) {
      // Every alarm gets an override, so all of those listed here are tried with it and then
      // without. The delay of 5.0 has to match the one the controller applies to row 91: a shorter
      // one there fails the check before the delay, a longer one the check after it.
      rows.push_back({"ALARMS.ANY", RateGroup::R40, row, row.number == 91 ? 5.0 : 0, alarmOverride(row.number)});
    }
  }
  return rows;
}

// Both lists number their rows from 1, so the prefix is what keeps the names apart, as in "trip7"
// and "alarm7". GoogleTest insists on unique names made of letters, digits and underscores, so
// another list run in one of these groups would need a prefix of its own.
INSTANTIATE_TEST_SUITE_P(Rows, EachSource, testing::ValuesIn(sources()), [](const auto& row) {
  return std::string(row.param.group == RateGroup::R10 ? "trip" : "alarm") + std::to_string(row.param.row.number);
});

}  // namespace
}  // namespace kest
