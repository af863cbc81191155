// The process values and setpoints from which the analog outputs and the trends select.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kAnalogOutputs = 6;
// Each monitored signal also has its own entry in the list of readoutSignals, so a higher count
// here is not enough to make a new one selectable.
constexpr int kMonitoredSignals = 8;

void measuredValues(const Sheet& taps, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The default argument is evaluated where tap is called, so each tap is recorded with its own
  // line and not with that of the lambda.
  const auto tap = [&](int task, const std::string& name, const std::string& input, Where at = Where::caller()) {
    const CalledFrom tapScope(at);
    // For example, CASC_IN_NAME takes its value from AI_MUX.CASC_PV.A_NAME.
    taps.in(R20, task).A_NAME(name, "AI_MUX." + input + ".A_NAME");
  };
  tap(5, "AUX2_INPUT", "AUX2_PV");
  tap(5, "AUX_INPUT", "AUX_PV");
  tap(5, "CASC_IN_NAME", "CASC_PV");
  tap(5, "INLET_PRES_NAME", "INLET_PRES");
  tap(5, "ISO_PID_PV", "ISO_PV");
  tap(5, "ISO_PID_RMT_SP", "ISO_RMT_SP");
  tap(6, "KW_UNIT_LOAD_NAME", "KW_PV");
  // These have the same name on both sheets.
  for (const char* name : {"EXHAUST_PRES", "HP2_FDBK", "HP_FDBK", "IH_ACT1_FDBK", "IH_ACT2_FDBK"}) tap(5, name, name);
  for (const char* name : {"RMT_KW_SP", "START_TEMP_1", "START_TEMP_2"}) tap(6, name, name);
  for (int n = 1; n <= kMonitoredSignals; ++n) tap(6, fmt("SIG_MON_{}", n), fmt("SIG_MON_{}", n));
}

void controlValues(const Sheet& taps, Where call = Where::caller()) {
  const CalledFrom scope(call);
  taps.in(R20, 6).A_NAME("ISO_VLV_DMD", "ISOL_CNTRL.PID_VP.RAMP");
  taps.in(R40, 11).A_NAME("LD_SHARE", "LOAD_SHARE.SCALING.MULTIPLY");
  // The setpoints are tapped in a slower group than the R10 selection that reads them, so an
  // output may show the same value for several of its runs.
  taps.in(R80, 3).A_NAME("AUX2_SETPT", "AUX2_SETPT.SETPT.RAMP");
  taps.in(R80, 4).A_NAME("AUX_SETPT", "AUX_SETPT.SETPT.RAMP");
  taps.in(R80, 5).A_NAME("CASC_SETPT", "CASC_SETPT.SETPT.RAMP");
  taps.in(R80, 6).A_NAME("ISO_PID_SP", "ISOL_SP.PID_SP.RAMP");
  taps.in(R80, 6).A_NAME("RMT_AUX", "REMOTE_AUX.REMOTE.A_LIMITER");
  taps.in(R80, 6).A_NAME("RMT_AUX2", "REMOTE_AUX2.REMOTE.A_LIMITER");
  taps.in(R80, 6).A_NAME("RMT_CASC", "RMT_CAS.REMOTE.A_LIMITER");
  taps.in(R80, 6).A_NAME("RMT_SPD_SP", "RMT_SETPT.A_LIMITER.A_LIMITER");
  taps.in(R80, 7).A_NAME("VALVE_LMT_NAME", "HP_LIMTER.HP_RAMP.RAMP");
}

// The function that an analog output is offered, and the value that its adopted function selects.
void outputSelection(const Sheet& channel, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // While the wizard is enabled, its choice replaces the configured function.
  channel.I_SW("AO_SW", channel["WIZ_ENA.B_NAME"], {.on = channel["WIZ_FUNCT.I_NAME"], .off = channel["FUNCT.I_NAME"]});
  // SEL is the multiplexer that analogSignal makes in the same compound. The value is taken before
  // scaling, limits and forcing, so it is in the signal's own units and not in mA.
  channel.pin("VALUE_OUT", channel.A_NAME("VAL", channel["SEL.A_MUX_N_1"]));
}

}  // namespace

void readoutTaps(Diagram& diagram) {
  measuredValues(diagram.sheet("AO_MUX"));
  controlValues(diagram.sheet("AO_MUX"));
  // The name and the number, 20 + n, must match those in analogOutput, which fills the same
  // compounds.
  for (int n = 1; n <= kAnalogOutputs; ++n)
    outputSelection(diagram.compound(fmt("CNFG_AO.AO_{02}", n), 20 + n).in(R10, 23));
}

}  // namespace kest::application
