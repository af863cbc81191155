// The fast data log: what it records at the full 10 ms rate, and when it starts, freezes and is written.
#include "application/patterns/data_log_commands.h"

namespace kest::application {
namespace {

struct Column {
  const char* tag;
  std::string_view value;
  const char* source = nullptr;  // in the file; the value's block unless given
};

// A column that keeps the places of the later ones. It always holds 0.
constexpr std::string_view kSpare = "DATALOG_FAST.DLOG.spare";

constexpr Column kAnalogColumns[] = {
    {"Speed", "MPU.TURB_SPD.A_NAME", "DATALOG_SLOW.SPEED"},
    {"FirstOut TRIP", "SHUTDOWNS.SD_FRSTOUT.A_NAME"},
    {"Speed_Sig1", "KESTK9T_IO.TSS_01.TSS_KEST"},
    {"Speed_Sig2", "KESTK9T_IO.TSS_02.TSS_KEST"},
    {"AI01_Val", "_ub13.VALUE.A_NAME"},
    {"AI02_Val", "_ub14.VALUE.A_NAME"},
    {"AI03_Val", "_ub15.VALUE.A_NAME"},
    {"AI04_Val", "_ub16.VALUE.A_NAME"},
    {"AI05_Val", "_ub17.VALUE.A_NAME"},
    {"AI06_Val", "_ub18.VALUE.A_NAME"},
    {"AI07_Val", "_ub19.VALUE.A_NAME"},
    {"AI08_Val", "_ub20.VALUE.A_NAME"},
    {"ACT01_Dmd", "_ub11.DEMAND.A_NAME"},
    {"ACT01_ma_src", "KESTK9T_IO.ACT_01.RDBK_SRC"},
    {"ACT01_ma_ret", "KESTK9T_IO.ACT_01.RDBK_RET"},
    {"ACT02_Dmd", "_ub12.DEMAND.A_NAME"},
    {"ACT02_ma_src", "KESTK9T_IO.ACT_02.RDBK_SRC"},
    {"ACT02_ma_ret", "KESTK9T_IO.ACT_02.RDBK_RET"},
    {"Speed_PID", "IFACE_OUT_SPEED.SPD_PID_LSS.A_NAME"},
    {"OPTI_proc_norm", "SPD_CTRL.PROC_OPTI.A_NAME"},
    {"Speed_HSS", "SPD_CTRL.SPD_TO_PID.A_SW"},
    {"SpdPID_sp", "SPD_CTRL.SP_MODE_TRANSFER.A_MUX_HSS"},
    {"OPTI_droop_norm", "SPD_CTRL.DROOP_OPTI.A_NAME"},
    {"Droop_Val", "SPD_CTRL.DROOP_VAL.A_SW"},
    {"Speed_Setpt", "SPD_CTRL.SPD_SETPT.A_NAME"},
    {"OPTI_sp_norm", "SPD_CTRL.SP_OPTI.A_NAME"},
    {"OPTI_PID_Status", "SPD_CTRL.OPID_STATE.OUT_1"},
    {"OPTI_PID_Fault", "SPD_CTRL.OPID_FAULT.OUT_1"},
    {"OPTI_PID_Alarm", "SPD_CTRL.OPID_ALRM.OUT_1"},
    {"CASC_PID", "IFACE_OUT_CASC.CASC_PID.A_NAME"},
    {"CASCPID_proc", "CASC_CTRL.CASC_DB.A_DEADBAND"},
    {"CASCPID_setpt", "CASC_CTRL.SP_MULT.MULTIPLY"},
    {"AUX1_PID", "IFACE_OUT_AUX.AUX_PID.A_NAME"},
    {"AUX1PID_proc", "AUX_CTRL.PROC_MULT.MULTIPLY"},
    {"AUX1PID_setpt", "AUX_CTRL.SP_MULT.MULTIPLY"},
    {"AUX2_PID", "IFACE_OUT_AUX2.AUX_PID.A_NAME"},
    {"AUX2PID_proc", "AUX2_CTRL.PROC_MULT.MULTIPLY"},
    {"AUX2PID_setpt", "AUX2_CTRL.SP_MULT.MULTIPLY"},
    {"HPvlv_lmtr", "IFACE_IN_VLV.V1LMTR_VAL.A_NAME"},
    {"Speed_RefRamp", "SPDC.SPD_REF.A_SW"},
    {"Spare41", kSpare, "NA"},
    {"Act_LSS", "HP_DRIVER.ACT_LSS.LSS_BUS"},
    {"OPTI_proc_type", "SPD_CTRL.PROC_TYPE.OUT_1"},
    {"OPTI_fast_slow", "SPD_CTRL.FAST_SLOW.A_NAME"},
    {"OPTI_PID_out", "SPD_CTRL.SPD_PID.PID_OPTI"},
    {"OPTI_PID_calc_p", "SPD_CTRL.SPD_PID.CALC_P"},
    {"OPTI_PID_calc_i", "SPD_CTRL.SPD_PID.CALC_I"},
    {"OPTI_PID_calc_d", "SPD_CTRL.SPD_PID.CALC_SDR"},
    {"OPTI_drp_ref", "SPD_CTRL.DRP_REF.A_SW"},
    {"OPTI_prop_gn", "SPD_CTRL.P_SW.A_SW"},
    {"OPTI_int_gn", "SPD_CTRL.I_SW.A_SW"},
    {"OPTI_sdr", "SPD_CTRL.D_SW.A_SW"},
    {"OPTI_PID_opti_mon", "SPD_CTRL.SPD_PID.OPTI_MON"},
    {"OPTI_PID_proc_err", "SPD_CTRL.SPD_PID.PROC_ERR"},
    {"KW_Input", "AI_MUX.KW_PV.A_NAME"},
    {"In_Control_Message", "CONT_MESS.CNTRL_PARAMTR.OUT_1"},
    {"Sync_LS_Bias_rpm", "IFACE_OUT_LOAD.LD_SHR_BIAS.A_NAME"},
    {"Speed 1 Acceleration", "IFACE_IN_ACCEL.SS1_DERIV.A_NAME"},
    {"Speed 2 Acceleration", "IFACE_IN_ACCEL.SS2_DERIV.A_NAME"},
    {"Acceleration HSS", "ACCEL_CTRL.ACCEL_PV.A_NAME"},
};

constexpr Column kBooleanColumns[] = {
    {"TRIP", "DATALOG_SLOW.TURB_TRIP.B_NAME"},          {"Turbine Start", "DATALOG_SLOW.TURB_START.B_NAME"},
    {"GEN_brkr", "BI_MUX.GEN_BRKR_CONT.B_NAME"},        {"TIE_brkr", "BI_MUX.UTL_BRKR_CONT.B_NAME"},
    {"Extern_RUN", "BI_MUX.EXT_RUN_CONT.B_NAME"},       {"Idle_Rated_sw", "BI_MUX.IDLE_RATED_CONT.B_NAME"},
    {"Sync_Ena", "BI_MUX.SYNC_ENBL_CONT.B_NAME"},       {"Freq_Arm", "BI_MUX.FREQ_ARM_CONT.B_NAME"},
    {"Ld_Reject_Force", "LOAD_REJECT.FORCE.LATCH_R"},   {"Use_Online_Dyn", "SPD_CTRL.ONLINE_DYN.B_NAME"},
    {"OPTI_Ena_OPID", "SPD_CTRL.ENA_OPTI.B_ACTION"},    {"Rem_Spd_setpt_ena", "RMT_ENBL.ENABLED.LATCH_R"},
    {"Sync Enabled Latch", "SYNC.SYNC_ENABLED.B_NAME"}, {"LS Control Bias Active", "LOAD_SHARE.LS_CTRL.AND"},
    {"LSS_cntrl_Speed", "HP_DRIVER.ACT_LSS.SEL_1"},     {"LSS_cntrl_Aux1", "HP_DRIVER.ACT_LSS.SEL_2"},
    {"LSS_cntrl_Aux2", "HP_DRIVER.ACT_LSS.SEL_3"},      {"LSS_cntrl_VlvLmtr", "HP_DRIVER.ACT_LSS.SEL_4"},
    {"LSS_cntrl_Accel", "HP_DRIVER.ACT_LSS.SEL_5"},     {"LSS_cntrl_Manual", "HP_DRIVER.ACT_LSS.SEL_6"},
    {"LSS_cntrl_LD_Reject", "HP_DRIVER.ACT_LSS.SEL_7"}, {"Reset Command", "RESET.RESET.B_NAME"},
};

template <class T, size_t count>
Inputs<T> addColumns(std::vector<LogEntry>& entries, const Column (&columns)[count]) {
  Inputs<T> inputs;
  for (const Column& column : columns) {
    const std::string name(column.value);
    inputs.push_back(name);
    entries.push_back({column.tag, column.source ? column.source : name.substr(0, name.rfind('.')), inputs.back()});
  }
  return inputs;
}

// The log starts with the turbine, and again after either log has been written.
Bool startCommand(const Sheet& fast, const Outputs<bool>& buttons, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto written = fast.DELAY("PRT_DLY", fast["PRINTED.ONE_SHOT"], {.on = kRestartDelay});
  auto afterOwnFile = fast.AND("AUTO", {tunable(true), written});
  auto afterSlowFile = fast.AND("SLOW_AUTOTRIG", {"DATALOG_SLOW.AUTO.DELAY", tunable(true)});
  return fast.OR("EVENT_STRT",
                 {buttons[kStartLog], "DATALOG_SLOW.STRT_ONE.ONE_SHOT", tunable(false), afterSlowFile, afterOwnFile});
}

}  // namespace

void fastDataLog(Diagram& diagram) {
  auto fast = diagram.sheet("DATALOG_FAST");
  auto buttons = fast.in(R80, 15).MOM_CMD("DLOG_CMDS", {.seconds = 1, .count = kStopPrint});
  auto start = startCommand(fast.in(R40, 13), buttons);
  const LogCommands commands = logCommands(fast.in(R40, 13), buttons);

  auto capture = fast.in(R10, 18);
  capture.block("DLOG").reserveState<float>("spare");
  Block log = capture.block("DLOG");
  std::vector<LogEntry> columns;
  log.in("start", start);
  log.in("stop", commands.stop);
  log.in("now", Time("KESTK9T_IO.RTC.TOD"));
  log.ins("analogs", addColumns<float>(columns, kAnalogColumns));
  log.ins("booleans", addColumns<bool>(columns, kBooleanColumns));
  log.calls("field->logs.fast.capture", "field/field.h");
  diagram.publishLog("fastLogColumns", columns);

  // The capture and the print task keep the block's other fields between them.
  diagram.publish(log.take("B_ENABLE", Bool(tunable(true))));
  diagram.publish(log.take("LOG_RATE", Int(tunable(1, 1, 500))));
  for (const char* field : {"COLLECTING", "BUF_FULL", "PRINTING", "P_ERROR"})
    diagram.publish(log.external<bool>(field));
  diagram.publish(log.external<int32_t>("MAX_SEC"));
  // Tools expect these two, which have no effect.
  log.take("P_DELAY", Int(tunable(10, 10, 30000)));
  log.external<TextSlot>("EMAIL_STS");

  auto fileNumber = followPrints(fast, fast["DLOG.PRINTING"], /*highestWrap=*/9);
  diagram.publish("fastLogPrint", commands.print, R10);
  diagram.publish("fastLogStopPrint", commands.stopPrint, R10);
  diagram.publish("fastLogFileNumber", fileNumber, R10);
}

}  // namespace kest::application
