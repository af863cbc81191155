// The columns of both data logs, as a viewer reads them from their files: tag, source, type and period of each, in
// order.
#include "generated/application.h"
#include "generated/handles.h"
#include "support/datalog_reader.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// One expected column of a log file. A table of these is in file order, and a row's position is
// part of what is checked, since columns are matched by index and not looked up by tag. Three of
// the four fields have the same type, so two of them swapped in a row still compile and show up
// only as a failed comparison.
struct Column {
  // Matched letter for letter, case and spaces included, and the two logs spell some tags
  // differently: OPTI_droop_norm in the fast log is OPTI_Droop_norm in the trend log. An equal tag
  // does not promise an equal source either: CASCPID_proc is CASC_CTRL.CASC_DB in the fast log and
  // CASC_CTRL.PROC_MULT.MULTIPLY in the trend log.
  const char* tag;
  // The fast log names a sheet and a block, the trend log a sheet, a block and a field. In the
  // fast log several columns can therefore share one source: HP_DRIVER.ACT_LSS stands for Act_LSS
  // and for the seven LSS_cntrl columns, eight in all. The spare column has NA here.
  const char* source;
  // A4 for a real, I4 for an integer, b for a boolean. The fast log's table has no I4: its
  // first-out, status and message columns are expected as A4, where the trend log has I4 for its
  // own.
  const char* type;
  // In milliseconds. The fast table writes it as a number of lines times the 10 ms between lines,
  // so 16 * 10 is a value that changes every 16 lines, or 160 ms. The trend table gives the
  // product directly.
  uint32_t periodMs;
};

// Checks a parsed log against a table, column by column. It returns nothing, which the fatal
// assertion inside needs, and that assertion leaves only this function: a wrong count in the first
// log still lets the caller go on to check the second.
void expectColumns(const support::Datalog& log, std::span<const Column> columns) {
  // Has to be fatal and come before the loop, which is bounded by the table alone. With fewer
  // variables in the file than rows in the table, the loop would index past the end of
  // log.variables; with more, the extra ones would go unnoticed.
  ASSERT_EQ(log.variables.size(), columns.size());
  for (size_t k = 0; k < columns.size(); ++k) {
    // The names bind by position, in the order in which Column declares its fields. Reordering the
    // struct without changing this line and the tables would compare the wrong things.
    const auto& [tag, source, type, periodMs] = columns[k];
    const support::Datalog::Variable& read = log.variables[k];
    // Five properties are compared as one tuple, so a failure prints the whole column, expected
    // and read, and not just the first property that differs. The false stands for the dynamic
    // flag, which has no field in Column because no column of either log may have it set. The
    // check is not fatal, so one run reports every column that is wrong; after an inserted column,
    // that is usually each one behind it.
    EXPECT_EQ(std::tie(read.tag, read.source, read.type, read.periodMs, read.dynamic),
              std::tuple(tag, source, type, periodMs, false))
        << "column " << k;
  }
}

// Every value at the full rate, and the slower ones at a whole number of lines.
constexpr Column kFastColumns[] = {
    {"Speed", "DATALOG_SLOW.SPEED", "A4", 1 * 10},
    {"FirstOut TRIP", "SHUTDOWNS.SD_FRSTOUT", "A4", 1 * 10},
    {"Speed_Sig1", "KESTK9T_IO.TSS_01", "A4", 1 * 10},
    {"Speed_Sig2", "KESTK9T_IO.TSS_02", "A4", 1 * 10},
    {"AI01_Val", "_ub13.VALUE", "A4", 2 * 10},
    {"AI02_Val", "_ub14.VALUE", "A4", 2 * 10},
    {"AI03_Val", "_ub15.VALUE", "A4", 2 * 10},
    {"AI04_Val", "_ub16.VALUE", "A4", 2 * 10},
    {"AI05_Val", "_ub17.VALUE", "A4", 2 * 10},
    {"AI06_Val", "_ub18.VALUE", "A4", 2 * 10},
    {"AI07_Val", "_ub19.VALUE", "A4", 2 * 10},
    {"AI08_Val", "_ub20.VALUE", "A4", 2 * 10},
    {"ACT01_Dmd", "_ub11.DEMAND", "A4", 1 * 10},
    {"ACT01_ma_src", "KESTK9T_IO.ACT_01", "A4", 1 * 10},
    {"ACT01_ma_ret", "KESTK9T_IO.ACT_01", "A4", 1 * 10},
    {"ACT02_Dmd", "_ub12.DEMAND", "A4", 1 * 10},
    {"ACT02_ma_src", "KESTK9T_IO.ACT_02", "A4", 1 * 10},
    {"ACT02_ma_ret", "KESTK9T_IO.ACT_02", "A4", 1 * 10},
    {"Speed_PID", "IFACE_OUT_SPEED.SPD_PID_LSS", "A4", 1 * 10},
    {"OPTI_proc_norm", "SPD_CTRL.PROC_OPTI", "A4", 1 * 10},
    {"Speed_HSS", "SPD_CTRL.SPD_TO_PID", "A4", 1 * 10},
    {"SpdPID_sp", "SPD_CTRL.SP_MODE_TRANSFER", "A4", 1 * 10},
    {"OPTI_droop_norm", "SPD_CTRL.DROOP_OPTI", "A4", 1 * 10},
    {"Droop_Val", "SPD_CTRL.DROOP_VAL", "A4", 1 * 10},
    {"Speed_Setpt", "SPD_CTRL.SPD_SETPT", "A4", 4 * 10},
    {"OPTI_sp_norm", "SPD_CTRL.SP_OPTI", "A4", 1 * 10},
    {"OPTI_PID_Status", "SPD_CTRL.OPID_STATE", "A4", 1 * 10},
    {"OPTI_PID_Fault", "SPD_CTRL.OPID_FAULT", "A4", 1 * 10},
    {"OPTI_PID_Alarm", "SPD_CTRL.OPID_ALRM", "A4", 1 * 10},
    {"CASC_PID", "IFACE_OUT_CASC.CASC_PID", "A4", 8 * 10},
    {"CASCPID_proc", "CASC_CTRL.CASC_DB", "A4", 8 * 10},
    {"CASCPID_setpt", "CASC_CTRL.SP_MULT", "A4", 8 * 10},
    {"AUX1_PID", "IFACE_OUT_AUX.AUX_PID", "A4", 2 * 10},
    {"AUX1PID_proc", "AUX_CTRL.PROC_MULT", "A4", 2 * 10},
    {"AUX1PID_setpt", "AUX_CTRL.SP_MULT", "A4", 2 * 10},
    {"AUX2_PID", "IFACE_OUT_AUX2.AUX_PID", "A4", 2 * 10},
    {"AUX2PID_proc", "AUX2_CTRL.PROC_MULT", "A4", 2 * 10},
    {"AUX2PID_setpt", "AUX2_CTRL.SP_MULT", "A4", 2 * 10},
    {"HPvlv_lmtr", "IFACE_IN_VLV.V1LMTR_VAL", "A4", 4 * 10},
    {"Speed_RefRamp", "SPDC.SPD_REF", "A4", 4 * 10},
    {"Spare41", "NA", "A4", 1 * 10},
    {"Act_LSS", "HP_DRIVER.ACT_LSS", "A4", 1 * 10},
    {"OPTI_proc_type", "SPD_CTRL.PROC_TYPE", "A4", 1 * 10},
    {"OPTI_fast_slow", "SPD_CTRL.FAST_SLOW", "A4", 16 * 10},
    {"OPTI_PID_out", "SPD_CTRL.SPD_PID", "A4", 1 * 10},
    {"OPTI_PID_calc_p", "SPD_CTRL.SPD_PID", "A4", 1 * 10},
    {"OPTI_PID_calc_i", "SPD_CTRL.SPD_PID", "A4", 1 * 10},
    {"OPTI_PID_calc_d", "SPD_CTRL.SPD_PID", "A4", 1 * 10},
    {"OPTI_drp_ref", "SPD_CTRL.DRP_REF", "A4", 1 * 10},
    {"OPTI_prop_gn", "SPD_CTRL.P_SW", "A4", 1 * 10},
    {"OPTI_int_gn", "SPD_CTRL.I_SW", "A4", 1 * 10},
    {"OPTI_sdr", "SPD_CTRL.D_SW", "A4", 1 * 10},
    {"OPTI_PID_opti_mon", "SPD_CTRL.SPD_PID", "A4", 1 * 10},
    {"OPTI_PID_proc_err", "SPD_CTRL.SPD_PID", "A4", 1 * 10},
    {"KW_Input", "AI_MUX.KW_PV", "A4", 2 * 10},
    {"In_Control_Message", "CONT_MESS.CNTRL_PARAMTR", "A4", 16 * 10},
    {"Sync_LS_Bias_rpm", "IFACE_OUT_LOAD.LD_SHR_BIAS", "A4", 4 * 10},
    {"Speed 1 Acceleration", "IFACE_IN_ACCEL.SS1_DERIV", "A4", 1 * 10},
    {"Speed 2 Acceleration", "IFACE_IN_ACCEL.SS2_DERIV", "A4", 1 * 10},
    {"Acceleration HSS", "ACCEL_CTRL.ACCEL_PV", "A4", 1 * 10},
    {"TRIP", "DATALOG_SLOW.TURB_TRIP", "b", 1 * 10},
    {"Turbine Start", "DATALOG_SLOW.TURB_START", "b", 16 * 10},
    {"GEN_brkr", "BI_MUX.GEN_BRKR_CONT", "b", 1 * 10},
    {"TIE_brkr", "BI_MUX.UTL_BRKR_CONT", "b", 1 * 10},
    {"Extern_RUN", "BI_MUX.EXT_RUN_CONT", "b", 1 * 10},
    {"Idle_Rated_sw", "BI_MUX.IDLE_RATED_CONT", "b", 1 * 10},
    {"Sync_Ena", "BI_MUX.SYNC_ENBL_CONT", "b", 1 * 10},
    {"Freq_Arm", "BI_MUX.FREQ_ARM_CONT", "b", 1 * 10},
    {"Ld_Reject_Force", "LOAD_REJECT.FORCE", "b", 1 * 10},
    {"Use_Online_Dyn", "SPD_CTRL.ONLINE_DYN", "b", 1 * 10},
    {"OPTI_Ena_OPID", "SPD_CTRL.ENA_OPTI", "b", 4 * 10},
    {"Rem_Spd_setpt_ena", "RMT_ENBL.ENABLED", "b", 8 * 10},
    {"Sync Enabled Latch", "SYNC.SYNC_ENABLED", "b", 8 * 10},
    {"LS Control Bias Active", "LOAD_SHARE.LS_CTRL", "b", 8 * 10},
    {"LSS_cntrl_Speed", "HP_DRIVER.ACT_LSS", "b", 1 * 10},
    {"LSS_cntrl_Aux1", "HP_DRIVER.ACT_LSS", "b", 1 * 10},
    {"LSS_cntrl_Aux2", "HP_DRIVER.ACT_LSS", "b", 1 * 10},
    {"LSS_cntrl_VlvLmtr", "HP_DRIVER.ACT_LSS", "b", 1 * 10},
    {"LSS_cntrl_Accel", "HP_DRIVER.ACT_LSS", "b", 1 * 10},
    {"LSS_cntrl_Manual", "HP_DRIVER.ACT_LSS", "b", 1 * 10},
    {"LSS_cntrl_LD_Reject", "HP_DRIVER.ACT_LSS", "b", 1 * 10},
    {"Reset Command", "RESET.RESET", "b", 8 * 10},
};

// What the fast log's columns hold, in the same order. The spare one always holds 0.
constexpr const char* kFastValues[] = {
    "MPU.TURB_SPD.A_NAME",
    "SHUTDOWNS.SD_FRSTOUT.A_NAME",
    "KESTK9T_IO.TSS_01.TSS_KEST",
    "KESTK9T_IO.TSS_02.TSS_KEST",
    "_ub13.VALUE.A_NAME",
    "_ub14.VALUE.A_NAME",
    "_ub15.VALUE.A_NAME",
    "_ub16.VALUE.A_NAME",
    "_ub17.VALUE.A_NAME",
    "_ub18.VALUE.A_NAME",
    "_ub19.VALUE.A_NAME",
    "_ub20.VALUE.A_NAME",
    "_ub11.DEMAND.A_NAME",
    "KESTK9T_IO.ACT_01.RDBK_SRC",
    "KESTK9T_IO.ACT_01.RDBK_RET",
    "_ub12.DEMAND.A_NAME",
    "KESTK9T_IO.ACT_02.RDBK_SRC",
    "KESTK9T_IO.ACT_02.RDBK_RET",
    "IFACE_OUT_SPEED.SPD_PID_LSS.A_NAME",
    "SPD_CTRL.PROC_OPTI.A_NAME",
    "SPD_CTRL.SPD_TO_PID.A_SW",
    "SPD_CTRL.SP_MODE_TRANSFER.A_MUX_HSS",
    "SPD_CTRL.DROOP_OPTI.A_NAME",
    "SPD_CTRL.DROOP_VAL.A_SW",
    "SPD_CTRL.SPD_SETPT.A_NAME",
    "SPD_CTRL.SP_OPTI.A_NAME",
    "SPD_CTRL.OPID_STATE.OUT_1",
    "SPD_CTRL.OPID_FAULT.OUT_1",
    "SPD_CTRL.OPID_ALRM.OUT_1",
    "IFACE_OUT_CASC.CASC_PID.A_NAME",
    "CASC_CTRL.CASC_DB.A_DEADBAND",
    "CASC_CTRL.SP_MULT.MULTIPLY",
    "IFACE_OUT_AUX.AUX_PID.A_NAME",
    "AUX_CTRL.PROC_MULT.MULTIPLY",
    "AUX_CTRL.SP_MULT.MULTIPLY",
    "IFACE_OUT_AUX2.AUX_PID.A_NAME",
    "AUX2_CTRL.PROC_MULT.MULTIPLY",
    "AUX2_CTRL.SP_MULT.MULTIPLY",
    "IFACE_IN_VLV.V1LMTR_VAL.A_NAME",
    "SPDC.SPD_REF.A_SW",
    nullptr,  // the constant 0
    "HP_DRIVER.ACT_LSS.LSS_BUS",
    "SPD_CTRL.PROC_TYPE.OUT_1",
    "SPD_CTRL.FAST_SLOW.A_NAME",
    "SPD_CTRL.SPD_PID.PID_OPTI",
    "SPD_CTRL.SPD_PID.CALC_P",
    "SPD_CTRL.SPD_PID.CALC_I",
    "SPD_CTRL.SPD_PID.CALC_SDR",
    "SPD_CTRL.DRP_REF.A_SW",
    "SPD_CTRL.P_SW.A_SW",
    "SPD_CTRL.I_SW.A_SW",
    "SPD_CTRL.D_SW.A_SW",
    "SPD_CTRL.SPD_PID.OPTI_MON",
    "SPD_CTRL.SPD_PID.PROC_ERR",
    "AI_MUX.KW_PV.A_NAME",
    "CONT_MESS.CNTRL_PARAMTR.OUT_1",
    "IFACE_OUT_LOAD.LD_SHR_BIAS.A_NAME",
    "IFACE_IN_ACCEL.SS1_DERIV.A_NAME",
    "IFACE_IN_ACCEL.SS2_DERIV.A_NAME",
    "ACCEL_CTRL.ACCEL_PV.A_NAME",
    "DATALOG_SLOW.TURB_TRIP.B_NAME",
    "DATALOG_SLOW.TURB_START.B_NAME",
    "BI_MUX.GEN_BRKR_CONT.B_NAME",
    "BI_MUX.UTL_BRKR_CONT.B_NAME",
    "BI_MUX.EXT_RUN_CONT.B_NAME",
    "BI_MUX.IDLE_RATED_CONT.B_NAME",
    "BI_MUX.SYNC_ENBL_CONT.B_NAME",
    "BI_MUX.FREQ_ARM_CONT.B_NAME",
    "LOAD_REJECT.FORCE.LATCH_R",
    "SPD_CTRL.ONLINE_DYN.B_NAME",
    "SPD_CTRL.ENA_OPTI.B_ACTION",
    "RMT_ENBL.ENABLED.LATCH_R",
    "SYNC.SYNC_ENABLED.B_NAME",
    "LOAD_SHARE.LS_CTRL.AND",
    "HP_DRIVER.ACT_LSS.SEL_1",
    "HP_DRIVER.ACT_LSS.SEL_2",
    "HP_DRIVER.ACT_LSS.SEL_3",
    "HP_DRIVER.ACT_LSS.SEL_4",
    "HP_DRIVER.ACT_LSS.SEL_5",
    "HP_DRIVER.ACT_LSS.SEL_6",
    "HP_DRIVER.ACT_LSS.SEL_7",
    "RESET.RESET.B_NAME",
};

// Sampled in the group that computes each value: the reals, then the integers, then the booleans, each from the fastest
// group to the slowest.
constexpr Column kTrendColumns[] = {
    {"Speed", "DATALOG_SLOW.SPEED.A_NAME", "A4", 10},
    {"Speed_Sig1", "KESTK9T_IO.TSS_01.TSS_KEST", "A4", 10},
    {"Speed_Sig2", "KESTK9T_IO.TSS_02.TSS_KEST", "A4", 10},
    {"ACT01_Dmd", "CNFG_ACT.ACT_01.DEMAND_OUT", "A4", 10},
    {"ACT01_ma_src", "KESTK9T_IO.ACT_01.RDBK_SRC", "A4", 10},
    {"ACT01_ma_ret", "KESTK9T_IO.ACT_01.RDBK_RET", "A4", 10},
    {"ACT02_Dmd", "CNFG_ACT.ACT_02.DEMAND_OUT", "A4", 10},
    {"ACT02_ma_src", "KESTK9T_IO.ACT_02.RDBK_SRC", "A4", 10},
    {"ACT02_ma_ret", "KESTK9T_IO.ACT_02.RDBK_RET", "A4", 10},
    {"AO_Dmd_Sig1", "CNFG_AO.AO_01.MA_SIGNAL_OUT", "A4", 10},
    {"AO_ma_Sig1", "CNFG_AO.AO_01_KEST.RDBK_RET", "A4", 10},
    {"AO_Dmd_Sig2", "CNFG_AO.AO_02.MA_SIGNAL_OUT", "A4", 10},
    {"AO_ma_Sig2", "CNFG_AO.AO_02_KEST.RDBK_RET", "A4", 10},
    {"AO_Dmd_Sig3", "CNFG_AO.AO_03.MA_SIGNAL_OUT", "A4", 10},
    {"AO_ma_Sig3", "CNFG_AO.AO_03_KEST.RDBK_RET", "A4", 10},
    {"AO_Dmd_Sig4", "CNFG_AO.AO_04.MA_SIGNAL_OUT", "A4", 10},
    {"AO_ma_Sig4", "CNFG_AO.AO_04_KEST.RDBK_RET", "A4", 10},
    {"AO_Dmd_Sig5", "CNFG_AO.AO_05.MA_SIGNAL_OUT", "A4", 10},
    {"AO_ma_Sig5", "CNFG_AO.AO_05_KEST.RDBK_RET", "A4", 10},
    {"AO_Dmd_Sig6", "CNFG_AO.AO_06.MA_SIGNAL_OUT", "A4", 10},
    {"AO_ma_Sig6", "CNFG_AO.AO_06_KEST.RDBK_RET", "A4", 10},
    {"Speed_PID", "IFACE_OUT_SPEED.SPD_PID_LSS.A_NAME", "A4", 10},
    {"OPTI_proc_norm", "SPD_CTRL.PROC_OPTI.A_NAME", "A4", 10},
    {"Speed_HSS", "SPD_CTRL.SPD_TO_PID.A_SW", "A4", 10},
    {"SpdPID_setpt", "SPD_CTRL.SP_MODE_TRANSFER.A_MUX_HSS", "A4", 10},
    {"OPTI_sp_norm", "SPD_CTRL.SP_OPTI.A_NAME", "A4", 10},
    {"Speed_DroopVa", "SPD_CTRL.DROOP_VAL.A_SW", "A4", 10},
    {"OPTI_Droop_norm", "SPD_CTRL.DROOP_OPTI.A_NAME", "A4", 10},
    {"OPTI_proc_type", "SPD_CTRL.PROC_TYPE.OUT_1", "A4", 10},
    {"OPTI_PID_out", "SPD_CTRL.SPD_PID.PID_OPTI", "A4", 10},
    {"OPTI_PID_calc_p", "SPD_CTRL.SPD_PID.CALC_P", "A4", 10},
    {"OPTI_PID_calc_i", "SPD_CTRL.SPD_PID.CALC_I", "A4", 10},
    {"OPTI_PID_calc_d", "SPD_CTRL.SPD_PID.CALC_SDR", "A4", 10},
    {"OPTI_PID_proc_err", "SPD_CTRL.SPD_PID.PROC_ERR", "A4", 10},
    {"OPTI_drp_ref", "SPD_CTRL.DRP_REF.A_SW", "A4", 10},
    {"OPTI_PID_opti_mon", "SPD_CTRL.SPD_PID.OPTI_MON", "A4", 10},
    {"Speed 1 Acceleration", "IFACE_IN_ACCEL.SS1_DERIV.A_NAME", "A4", 10},
    {"Speed 2 Acceleration", "IFACE_IN_ACCEL.SS2_DERIV.A_NAME", "A4", 10},
    {"Acceleration HSS", "ACCEL_CTRL.ACCEL_PV.A_NAME", "A4", 10},
    {"AI01_Val", "CNFG_AI.AI_01.VALUE_OUT", "A4", 20},
    {"AI02_Val", "CNFG_AI.AI_02.VALUE_OUT", "A4", 20},
    {"AI03_Val", "CNFG_AI.AI_03.VALUE_OUT", "A4", 20},
    {"AI04_Val", "CNFG_AI.AI_04.VALUE_OUT", "A4", 20},
    {"AI05_Val", "CNFG_AI.AI_05.VALUE_OUT", "A4", 20},
    {"AI06_Val", "CNFG_AI.AI_06.VALUE_OUT", "A4", 20},
    {"AI07_Val", "CNFG_AI.AI_07.VALUE_OUT", "A4", 20},
    {"AI08_Val", "CNFG_AI.AI_08.VALUE_OUT", "A4", 20},
    {"AUX1_PID", "IFACE_OUT_AUX.AUX_PID.A_NAME", "A4", 20},
    {"AUX1PID_proc", "AUX_CTRL.PROC_MULT.MULTIPLY", "A4", 20},
    {"AUX1PID_setpt", "AUX_CTRL.SP_MULT.MULTIPLY", "A4", 20},
    {"AUX2_PID", "IFACE_OUT_AUX2.AUX_PID.A_NAME", "A4", 20},
    {"AUX2PID_proc", "AUX2_CTRL.PROC_MULT.MULTIPLY", "A4", 20},
    {"AUX2PID_setpt", "AUX2_CTRL.SP_MULT.MULTIPLY", "A4", 20},
    {"KW_Input", "AI_MUX.KW_PV.A_NAME", "A4", 20},
    {"Speed_RefRamp", "SPDC.SPD_REF.A_SW", "A4", 40},
    {"Speed_SPlsffbias", "SPD_CTRL.SPD_SETPT.A_NAME", "A4", 40},
    {"HPvlv_lmtr", "IFACE_IN_VLV.V1LMTR_VAL.A_NAME", "A4", 40},
    {"Sync_LS_Bias_rpm", "IFACE_OUT_LOAD.LD_SHR_BIAS.A_NAME", "A4", 40},
    {"CASC_PID", "IFACE_OUT_CASC.CASC_PID.A_NAME", "A4", 80},
    {"CASCPID_proc", "CASC_CTRL.PROC_MULT.MULTIPLY", "A4", 80},
    {"CASCPID_setpt", "CASC_CTRL.SP_MULT.MULTIPLY", "A4", 80},
    {"OPTI_fast_slow", "SPD_CTRL.FAST_SLOW.A_NAME", "A4", 160},
    {"First Out Shutdown", "SHUTDOWNS.FIRST_OUT.I_NAME", "I4", 10},
    {"OPTI_Status", "SPD_CTRL.SPD_PID.OPTI_STATUS", "I4", 10},
    {"OPTI_Fault", "SPD_CTRL.SPD_PID.OPTI_FAULT", "I4", 10},
    {"OPTI_Alarm", "SPD_CTRL.SPD_PID.OPTI_ALARM", "I4", 10},
    {"First Out Alarm", "ALARMS.FIRST_OUT.I_NAME", "I4", 40},
    {"In Control Message", "CONT_MESS.CONT_PARA_INT.I_NAME", "I4", 160},
    {"TRIP", "DATALOG_SLOW.TURB_TRIP.B_NAME", "b", 10},
    {"Speed Raise Command Contact", "BI_MUX.SPD_RAISE_CONT.B_NAME", "b", 10},
    {"Speed Lower Command Contact", "BI_MUX.SPD_LWR_CONT.B_NAME", "b", 10},
    {"Generator Breaker Contact", "BI_MUX.GEN_BRKR_CONT.B_NAME", "b", 10},
    {"Utility Tie Breaker", "BI_MUX.UTL_BRKR_CONT.B_NAME", "b", 10},
    {"Overspeed Test Contact", "BI_MUX.OVSPD_CONT.B_NAME", "b", 10},
    {"External Run Contact", "BI_MUX.EXT_RUN_CONT.B_NAME", "b", 10},
    {"Start Permissive Contact", "BI_MUX.START_PERM_CONT.B_NAME", "b", 10},
    {"Idle/Rated Contact", "BI_MUX.IDLE_RATED_CONT.B_NAME", "b", 10},
    {"Halt/Continue Auto Start Contac", "BI_MUX.HALT_CNTIN_CONT.B_NAME", "b", 10},
    {"Override MPU Fault Contact", "BI_MUX.OVRD_MPU_CONT.B_NAME", "b", 10},
    {"Select On-Line Dynamics Contact", "BI_MUX.ONLINE_DYN_CONT.B_NAME", "b", 10},
    {"Local/Remote Contact", "BI_MUX.LOCAL_RMT_CONT.B_NAME", "b", 10},
    {"Remote Speed Setpt Enable Contact", "BI_MUX.RMT_SPD_ENBL_CONT.B_NAME", "b", 10},
    {"Sync Enable Contact", "BI_MUX.SYNC_ENBL_CONT.B_NAME", "b", 10},
    {"Frequency Arm/Disarm Contact", "BI_MUX.FREQ_ARM_CONT.B_NAME", "b", 10},
    {"Cascade Control Enable Contact", "BI_MUX.CASC_ENBL_CONT.B_NAME", "b", 10},
    {"Remote Cascade Enable Contact", "BI_MUX.RMT_CASC_ENBL_CONT.B_NAME", "b", 10},
    {"AUX Enable Contact", "BI_MUX.AUX_ENBL_CONT.B_NAME", "b", 10},
    {"Remote AUX Setpt Enable Contact", "BI_MUX.RMT_AUX_ENBL_CONT.B_NAME", "b", 10},
    {"Valve Limiter Open Contact", "BI_MUX.VLV_LMT_OPN_CONT.B_NAME", "b", 10},
    {"Valve Limiter Close Contact", "BI_MUX.VLV_LMT_CLS_CONT.B_NAME", "b", 10},
    {"Controlled Shutdown Contact", "BI_MUX.CONTL_SD_CONT.B_NAME", "b", 10},
    {"Feed Forward Enable Contact", "BI_MUX.FEED_FWD_ENBL_CONT.B_NAME", "b", 10},
    {"Instant Min Gov Speed Contact", "BI_MUX.INST_MIN_CONT.B_NAME", "b", 10},
    {"Select Hot Start Contact", "BI_MUX.SEL_HOT_CONT.B_NAME", "b", 10},
    {"Ld_Reject_Force", "LOAD_REJECT.FORCE.LATCH_R", "b", 10},
    {"Use_Online_Dyn", "SPD_CTRL.ONLINE_DYN.B_NAME", "b", 10},
    {"LSS_cntrl_Speed", "HP_DRIVER.ACT_LSS.SEL_1", "b", 10},
    {"LSS_cntrl_Aux1", "HP_DRIVER.ACT_LSS.SEL_2", "b", 10},
    {"LSS_cntrl_Aux2", "HP_DRIVER.ACT_LSS.SEL_3", "b", 10},
    {"LSS_cntrl_VlvLmtr", "HP_DRIVER.ACT_LSS.SEL_4", "b", 10},
    {"LSS_cntrl_Accel", "HP_DRIVER.ACT_LSS.SEL_5", "b", 10},
    {"LSS_cntrl_Manual", "HP_DRIVER.ACT_LSS.SEL_6", "b", 10},
    {"LSS_cntrl_LD_Reject", "HP_DRIVER.ACT_LSS.SEL_7", "b", 10},
    {"OPTI_Ena_OPID", "SPD_CTRL.ENA_OPTI.B_ACTION", "b", 40},
    {"Sync Enabled Latch", "SYNC.SYNC_ENABLED.B_NAME", "b", 80},
    {"Rem_Spd_setpt_ena", "RMT_ENBL.ENABLED.LATCH_R", "b", 80},
    {"LS Control Bias Active", "LOAD_SHARE.LS_CTRL.AND", "b", 80},
    {"Reset Command", "RESET.RESET.B_NAME", "b", 80},
    {"Turbine Start", "DATALOG_SLOW.TURB_START.B_NAME", "b", 160},
};

// The trip at power-up stops both logs before their first collection, and they write their first file with every
// column and no samples.
TEST_F(Turbine, BothDataLogsNameEachOfTheirColumnsWithItsSourceTypeAndPeriod) {
  // Has to come before the reads, because the controller writes the files while it runs. The test
  // does nothing to start the turbine or clear its trip, since it is the trip that makes the logs
  // write a file this early. No samples are needed: the columns stand in the file without them.
  play("run 30");
  // Fetches a log by its name on the controller and parses it. The name begins with a slash, since
  // the join below adds none between the root and the name.
  const auto read = [&](const std::string& name) {
    // The path is the one that the application itself would use. The controller's file system
    // turns it into the place where the file really lies, so the test does not depend on how that
    // mapping is made.
    const auto path = unit.controller.fileSystem.locate(std::string(platform::kApplicationRoot) + name);
    // The file's content is parsed from what was written, so the test sees the columns as a viewer
    // would and not as the application's tables declare them.
    return support::Datalog(unit.folder.read(path.native()));
  };
  // Each file goes with its own table: the fast one has 82 columns, 60 of them A4 and 22 of them
  // b.
  expectColumns(read("/DATALOG_FAST_DLOG1.log"), kFastColumns);
  expectColumns(read("/TREND_DLOG1.log"), kTrendColumns);
}

// The file names each column's block, so a column that holds another field of that block looks the same there. The
// spare one holds a word that no value of the application is kept in.
TEST(FastDataLog, EachColumnHoldsTheValueThatItNames) {
  // No controller runs here: the test compares two generated tables, the directory, which leads
  // from a name to a slot, and the fast log's columns, which hold slots only.
  const Directory directory(generated::tables());
  // Guards the indexing of fastLogColumns below, and catches a column added to the log but not to
  // kFastValues. A new column needs a row at the same position in both kFastColumns and
  // kFastValues, as nothing but the index ties the two together.
  ASSERT_EQ(std::size(kFastValues), generated::fastLogColumns.size());
  for (size_t k = 0; k < std::size(kFastValues); ++k) {
    // The slot says where the column's value is kept, which is what the log really samples,
    // whatever source text the file shows for it.
    const Slot slot = generated::fastLogColumns[k].slot;
    // A null name marks the spare column, Spare41, the 41st row and so index 40. There is no name
    // to look up for it, so it is checked the other way round, from the slot to the names.
    if (!kFastValues[k]) {
      // Searches the whole directory, since a row with this slot under any name would mean that
      // the spare column shows a value of the application.
      EXPECT_TRUE(std::ranges::none_of(generated::tables()._dbug_var,
                                       [&](const DirectoryRow& row) { return row.slot == slot; }))
          << "column " << k;
      // Keeps the null name away from the lookup below.
      continue;
    }
    // Looks up the full name, field included, which is what tells apart columns of one block.
    // LSS_cntrl_Aux1 at index 75 and LSS_cntrl_Aux2 at index 76 both have the source
    // HP_DRIVER.ACT_LSS in the file; here they must lead to SEL_2 and SEL_3.
    const DirectoryRow* value = directory.resolve(kFastValues[k]);
    // Fatal because value is dereferenced next. A misspelt or removed name therefore ends the test
    // at that column, and the later ones are not looked at until it is put right.
    ASSERT_NE(value, nullptr) << kFastValues[k];
    // Compares slots and not names, so the name in kFastValues need not be the source that the
    // file shows: the first column is DATALOG_SLOW.SPEED in the file and is held here to the slot
    // of MPU.TURB_SPD.A_NAME. Not being fatal, it lists every misplaced column in one run.
    EXPECT_EQ(slot, value->slot) << "column " << k << ", " << kFastValues[k];
  }
}

}  // namespace
}  // namespace kest
