// The gains of each auxiliary loop, and the auto-tuning that can propose new ones.
#include "application/patterns/auxiliary_loop.h"
#include "application/patterns/tuner_texts.h"

namespace kest::application {
namespace {

enum Button { kStart = 1, kAbort, kAccept };
// The auxiliary loops tune with the same block as the speed loop, and show its own codes: the 16 phases of OPTI_STATUS
// and one bit of OPTI_ALARM per alarm. A run is complete only at phase 16. At 8 to 10 it runs its first step test with
// the new gains and at 12 to 14 its second, so a completion code of 10 would accept gains before they had been proven.
constexpr int kTuningComplete = 16;  // OPTI_STATUS

Outputs<bool> tuningButtons(const Sheet& inputs, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return inputs.MOM_CMD("ANLYZ",
                        {.seconds = 1,
                         .settings = {tunable(false).tool("QT_ENBL_OPTI"), tunable(false).tool("QT_ABORT_OPTI"),
                                      tunable(false).tool("QT_ACCPT_GAINS")}});
}

// Tuning must first be permitted by two service settings, and ends when the loop loses the valve.
void enableTuning(const AuxiliaryLoop& loop, const Sheet& ctrl, const Outputs<bool>& buttons,
                  Where call = Where::caller()) {
  const CalledFrom scope(call);
  ctrl.B_ACTION("ENA_OPTI", {.on = {ctrl.AND("LEARN", {tunable(false), buttons[kStart]})},
                             .unless = {buttons[kAbort], ctrl.NOT("NOT_INCTRL", loop.selected()), tunable(true)},
                             .qualifier = tunable(kStoredLimited, 1, 8),
                             .time = tunable(300.0f, 10, 600)});
}

// The gains of a finished run replace the settings when the operator accepts them.
void holdGains(const AuxiliaryLoop& loop, const Sheet& ctrl, const Bool& acceptButton, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto before = loop.sheet("{}_CTRL", R160, 20, 14);
  auto complete = before.I_COMPARE("OPTI_CMPLT", ctrl["AUX_PID.OPTI_STATUS"], tunable(kTuningComplete, 7, 20)).EQ;
  auto accepted = before.AND("ACPT_OPTI", {acceptButton, complete});

  auto gain = [&](const char* name, const Tunable<float>& setting, const char* tool, const char* tuned, float highest,
                  Where at = Where::caller()) {
    const CalledFrom gainScope(at);
    ctrl.SAMP_TUNE(name, setting.tool(loop.name("CNFG_{}.") + tool),
                   {.sample = accepted,
                    .value = ctrl[fmt("AUX_PID.{}", tuned)],
                    .low = 0,
                    .high = highest,
                    .entryEnabled = "KESTK9T_IO.KEYPAD_K9T.SHIFT"});
  };
  gain("P_GAIN", tunable(1.0f, 0, 100), "QT_P", "CALC_P", 100);
  gain("I_GAIN", tunable(0.3f, 0.001, 50), "QT_I", "CALC_I", 50);
  gain("D_GAIN", tunable(100.0f, 0.01, 100), "QT_SDR", "CALC_SDR", 100);
}

void showProgress(const AuxiliaryLoop& loop, const Sheet& outputs, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Int status = loop.name("{}_CTRL.AUX_PID.OPTI_STATUS");
  tunerStatusText(outputs, "OPID_STATUS", status);
  outputs.I_COMPARE("OPTIDYN_ON", status, tunable(8, 7, 12));
  tunerAlarmText(outputs, "OPID_ALMS", loop.name("{}_CTRL.AUX_PID.OPTI_ALARM"));

  const Int fault = loop.name("{}_CTRL.AUX_PID.OPTI_FAULT");
  outputs.I_COMPARE("FLT_FLAG", fault, 0);
  outputs.I_TO_STR("OPID_FLTS", fault,
                   {"RESET_PID toggled",
                    "PRC_MV limit low",
                    "Hi Response time variant",
                    "PRC_MV vs Act wrong",
                    "PRC_MV > MV_LMT",
                    "Test Timeout",
                    "DRP_MV > MV_LMT",
                    "RATE_CTRL was True",
                    "FEEDBACK1 was False",
                    "PROC_MV_LMT was changed",
                    "ACT_MV_LMT was changed",
                    "RESP_TO was changed",
                    "PID Type was changed",
                    "FAST_SLOW changed",
                    "PROC_TYPE changed",
                    "SDR crossed 1 in either direction",
                    "SP changed",
                    "TYPE_VAR_1 changed",
                    "SYSCON failed",
                    "DRP_MV_LMT changed"},
                   "None");
}

}  // namespace

void auxiliaryTuning(Diagram& diagram) {
  for (const auto& loop : auxiliaryLoops(diagram)) {
    auto inputs = loop.sheet("IFACE_IN_{}", R40, 14, 14);
    auto buttons = tuningButtons(inputs);
    showProgress(loop, loop.outputs(inputs));

    auto ctrl = loop.sheet("{}_CTRL", R160, 21, 14);
    enableTuning(loop, ctrl, buttons);
    holdGains(loop, ctrl, buttons[kAccept]);
  }
}

}  // namespace kest::application
