// What the trend log always records. Each value is sampled in the group that computes it, and a file lists the values
// of one kind and group in the order given here.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// One row of the log. It does not say what kind of value it names; that follows from the table it
// stands in. The loops in trendLogValues() unpack it by position, so the tag must stay ahead of
// the value.
struct Trace {
  const char* tag;
  // The full name of an output that is computed elsewhere, as sheet, block and output:
  // AI_MUX.KW_PV.A_NAME.
  const char* value;
};

// Outputs that carry real numbers; a flag or an integer belongs in its own table below. A row
// inserted in the middle shifts the later values of the same group in their file, which matters to
// whoever reads it by position. For the analog outputs each demand is followed by its readback, so
// the two can be compared. The AUX1 tags read the sheets named AUX, without a number. KW_Input is
// the measured load itself, so it can differ from the load on the display, which is lagged and
// changes to the droop's value when DROOP.KW_OK is false.
constexpr Trace kReals[] = {
    {"Speed", "DATALOG_SLOW.SPEED.A_NAME"},
    {"Speed_Sig1", "KESTK9T_IO.TSS_01.TSS_KEST"},
    {"Speed_Sig2", "KESTK9T_IO.TSS_02.TSS_KEST"},
    {"ACT01_Dmd", "CNFG_ACT.ACT_01.DEMAND_OUT"},
    {"ACT01_ma_src", "KESTK9T_IO.ACT_01.RDBK_SRC"},
    {"ACT01_ma_ret", "KESTK9T_IO.ACT_01.RDBK_RET"},
    {"ACT02_Dmd", "CNFG_ACT.ACT_02.DEMAND_OUT"},
    {"ACT02_ma_src", "KESTK9T_IO.ACT_02.RDBK_SRC"},
    {"ACT02_ma_ret", "KESTK9T_IO.ACT_02.RDBK_RET"},
    {"AO_Dmd_Sig1", "CNFG_AO.AO_01.MA_SIGNAL_OUT"},
    {"AO_ma_Sig1", "CNFG_AO.AO_01_KEST.RDBK_RET"},
    {"AO_Dmd_Sig2", "CNFG_AO.AO_02.MA_SIGNAL_OUT"},
    {"AO_ma_Sig2", "CNFG_AO.AO_02_KEST.RDBK_RET"},
    {"AO_Dmd_Sig3", "CNFG_AO.AO_03.MA_SIGNAL_OUT"},
    {"AO_ma_Sig3", "CNFG_AO.AO_03_KEST.RDBK_RET"},
    {"AO_Dmd_Sig4", "CNFG_AO.AO_04.MA_SIGNAL_OUT"},
    {"AO_ma_Sig4", "CNFG_AO.AO_04_KEST.RDBK_RET"},
    {"AO_Dmd_Sig5", "CNFG_AO.AO_05.MA_SIGNAL_OUT"},
    {"AO_ma_Sig5", "CNFG_AO.AO_05_KEST.RDBK_RET"},
    {"AO_Dmd_Sig6", "CNFG_AO.AO_06.MA_SIGNAL_OUT"},
    {"AO_ma_Sig6", "CNFG_AO.AO_06_KEST.RDBK_RET"},
    {"Speed_PID", "IFACE_OUT_SPEED.SPD_PID_LSS.A_NAME"},
    {"OPTI_proc_norm", "SPD_CTRL.PROC_OPTI.A_NAME"},
    {"Speed_HSS", "SPD_CTRL.SPD_TO_PID.A_SW"},
    {"SpdPID_setpt", "SPD_CTRL.SP_MODE_TRANSFER.A_MUX_HSS"},
    {"OPTI_sp_norm", "SPD_CTRL.SP_OPTI.A_NAME"},
    {"Speed_DroopVa", "SPD_CTRL.DROOP_VAL.A_SW"},
    {"OPTI_Droop_norm", "SPD_CTRL.DROOP_OPTI.A_NAME"},
    {"OPTI_proc_type", "SPD_CTRL.PROC_TYPE.OUT_1"},
    {"OPTI_PID_out", "SPD_CTRL.SPD_PID.PID_OPTI"},
    {"OPTI_PID_calc_p", "SPD_CTRL.SPD_PID.CALC_P"},
    {"OPTI_PID_calc_i", "SPD_CTRL.SPD_PID.CALC_I"},
    {"OPTI_PID_calc_d", "SPD_CTRL.SPD_PID.CALC_SDR"},
    {"OPTI_PID_proc_err", "SPD_CTRL.SPD_PID.PROC_ERR"},
    {"OPTI_drp_ref", "SPD_CTRL.DRP_REF.A_SW"},
    {"OPTI_PID_opti_mon", "SPD_CTRL.SPD_PID.OPTI_MON"},
    {"Speed 1 Acceleration", "IFACE_IN_ACCEL.SS1_DERIV.A_NAME"},
    {"Speed 2 Acceleration", "IFACE_IN_ACCEL.SS2_DERIV.A_NAME"},
    {"Acceleration HSS", "ACCEL_CTRL.ACCEL_PV.A_NAME"},
    {"AI01_Val", "CNFG_AI.AI_01.VALUE_OUT"},
    {"AI02_Val", "CNFG_AI.AI_02.VALUE_OUT"},
    {"AI03_Val", "CNFG_AI.AI_03.VALUE_OUT"},
    {"AI04_Val", "CNFG_AI.AI_04.VALUE_OUT"},
    {"AI05_Val", "CNFG_AI.AI_05.VALUE_OUT"},
    {"AI06_Val", "CNFG_AI.AI_06.VALUE_OUT"},
    {"AI07_Val", "CNFG_AI.AI_07.VALUE_OUT"},
    {"AI08_Val", "CNFG_AI.AI_08.VALUE_OUT"},
    {"AUX1_PID", "IFACE_OUT_AUX.AUX_PID.A_NAME"},
    {"AUX1PID_proc", "AUX_CTRL.PROC_MULT.MULTIPLY"},
    {"AUX1PID_setpt", "AUX_CTRL.SP_MULT.MULTIPLY"},
    {"AUX2_PID", "IFACE_OUT_AUX2.AUX_PID.A_NAME"},
    {"AUX2PID_proc", "AUX2_CTRL.PROC_MULT.MULTIPLY"},
    {"AUX2PID_setpt", "AUX2_CTRL.SP_MULT.MULTIPLY"},
    {"KW_Input", "AI_MUX.KW_PV.A_NAME"},
    {"Speed_RefRamp", "SPDC.SPD_REF.A_SW"},
    {"Speed_SPlsffbias", "SPD_CTRL.SPD_SETPT.A_NAME"},
    {"HPvlv_lmtr", "IFACE_IN_VLV.V1LMTR_VAL.A_NAME"},
    {"Sync_LS_Bias_rpm", "IFACE_OUT_LOAD.LD_SHR_BIAS.A_NAME"},
    {"CASC_PID", "IFACE_OUT_CASC.CASC_PID.A_NAME"},
    {"CASCPID_proc", "CASC_CTRL.PROC_MULT.MULTIPLY"},
    {"CASCPID_setpt", "CASC_CTRL.SP_MULT.MULTIPLY"},
    {"OPTI_fast_slow", "SPD_CTRL.FAST_SLOW.A_NAME"},
};

// Numbers, not words: the log gets the integer behind the "In Control" message and leaves the
// lookup of its meaning to the reader. Two rows share a line and count from left to right, so
// OPTI_Status is the second entry and OPTI_Fault the third.
constexpr Trace kIntegers[] = {
    {"First Out Shutdown", "SHUTDOWNS.FIRST_OUT.I_NAME"}, {"OPTI_Status", "SPD_CTRL.SPD_PID.OPTI_STATUS"},
    {"OPTI_Fault", "SPD_CTRL.SPD_PID.OPTI_FAULT"},        {"OPTI_Alarm", "SPD_CTRL.SPD_PID.OPTI_ALARM"},
    {"First Out Alarm", "ALARMS.FIRST_OUT.I_NAME"},       {"In Control Message", "CONT_MESS.CONT_PARA_INT.I_NAME"},
};

// The contacts come first, then flags from the control logic. By their tags, SEL_1 to SEL_7 of
// ACT_LSS stand for speed, the two auxiliaries, the valve limiter, acceleration, manual and load
// rejection, so a change in the order of that selector's inputs must be followed here. The flags
// are logged without the delays that status_messages.cpp puts before many of its texts, so the log
// can hold a brief change that the display did not show.
constexpr Trace kBooleans[] = {
    {"TRIP", "DATALOG_SLOW.TURB_TRIP.B_NAME"},
    {"Speed Raise Command Contact", "BI_MUX.SPD_RAISE_CONT.B_NAME"},
    {"Speed Lower Command Contact", "BI_MUX.SPD_LWR_CONT.B_NAME"},
    {"Generator Breaker Contact", "BI_MUX.GEN_BRKR_CONT.B_NAME"},
    {"Utility Tie Breaker", "BI_MUX.UTL_BRKR_CONT.B_NAME"},
    {"Overspeed Test Contact", "BI_MUX.OVSPD_CONT.B_NAME"},
    {"External Run Contact", "BI_MUX.EXT_RUN_CONT.B_NAME"},
    {"Start Permissive Contact", "BI_MUX.START_PERM_CONT.B_NAME"},
    {"Idle/Rated Contact", "BI_MUX.IDLE_RATED_CONT.B_NAME"},
    {"Halt/Continue Auto Start Contac", "BI_MUX.HALT_CNTIN_CONT.B_NAME"},
    {"Override MPU Fault Contact", "BI_MUX.OVRD_MPU_CONT.B_NAME"},
    {"Select On-Line Dynamics Contact", "BI_MUX.ONLINE_DYN_CONT.B_NAME"},
    {"Local/Remote Contact", "BI_MUX.LOCAL_RMT_CONT.B_NAME"},
    {"Remote Speed Setpt Enable Contact", "BI_MUX.RMT_SPD_ENBL_CONT.B_NAME"},
    {"Sync Enable Contact", "BI_MUX.SYNC_ENBL_CONT.B_NAME"},
    {"Frequency Arm/Disarm Contact", "BI_MUX.FREQ_ARM_CONT.B_NAME"},
    {"Cascade Control Enable Contact", "BI_MUX.CASC_ENBL_CONT.B_NAME"},
    {"Remote Cascade Enable Contact", "BI_MUX.RMT_CASC_ENBL_CONT.B_NAME"},
    {"AUX Enable Contact", "BI_MUX.AUX_ENBL_CONT.B_NAME"},
    {"Remote AUX Setpt Enable Contact", "BI_MUX.RMT_AUX_ENBL_CONT.B_NAME"},
    {"Valve Limiter Open Contact", "BI_MUX.VLV_LMT_OPN_CONT.B_NAME"},
    {"Valve Limiter Close Contact", "BI_MUX.VLV_LMT_CLS_CONT.B_NAME"},
    {"Controlled Shutdown Contact", "BI_MUX.CONTL_SD_CONT.B_NAME"},
    {"Feed Forward Enable Contact", "BI_MUX.FEED_FWD_ENBL_CONT.B_NAME"},
    {"Instant Min Gov Speed Contact", "BI_MUX.INST_MIN_CONT.B_NAME"},
    {"Select Hot Start Contact", "BI_MUX.SEL_HOT_CONT.B_NAME"},
    {"Ld_Reject_Force", "LOAD_REJECT.FORCE.LATCH_R"},
    {"Use_Online_Dyn", "SPD_CTRL.ONLINE_DYN.B_NAME"},
    {"LSS_cntrl_Speed", "HP_DRIVER.ACT_LSS.SEL_1"},
    {"LSS_cntrl_Aux1", "HP_DRIVER.ACT_LSS.SEL_2"},
    {"LSS_cntrl_Aux2", "HP_DRIVER.ACT_LSS.SEL_3"},
    {"LSS_cntrl_VlvLmtr", "HP_DRIVER.ACT_LSS.SEL_4"},
    {"LSS_cntrl_Accel", "HP_DRIVER.ACT_LSS.SEL_5"},
    {"LSS_cntrl_Manual", "HP_DRIVER.ACT_LSS.SEL_6"},
    {"LSS_cntrl_LD_Reject", "HP_DRIVER.ACT_LSS.SEL_7"},
    {"OPTI_Ena_OPID", "SPD_CTRL.ENA_OPTI.B_ACTION"},
    {"Sync Enabled Latch", "SYNC.SYNC_ENABLED.B_NAME"},
    {"Rem_Spd_setpt_ena", "RMT_ENBL.ENABLED.LATCH_R"},
    {"LS Control Bias Active", "LOAD_SHARE.LS_CTRL.AND"},
    {"Reset Command", "RESET.RESET.B_NAME"},
    {"Turbine Start", "DATALOG_SLOW.TURB_START.B_NAME"},
};

}  // namespace

// Draws no blocks itself. It turns the three tables into one list of typed entries and hands that
// over in a single call, so a new value needs only a row in the right table.
void trendLogValues(Diagram& diagram) {
  std::vector<LogEntry> entries;
  // The name goes in twice, once as text and once wrapped as a signal. The wrapper fixes the kind:
  // the first row becomes "Speed", "DATALOG_SLOW.SPEED.A_NAME" and a Real of that same name.
  // Nothing in this loop checks that the output really is a real number.
  for (const auto& [tag, value] : kReals) entries.push_back({tag, value, Real(value)});
  for (const auto& [tag, value] : kIntegers) entries.push_back({tag, value, Int(value)});
  for (const auto& [tag, value] : kBooleans) entries.push_back({tag, value, Bool(value)});
  // Comes after all three loops, because the list must be complete when it is published.
  diagram.publishLog("trendLogValues", entries);
}

}  // namespace kest::application
