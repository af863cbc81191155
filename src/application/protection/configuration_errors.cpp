// Holds every configuration error until it is gone and reset. Any of them trips the turbine and withholds the start.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Builds a latch of 123 rows and passes its single output to the power-up logic that permits
// starting. channelErrors and controlErrors list the causes, and errorList joins them and adds the
// reset and the override. productModel forms a cause of its own, which row 121 picks up through
// its block path, so only that string ties the two together. The C++ only places and wires blocks.
// The conditions are worked out when the diagram runs, which is why causes are given as paths and
// not as values.
constexpr const char* kNoHardware = "MASTER.NO_HARDWARE.EQ";

// The errors of the channels, 1 to 44. In each range the channel number runs with the row.
std::vector<Event> channelErrors() {
  std::vector<Event> rows;
  // Appends one row per channel, with row = firstRow + k - firstChannel. For range(3, 2, 20),
  // channel 2 lands on row 3 and channel 20 on row 21, just before the hand-numbered row 22.
  // Raising lastChannel by one here would give row 22 twice, so every later row number has to move
  // with it.
  const auto range = [&](int firstRow, int firstChannel, int lastChannel, const char* cause, const char* text) {
    for (int k = firstChannel; k <= lastChannel; ++k) {
      rows.push_back({firstRow + k - firstChannel, fmt(cause, k), fmt(text, k)});
    }
  };
  rows.push_back({1, "CNFG_CHECK_BI.DUPLICATDI.B_NAME", "Duplicate Contact Input Channel"});
  // Input 1 has a row of its own because its text carries no channel number. The range that
  // follows therefore starts at channel 2.
  rows.push_back({2, "CNFG_CHECK_BI.DI01CFG_ER.B_NAME", "Contact Input Error"});
  range(3, 2, 20, "CNFG_CHECK_BI.DI{02}CFG_ER.B_NAME", "Contact Input {02} Error");
  rows.push_back({22, "CNFG_CHECK_AI.DUPLICATE_AI.B_NAME", "Duplicate Analog Input Channel"});
  range(23, 1, 8, "CNFG_CHECK_AI.AI_{02}_CFG_ER.B_NAME", "Analog Input {02} Error");
  // The relay paths take the bare number and the text takes two digits, so relay 1 is looked up as
  // RLY1ER but shown as Relay 01. The pattern has to match the block name exactly.
  range(31, 1, 8, "CNFG_CHECK_BO.RLY{}ER.B_NAME", "Relay {02} Error");
  range(39, 1, 6, "CNFG_CHECK_AO.AO{02}CFG_ER.B_NAME", "Analog Output {02} Error");
  return rows;
}

// The errors of the valve drivers and of the control settings.
std::vector<Event> controlErrors() {
  // Row numbers are written out and carry on from 44, where the channel rows end. Rows 45 to 122
  // each name the block that forms the cause. Row 121 reads the KEST_HW_CHECK action that
  // productModel places on CONF_LATCH, so renaming that block means changing this path too. Row
  // 123 is tied to the constant False and can't raise an error.
  return {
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
      {123, False, ""},
  };
}

// The program runs on two models. The model's name is not judged until the chassis has had time to report it.
void productModel(const Sheet& latch, Where call = Where::caller()) {
  // The default argument is evaluated at the call, so it gives the caller's position, and this
  // object holds it until the function returns. It needs a name, because an unnamed temporary
  // would be gone at the end of the statement.
  const CalledFrom scope(call);
  auto io = latch.sheet("KESTK9T_IO");
  // Compares the reported model with one name for exact equality and puts the result in a block of
  // the given name. The lambda takes its own position so that its two uses can be told apart.
  const auto isModel = [&](const char* name, const char* model, Where at = Where::caller()) {
    const CalledFrom isModelScope(at);
    const Text reported = io["CHASS_STATUS.PRODUCT_MODEL"];
    return io.block(name).computes("EQ", Bool(code("($ == $)", {reported.expr(), text(model).expr()})));
  };
  // All three terms must hold: the model is neither of the two names and hardware is present. A
  // chassis reporting K9TD makes NOT_D false, so wrong stays false. Without hardware NOT_SIM is
  // false, and the reported name doesn't matter.
  auto wrong = io.AND("MODEL_CHK", {io.NOT("NOT_D", isModel("HW_CHECK1", "K9TD")),
                                    io.NOT("NOT_V", isModel("HW_CHECK2", "K9TV")), io.NOT("NOT_SIM", kNoHardware)});
  // The input is constantly true, so the pulse comes once, when the program begins to run. It
  // lasts 2 s and can be tuned from 0.5 to 5 s.
  auto poweringUp = latch.sheet("RMT_LOCAL").ONE_SHOT("PWRUP_OS", tunable(true), {.length = tunable(2.0f, 0.5, 5)});
  // The pulse blocks the action while the name may still be missing, since a missing name matches
  // neither model and would look like a wrong one. The stored qualifier keeps the action set after
  // the mismatch itself has gone.
  latch.B_ACTION("KEST_HW_CHECK",
                 {.on = {wrong, tunable(false)}, .unless = {poweringUp, tunable(false)}, .qualifier = kStored});
}

// While configuring, the sample pulse keeps resetting the list, so it shows only the errors that are present.
Bool errorList(const Sheet& latch, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The reset and override gates get place 27 in the 160 ms group, ahead of the latch at 44, so
  // that the latch uses values from the same pass. Only early has the new place; latch keeps its
  // own.
  auto early = latch.in(R160, 27);
  // Three sources can reset the list: the sample pulse, the operator's reset and a tunable that is
  // false by default.
  auto reset = early.OR("CFG_SAMPL_OK_OR", {"CALMODE.CFG_SAMPL_OK.B_NAME", "RESET.RESET.B_NAME", tunable(false)});
  // An override needs both the tunable and the absence of hardware. With hardware present, setting
  // the tunable alone changes nothing.
  auto overridden = early.AND("OVRD_PERM", {tunable(false), kNoHardware});

  auto rows = channelErrors();
  // The rows are joined in numerical order, 1 to 44 and then 45 to 123. Each row carries its own
  // number, so a new cause needs a number that neither list has used.
  for (const Event& row : controlErrors()) rows.push_back(row);
  // The returned Bool stands for the whole list. startPermissive sees only whether an error is
  // held, not which one.
  return latch.LATCH_AE("ANY",
                        {.number = 3,
                         .clock = "KESTK9T_IO.RTC.TOD",
                         .reset = reset,
                         .firstOutReset = tunable(false),
                         .overridden = overridden,
                         .logged = false},
                        rows);
}

// The first start and Modbus writes, and a second later the keys, wait for a power-up that has shown no error.
void startPermissive(const Sheet& powerUp, const Bool& anyError, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool complete = powerUp["PWR_UP_COMPLETE.DELAY"];
  // Gives the latch 1 s after power-up is complete to collect its causes. Until then CONFIG_ERR is
  // false, whatever the list holds.
  auto settled = powerUp.in(R160, 27).DELAY("COMPLT_DLY", complete, {.on = tunable(1.0f, 0, 10)});
  // During that first second sound is true even with an error present, so it must not be used as a
  // permissive by itself.
  auto sound = powerUp.NOT("N_CONF_ERR", powerUp.AND("CONFIG_ERR", {settled, anyError}));
  // With the default times, power-up completes at 0 s, an error shows in CONFIG_ERR at 1 s, and
  // ENBL_STRT then drops before the 2.5 s have run out, so permitted stays false. Without an error
  // it comes at 2.5 s. This delay has to stay longer than the 1 s above. If it were shorter, the
  // permit would appear briefly before the errors were looked at.
  auto permitted =
      powerUp.DELAY("N_ERR_DLY", powerUp.AND("ENBL_STRT", {sound, complete}), {.on = tunable(2.5f, 0, 10)});

  // The keys follow 1 s after the permit, which is 3.5 s after power-up with the default times.
  // The tunable can hold them back separately.
  powerUp.AND("ENB_KEY", {powerUp.DELAY("DLY_EN_SRC", permitted, {.on = 1}), tunable(true)});
  // The sense is inverted here: the output is true while Modbus writes are to be refused, which
  // includes the whole wait after power-up.
  powerUp.sheet("MOD").NOT("MODMNOT_OK", permitted);
}

}  // namespace

// Places the latch at 44 in the 160 ms group. errorList is an argument of startPermissive, so C++
// runs it first and the latch exists before the logic that reads it is built.
void configurationErrors(Diagram& diagram) {
  auto latch = diagram.sheet("CONF_LATCH").in(R160, 44);
  productModel(latch);
  startPermissive(latch.sheet("PWR_UP_MSG"), errorList(latch));
}

}  // namespace kest::application
