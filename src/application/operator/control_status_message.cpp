// The one line that tells the operator what is in control of the turbine, and its code for Modbus.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Manual start wins over automatic, and automatic over semi-automatic, whatever else is configured.
void startMode(const Sheet& start, Where call = Where::caller()) {
  // `Where::caller()` is a default argument, so it is evaluated at the call, and `scope` holds the
  // place that called startMode() until the function returns.
  const CalledFrom scope(call);
  auto page = start.sheet("IFACE_IN_START");
  auto manual = start.B_NAME("MAN_START", page.B_NAME("MANUAL_START", "CNFG_START.MAN_START.B_NAME"));
  auto automatic = start.AND("AUTO_START",
                             {start.NOT("NOT_MAN", manual), page.B_NAME("AUTO_START", "CNFG_START.AUTO_START.B_NAME")});
  // With all three configured, MAN_START is true, which makes NOT_MAN and so AUTO_START false;
  // NO_OTHER is then false and SEMI_AUTO with it. statuses() refers to these blocks by their names
  // in strings, so renaming one here means changing its string there.
  start.AND("SEMI_AUTO", {page.B_NAME("SEMI_AUTO_START", "CNFG_START.SEMIAUTO_START.B_NAME"),
                          start.NOR("NO_OTHER", {automatic, manual})});
}

struct Status {
  Bool when;
  const char* text;
  // Set by hand and independent of the row's position: "Configuration Error" is row 12 but has
  // code 16.
  int modbusCode;
};

// In order of priority, and numbered from 1.
std::vector<Status> statuses(const Sheet& message, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The number is the selector input being asked about: selected(5) gives
  // "IFACE_OUT_VLV.ACT_LSS_SEL_5.B_NAME".
  const auto selected = [](int input) { return Bool(fmt("IFACE_OUT_VLV.ACT_LSS_SEL_{}.B_NAME", input)); };
  const Bool started = "IFACE_OUT_START.STARTED.B_NAME";
  // The order decides which text shows when several conditions hold. "Speed / On-Line" needs
  // selected(1) and one more flag, so it must stand before "Speed / Off-Line", which needs
  // selected(1) alone and would otherwise hide it. The spare row is False and so never shows, but
  // it holds position 3 and thereby the numbers of the rows below it.
  return {
      {"SHUTDOWNS.ANY_SD.B_NAME", "Shutdown", 23},
      {"SPDC.Z01_STEP.SFC_STEP", "Controlled Shutdown", 22},
      {False, "", 24},  // spare
      {"IFACE_OUT_VLV.ACT_LSS_HI_LIM_I.B_NAME", "Max Actuator", 20},
      {message["VLV_LIM_MESS.AND"], "Valve Limiter", 19},
      {selected(5), "Acceleration Limiter", 25},
      {selected(6), "Manual Demand", 26},
      {"IFACE_OUT_AUX.RMT_AUX_IN_CONTROL.B_NAME", "Remote Auxiliary", 18},
      {selected(2), "Auxiliary Control", 17},
      {"IFACE_OUT_AUX2.RMT_AUX_IN_CONTROL.B_NAME", "Remote Auxiliary 2", 27},
      {selected(3), "Auxiliary 2 Control", 28},
      {"CONF_LATCH.ANY.LATCH_AE", "Configuration Error", 16},
      {"IFACE_OUT_START.STRT_INH.B_NAME", "Start Perm Not Met", 15},
      {"SPDC.A00_STEP.SFC_STEP", "Ready to Start", 14},
      {message.AND("PRMT_13", {"START.MAN_START.B_NAME", started}), "Manual Start", 13},
      {message.AND("PRMT_14", {"START.AUTO_START.AND", started}), "Auto Start", 12},
      {message.AND("PRMT_15", {"START.SEMI_AUTO.AND", started}), "Semi Auto Start", 11},
      {message.AND("PRMT_16", {"CONF_VAL_1.IDLE_RTD.B_NAME", "IDLE_RTD.IDL_OR_RTD.OR"}), "Idle / Rated Start", 10},
      {message.AND("PRMT_17", {"RMT_ENBL.ENBL_AUTO.AND", "CONF_VAL_1.AUTO_SEQX.AND"}), "Auto Start Sequence", 9},
      {"SYNC_SEL.SYNC_CTRL.AND", "Synchronizing", 8},
      {"LOAD_SHARE.LS_CTRL.AND", "Load Share / Speed", 7},
      {"IFACE_OUT_LOAD.ISOCH_CTRL.B_NAME", "Frequency / Speed", 6},
      {"SPDC.B03_STEP.SFC_STEP", "Remote Cascade/Speed", 5},
      {"SPDC.B02_STEP.SFC_STEP", "Cascade / Speed", 4},
      {"IFACE_OUT_SPEED.RMT_SPD_ACTIVE.B_NAME", "Remote / Speed", 3},
      {"IFACE_OUT_SPEED.RMT_KW_ACTIVE.B_NAME", "Remote / KW", 2},
      {message.AND("PRMT_25", {selected(1), "SPD_DYN.SW_DYN.B_SW"}), "Speed / On-Line", 2},
      {selected(1), "Speed / Off-Line", 1},
  };
}

}  // namespace

void controlStatusMessage(Diagram& diagram) {
  auto message = diagram.sheet("CONT_MESS").in(R160, 59);
  startMode(message.sheet("START"));

  // One loop fills both lists, so a text and its code share a position. Skipping a row in one list
  // alone would pair the later texts with the wrong codes.
  std::vector<Message> rows;
  Reals codes;
  for (const Status& status : statuses(message)) {
    rows.push_back({status.when, status.text});
    codes.push_back(status.modbusCode);
  }
  // The fallback text equals that of row 14, but the numbers tell them apart: 14 when that row is
  // true, 0 when none is.
  auto line = message.B_TO_STR("CNTRL_MESS", rows, "Ready to Start");
  message.S_NAME("CONT_PARA", line);

  // With no row true the number is 0, and the code stays as it was.
  auto number = message.I_NAME("CONT_PARA_INT", line["MSG_SEL"]);
  // This carries the row's position, while MOD_CONT_PARA below carries its code: for "Shutdown"
  // they are 1 and 23. Inserting a row shifts the positions after it and leaves their codes alone.
  message.I_TO_AN("CNTRL_PARAMTR", {number});
  message.A_MUX_N("MOD_CONT_PARA", number, codes);

  // Keeps the "speed PID in control" lamp from flickering.
  message.DELAY("DELAY", "IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME", {.on = tunable(0.5f, 0, 5), .off = tunable(0.5f, 0, 5)});
}

}  // namespace kest::application
