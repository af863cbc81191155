// The 136 conditions that the operator must see but that do not trip, and the list that latches them.
#include <array>

#include "application/patterns/task_shares.h"
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Clears the single alarms and the list together, since both are given this signal. The position
// error alarms in ALM_LOGIC use it too, but the maintenance alarm there does not.
constexpr const char* kReset = "RESET.RESET.B_NAME";
// A setting that alarmConditions creates with the value false. Rows 96, 99 and 120 to 136 point to
// it, so they keep their numbers and their places in the list without ever having a cause of their
// own.
constexpr const char* kSpare = "ALARMS.UNUSED.B_NAME";

// The members are filled by position. Most rows stop after the cause and take both defaults. A row
// that needs a delay has to spell out the override before it, as row 91 does with the same
// tunable(false) that it would have had by default.
struct AlarmRow {
  // Has to be unique, because it names the alarm's block. It also selects the task in which the
  // alarm runs and goes into the event list, so a new number changes more than the order of the
  // table.
  int number;
  const char* text;
  // The path of a signal on another sheet, or on this one, ending in the output of the block that
  // makes it. If a condition's final block changes its kind, for example from AND to B_NAME, the
  // path here has to follow.
  Bool cause;
  // By default this is a setting, so an alarm can be silenced by hand. Some rows put a signal in
  // its place: 43 and 44 are held back by a pulse named for the reset, 103 and 104 by one named
  // for power-up, and 57 by ALARMS.OR.OR.
  Bool overridden = tunable(false);  // the alarm is not raised while this is true
  Real delay = 0;                    // seconds
};

// The numbers run from 1 to 136 without a gap, and the last task share ends at 136 as well. A row
// added at the end needs that share extended. Renumbering a row can move its alarm to an earlier
// task, and then a condition computed in R40, such as those of failedInputs, has to move with it
// or the alarm sees the value of the run before.
std::vector<AlarmRow> alarmTable() {
  return {
      {1, "Speed Probe #1 Failed", "MPU_OVRD.SS1_FLD.B_SW"},
      {2, "Speed Probe #2 Failed", "ALM_LOGIC.SS2_FLT.AND"},
      {3, "Remote Spd Input Failed", "ALM_LOGIC.REMSPDSP_FLT.AND"},
      {4, "Sync Input Failed", "ALM_LOGIC.SYNC_FLT.AND"},
      {5, "Load Share Input Failed", "ALM_LOGIC.SYNCLS_FLT.AND"},
      {6, "KW Load Input Failed", "ALM_LOGIC.KW_FLT.AND"},
      {7, "Cascade Input Failed", "ALM_LOGIC.CASC_FLT.AND"},
      {8, "Remote Casc Input Failed", "ALM_LOGIC.REMCASCSP_FLT.AND"},
      {9, "AUX Input Failed", "ALM_LOGIC.AUX1_FLT.AND"},
      {10, "Remote AUX Input Failed", "ALM_LOGIC.REMAUX1SP_FLT.AND"},
      {11, "AUX2 Input Failed", "ALM_LOGIC.AUX2_FLT.AND"},
      {12, "Remote AUX2 Input Failed", "ALM_LOGIC.REMAUX2SP_FLT.AND"},
      {13, "Inlet Press Input Failed", "ALM_LOGIC.INLETPR_FLT.AND"},
      {14, "IH-A Input press AI FLT", "ALM_LOGIC.IH_A_FLT.AND"},
      {15, "IH-B Input press AI FLT", "ALM_LOGIC.IH_B_FLT.AND"},
      {16, "Feed-forward input failed", "ALM_LOGIC.FFIN_FLT.AND"},
      {17, "Remote Droop Fault", "ALM_LOGIC.REMDROOP_FLT.AND"},
      {18, "Remote KW Setpoint Failed", "ALM_LOGIC.REMMWSP_FLT.AND"},
      {19, "Exhaust Press Input Failed", "ALM_LOGIC.EXHAUSTPR_FLT.AND"},
      {20, "Spare_020", "ALM_LOGIC.HCSTART_FLT.AND"},
      {21, "HP Valve Feedback Failed", "ALM_LOGIC.HP_FDBK_FLT.AND"},
      {22, "HP2 Valve Feedback Failed", "ALM_LOGIC.HP2_FDBK_FLT.AND"},
      {23, "Isolated PID PV Failed", "ALM_LOGIC.ISO_PID_PV_FLT.AND"},
      {24, "Rem SP Isolated PID Failed", "ALM_LOGIC.ISO_PID_SP_FLT.AND"},
      {25, "Customer Input #1 Failed", "ALM_LOGIC.SIG_MON_1_FLT.AND"},
      {26, "Customer Input #2 Failed", "ALM_LOGIC.SIG_MON_2_FLT.AND"},
      {27, "Customer Input #3 Failed", "ALM_LOGIC.SIG_MON_3_FLT.AND"},
      {28, "Start Temperature 1 Failed", "AI_MUX.START_TEMP_1_FLT.B_NAME"},
      {29, "Start Temperature 2 Failed", "AI_MUX.START_TEMP_2_FLT.B_NAME"},
      {30, "spare_flt_ai_funct29", "AI_MUX.AI_FLTS_OUT_34_NAME.B_NAME"},
      {31, "spare_flt_ai_funct30", "AI_MUX.AI_FLTS_OUT_35_NAME.B_NAME"},
      {32, "External alarm # 1", "BI_MUX.EXT_ALM_1.B_NAME"},
      {33, "External alarm # 2", "BI_MUX.EXT_ALM_2.B_NAME"},
      {34, "External alarm # 3", "BI_MUX.EXT_ALM_3.B_NAME"},
      {35, "External alarm # 4", "BI_MUX.EXT_ALM_4.B_NAME"},
      {36, "External alarm # 5", "BI_MUX.EXT_ALM_5.B_NAME"},
      {37, "External alarm # 6", "BI_MUX.EXT_ALM_6.B_NAME"},
      {38, "External alarm # 7", "BI_MUX.EXT_ALM_7.B_NAME"},
      {39, "External alarm # 8", "BI_MUX.EXT_ALM_8.B_NAME"},
      {40, "External alarm # 9", "BI_MUX.EXT_ALM_9.B_NAME"},
      {41, "IH-act1 Failed from BI", "ACT_REDUNT.IHA_FLT_AL.B_NAME"},
      {42, "IH-act2 Failed from BI", "ACT_REDUNT.IHB_FLT_AL.B_NAME"},
      {43, "HP Actuator Fault (Act1 or 2)", "ACT_MUX.HP_FLT_ACTOUT.B_NAME", "ALARMS.RST_SD_OVRD.ONE_SHOT"},
      {44, "HP2 Actuator Fault (Act1 or 2)", "ACT_MUX.HP2_FLT_ACTOUT.B_NAME", "ALARMS.RST_SD_OVRD.ONE_SHOT"},
      {45, "Start Perm Not Closed", "START.ALM_DSPL.SEL_3"},
      {46, "Mod Comm Link #1 Failed", "MOD_LNK_STAT.SIO_LNK1_ALM.B_NAME"},
      {47, "Mod Comm Link #2 Failed", "MOD_LNK_STAT.LNK2_ALM.B_NAME"},
      {48, "Mod Comm Link #3 Failed", "MOD_LNK_STAT.LNK3_ALM.B_NAME"},
      {49, "AO_01 Readback Fault", "CNFG_AO.AO_01_RDBK_FLT.B_NAME"},
      {50, "AO_02 Readback Fault", "CNFG_AO.AO_02_RDBK_FLT.B_NAME"},
      {51, "AO_03 Readback Fault", "CNFG_AO.AO_03_RDBK_FLT.B_NAME"},
      {52, "AO_04 Readback Fault", "CNFG_AO.AO_04_RDBK_FLT.B_NAME"},
      {53, "AO_05 Readback Fault", "CNFG_AO.AO_05_RDBK_FLT.B_NAME"},
      {54, "AO_06 Readback Fault", "CNFG_AO.AO_06_RDBK_FLT.B_NAME"},
      {55, "Chassis Summary Alarm", "KESTK9T_IO.CHASS_ALMS.OR"},
      {56, "Turbine Tripped", "ALM_LOGIC.TRIP_ALM.AND"},
      {57, "Overspeed", "OSPD.OSPD_LEVEL.A_COMPARE", "ALARMS.OR.OR"},
      {58, "Overspeed Test Enabled", "SPDC.A09_STEP.SFC_STEP"},
      {59, "TIE Breaker Opened", "ALM_LOGIC.ZALARM19.ZMINUS1_B"},
      {60, "GEN Breaker Opened", "ALM_LOGIC.ZALARM20.ZMINUS1_B"},
      {61, "Tie Open / No Auxiliary", "AUX_ACTIVE.TIE_OPN_AL.AND"},
      {62, "Gen Open / No Auxiliary", "AUX_ACTIVE.GEN_OPN_AL.AND"},
      {63, "Tie Open / No Cascade", "CASC_ENBL.TIE_OPN_AL.AND"},
      {64, "Gen Open / No Cascade", "CASC_ENBL.GEN_OPN_AL.AND"},
      {65, "Tie Open / No Remote", "RMT_ENBL.TIE_OPN_AL.AND"},
      {66, "Gen Open / No Remote", "RMT_ENBL.GEN_OPN_AL.AND"},
      {67, "Stuck In Critical Band", "CRIT_SPD.IN_CRIT.OR"},
      {68, "K9T Display Comm Fault", "IFACE_MODE.DISPLAY_FLT.B_NAME"},
      {69, "HP Valve Pos Fdbk Diff ALM", "ALM_LOGIC.HP_POS_ERR.B_ALARM"},
      {70, "HP2 Valve Pos Fdbk Diff ALM", "ALM_LOGIC.HP2_POS_ERR.B_ALARM"},
      {71, "Limiter in Control", "ALM_LOGIC.ON_LIMITER.B_NAME"},
      {72, "Inlet Steam Pressure Lvl1 ALM", "AI_EVENT.INLET_PRESS.ALM_LVL1_OUT"},
      {73, "Inlet Steam Pressure Lvl2 ALM", "AI_EVENT.INLET_PRESS.ALM_LVL2_OUT"},
      {74, "Exh Steam Pressure Lvl1 ALM", "AI_EVENT.EXH_PRESS.ALM_LVL1_OUT"},
      {75, "Exh Steam Pressure Lvl2 ALM", "AI_EVENT.EXH_PRESS.ALM_LVL2_OUT"},
      {76, "Selected PV 1 Level 1 ALM", "AI_EVENT.PV1.ALM_LVL1_OUT"},
      {77, "Selected PV 1 Level 2 ALM", "AI_EVENT.PV1.ALM_LVL2_OUT"},
      {78, "Selected PV 2 Level 1 ALM", "AI_EVENT.PV2.ALM_LVL1_OUT"},
      {79, "Selected PV 2 Level 2 ALM", "AI_EVENT.PV2.ALM_LVL2_OUT"},
      {80, "Selected PV 3 Level 1 ALM", "AI_EVENT.PV3.ALM_LVL1_OUT"},
      {81, "Selected PV 3 Level 2 ALM", "AI_EVENT.PV3.ALM_LVL2_OUT"},
      {82, "Tunable Alarm", "ALARMS.TUNABLE_ALARM.B_NAME"},
      {83, "Tie Open / No Auxiliary 2", "AUX2_ACTIVE.TIE_OPN_AL.AND"},
      {84, "Gen Open / No Auxiliary 2", "AUX2_ACTIVE.GEN_OPN_AL.AND"},
      {85, "Actuator 1 Readout Fault", "ALM_LOGIC.ACT_01_RO_FLT.AND"},
      {86, "Actuator 2 Readout Fault", "ALM_LOGIC.ACT_02_RO_FLT.AND"},
      {87, "CAN1_RZV1 Summary ALM", "CNFG_CAN1.RZV1_ALM.B_NAME"},
      {88, "CAN1_RZV2 Summary ALM", "CNFG_CAN1.RZV2_ALM.B_NAME"},
      {89, "HP Actuator Fault (RZV1 or 2)", "ACT_MUX.HP_FLT_RZVOUT.B_NAME"},
      {90, "HP2 Actuator Fault (RZV1 or 2)", "ACT_MUX.HP2_FLT_RZVOUT.B_NAME"},
      {91, "Comm Link to VRSK2 Failed", "IFACE_VRSK2.COMM_FLT.B_NAME", tunable(false), "IFACE_VRSK2.LNKALM_DLY.A_NAME"},
      {92, "KW Load AI Failed", "ALM_LOGIC.KW_AIBKUP_FLT.AND"},
      {93, "Turbine Maintenance Interval Alm", "ALM_LOGIC.MAINT_ALARM1.B_NAME"},
      {94, "Start Temperature #1 Override Active", "START_TEMP.TEMP1_FLT_OVRD_OS.ONE_SHOT"},
      {95, "Start Temperature #2 Override Active", "START_TEMP.TEMP2_FLT_OVRD_OS.ONE_SHOT"},
      {96, "Spare_96", kSpare},
      {97, "Comm Link to PX-7 Failed", "IFACE_PX7.COMM_FLT.B_NAME"},
      {98, "Comm Link to TQZ800 Failed", "IFACE_TQZ.COMM_FLT.B_NAME"},
      {99, "Spare_99", kSpare},
      {100, "MPU1 Failed Open Wire Test", "CNFG_SPEED.OWT1_ALM.B_SW"},
      {101, "MPU2 Failed Open Wire Test", "CNFG_SPEED.SPD2_OWTFLT.B_NAME"},
      {102, "Internal HW Simulation Enabled", "SPEED_SIM.ENA__SIM.B_NAME"},
      {103, "Pressure Compensation Curve Error", "HP_DRIVER.P_COMP_CRV_ALM_USED.AND", "SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"},
      {104, "Actuator Linearization Curve Error", "IFACE_OUT_VLV.LINEARIZATION_ALM.B_NAME",
       "SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"},
      {105, "Selected PV 4 Level 1 ALM", "AI_EVENT.PV4.ALM_LVL1_OUT"},
      {106, "Selected PV 4 Level 2 ALM", "AI_EVENT.PV4.ALM_LVL2_OUT"},
      {107, "Selected PV 5 Level 1 ALM", "AI_EVENT.PV5.ALM_LVL1_OUT"},
      {108, "Selected PV 5 Level 2 ALM", "AI_EVENT.PV5.ALM_LVL2_OUT"},
      {109, "Selected PV 6 Level 1 ALM", "AI_EVENT.PV6.ALM_LVL1_OUT"},
      {110, "Selected PV 6 Level 2 ALM", "AI_EVENT.PV6.ALM_LVL2_OUT"},
      {111, "Selected PV 7 Level 1 ALM", "AI_EVENT.PV7.ALM_LVL1_OUT"},
      {112, "Selected PV 7 Level 2 ALM", "AI_EVENT.PV7.ALM_LVL2_OUT"},
      {113, "Selected PV 8 Level 1 ALM", "AI_EVENT.PV8.ALM_LVL1_OUT"},
      {114, "Selected PV 8 Level 2 ALM", "AI_EVENT.PV8.ALM_LVL2_OUT"},
      {115, "Customer Input #4 Failed", "ALM_LOGIC.SIG_MON_4_FLT.AND"},
      {116, "Customer Input #5 Failed", "ALM_LOGIC.SIG_MON_5_FLT.AND"},
      {117, "Customer Input #6 Failed", "ALM_LOGIC.SIG_MON_6_FLT.AND"},
      {118, "Customer Input #7 Failed", "ALM_LOGIC.SIG_MON_7_FLT.AND"},
      {119, "Customer Input #8 Failed", "ALM_LOGIC.SIG_MON_8_FLT.AND"},
      {120, "spare_120", kSpare},
      {121, "spare_121", kSpare},
      {122, "spare_122", kSpare},
      {123, "spare_123", kSpare},
      {124, "spare_124", kSpare},
      {125, "spare_125", kSpare},
      {126, "spare_126", kSpare},
      {127, "spare_127", kSpare},
      {128, "spare_128", kSpare},
      {129, "spare_129", kSpare},
      {130, "spare_130", kSpare},
      {131, "spare_131", kSpare},
      {132, "spare_132", kSpare},
      {133, "spare_133", kSpare},
      {134, "spare_134", kSpare},
      {135, "spare_135", kSpare},
      {136, "spare_136", kSpare},
  };
}

// In tasks of the 40 ms group.
constexpr std::array<TaskShare, 10> kTaskShares{{
    {.task = 1, .upTo = 9},
    {.task = 2, .upTo = 42},
    {.task = 3, .upTo = 72},
    {.task = 4, .upTo = 75},
    {.task = 5, .upTo = 79},
    {.task = 6, .upTo = 90},
    {.task = 7, .upTo = 105},
    {.task = 8, .upTo = 109},
    {.task = 9, .upTo = 112},
    {.task = 10, .upTo = 136},
}};

// The list acknowledges its own horn, so that each new alarm sounds it afresh.
Bool selfAcknowledge(const Sheet& sheet, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // This forms a loop, since the list's horn output comes back as the list's own acknowledgement.
  // The block of one run's delay breaks it: the list is given the value of the previous run and
  // never waits for its own result. The horn has to be on for 0.2 s, unless tuned, before it is
  // acknowledged. The operator still hears a longer sound, because alarmAnnunciation makes its own
  // pulse, 3 s by default, from the same output.
  return sheet.ZMINUS1_B("HORN_Z", sheet.DELAY("ACK_D", sheet["ANY.HORN"], {.on = tunable(0.2f, 0, 2)}));
}

}  // namespace

void alarms(Diagram& diagram) {
  // Task 10 is also the last of the task shares. The list is therefore evaluated in the same task
  // as the last alarms and after the tasks of all the others, so it sees a new alarm in the run
  // that raised it.
  auto sheet = diagram.sheet("ALARMS").in(R40, 10);

  // Collected first and handed over in one piece, because the list block takes all its events at
  // once. The order is that of the table, by rising number.
  std::vector<Event> events;
  for (const AlarmRow& alarm : alarmTable()) {
    // The number picks the task from the shares: 7 lies within the first share, up to 9, and runs
    // in task 1, while 43 is past 42 and runs in task 3. The block gets the number in its name, so
    // alarm 7 is ALM_007.
    auto latched = sheet.in(R40, taskOf(kTaskShares, alarm.number))
                       .B_ALARM(fmt("ALM_{03}", alarm.number), alarm.cause,
                                {.reset = kReset, .overridden = alarm.overridden, .delay = alarm.delay});
    // The event takes the latched output and not the raw cause, so a condition that comes and goes
    // stays in the list until the reset. It also gets the override and the delay already applied.
    events.push_back({alarm.number, latched, alarm.text});
  }
  // Other code depends on the name ANY: alarmAnnunciation reads its LATCH_AE, HORN and FIRST_ALM
  // outputs by path for the relay, the lamp, the horn and the first-out value. selfAcknowledge
  // refers to its horn by name as well, even before the block is made here.
  sheet.LATCH_AE("ANY",
                 {.number = 2, .clock = "KESTK9T_IO.RTC.TOD", .reset = kReset, .acknowledge = selfAcknowledge(sheet)},
                 events);
}

}  // namespace kest::application
